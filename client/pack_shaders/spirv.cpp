/*
 * Reads a SPIR-V module just far enough to list what it exchanges with the outside: capabilities,
 * stage inputs and outputs, and resources. reflect_spirv walks the instructions once and fills a
 * Reader with types, constants and decorations keyed by id, together with the variables and the
 * ids that the entry point lists. A second loop then resolves each variable against the Reader,
 * following its pointer type to the type behind it. The stored instructions are views into the
 * caller's words, so those must stay alive while the Reader is in use.
 */
#include "client/pack_shaders/spirv.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace client::shaders {

namespace {

namespace op {
constexpr std::uint32_t entry_point = 15, capability = 17, type_bool = 20, type_int = 21,
                        type_float = 22, type_vector = 23, type_matrix = 24, type_image = 25,
                        type_sampler = 26, type_sampled_image = 27, type_array = 28,
                        type_struct = 30, type_pointer = 32, constant = 43, variable = 59,
                        decorate = 71, member_decorate = 72;
}  // namespace op

namespace decoration {
constexpr std::uint32_t block = 2, builtin = 11, location = 30, binding = 33, set = 34;
}  // namespace decoration

namespace storage {
constexpr std::uint32_t uniform_constant = 0, input = 1, uniform = 2, output = 3;
}  // namespace storage

constexpr std::uint32_t execution_fragment = 4, execution_vertex = 0;
// key() gives "?" beyond this depth, so a type that contains itself does not make it recurse
// without end.
constexpr std::uint32_t max_type_depth = 16;

// The decorations gathered for one id, which may be a variable (set, binding, location, builtin)
// or a struct type (block, member_builtin); resolving one variable can therefore take two entries.
struct Decorations {
    std::optional<std::uint32_t> set, binding, location;
    bool builtin = false;
    bool block = false;
    bool member_builtin = false;
};

// The operands leave out the first word, which holds the length and opcode; for a type, operand 0
// is its result id.
struct Instruction {
    std::uint32_t opcode;
    std::span<const std::uint32_t> operands;
};

struct Reader {
    std::unordered_map<std::uint32_t, Instruction> types;
    std::unordered_map<std::uint32_t, std::uint32_t> constants;
    std::unordered_map<std::uint32_t, Decorations> decorations;

    const Instruction* type(std::uint32_t id) const {
        auto it = types.find(id);
        return it == types.end() ? nullptr : &it->second;
    }

    // Describes a type by structure and not by id, since ids are local to a module and the same
    // type can have another id elsewhere. A vec4 of 32-bit floats gives "f32x4", a mat4
    // "m4(f32x4)" and a struct of vec3 and float "s{f32x3,f32,}". An unknown id gives "?".
    std::string key(std::uint32_t id, std::uint32_t depth) const {
        const Instruction* t = type(id);
        if (!t || depth > max_type_depth) return "?";
        const auto& o = t->operands;
        switch (t->opcode) {
            case op::type_bool:
                return "b";
            case op::type_int:
                return o.size() >= 3 ? fmt::format("{}{}", o[2] ? 'i' : 'u', o[1]) : "?";
            case op::type_float:
                return o.size() >= 2 ? fmt::format("f{}", o[1]) : "?";
            case op::type_vector:
                return o.size() >= 3 ? fmt::format("{}x{}", key(o[1], depth + 1), o[2]) : "?";
            case op::type_matrix:
                return o.size() >= 3 ? fmt::format("m{}({})", o[2], key(o[1], depth + 1)) : "?";
            case op::type_array: {
                if (o.size() < 3) return "?";
                // An array names its length by the id of a constant; a length that is not among
                // the recorded constants is written as 0.
                auto length = constants.find(o[2]);
                return fmt::format("a{}({})", length == constants.end() ? 0 : length->second,
                                   key(o[1], depth + 1));
            }
            case op::type_struct: {
                std::string out = "s{";
                for (std::size_t i = 1; i < o.size(); ++i) out += key(o[i], depth + 1) + ",";
                return out + "}";
            }
            default:
                return fmt::format("t{}", t->opcode);
        }
    }

    // The kind and count of a scalar or vector type.
    std::pair<NumericKind, std::uint32_t> numeric(std::uint32_t id) const {
        // A vec3 gives {Float, 3} and an int {Sint, 1}; a bool, matrix, array or struct gives
        // {Other, 0}.
        const Instruction* t = type(id);
        if (!t) return {NumericKind::Other, 0};
        const auto& o = t->operands;
        if (t->opcode == op::type_float) return {NumericKind::Float, 1};
        if (t->opcode == op::type_int && o.size() >= 3)
            return {o[2] ? NumericKind::Sint : NumericKind::Uint, 1};
        if (t->opcode == op::type_vector && o.size() >= 3) {
            const auto [kind, one] = numeric(o[1]);
            if (one == 1 && o[2] >= 2 && o[2] <= 4) return {kind, o[2]};
        }
        return {NumericKind::Other, 0};
    }

    ResourceKind resource_kind(std::uint32_t storage_class, std::uint32_t pointee) const {
        const Instruction* t = type(pointee);
        if (!t) return ResourceKind::Other;
        const auto& o = t->operands;
        if (storage_class == storage::uniform && t->opcode == op::type_struct) {
            // A struct in uniform storage counts as a uniform buffer only with the Block
            // decoration, which sits on the struct type and not on the variable.
            auto d = decorations.find(pointee);
            return d != decorations.end() && d->second.block ? ResourceKind::UniformBuffer
                                                             : ResourceKind::Other;
        }
        if (storage_class != storage::uniform_constant) return ResourceKind::Other;
        if (t->opcode == op::type_sampler) return ResourceKind::Sampler;
        // A sampled, single-layer, single-sample 2D image of floats.
        if (t->opcode == op::type_image && o.size() >= 8) {
            const Instruction* sampled = type(o[1]);
            const bool floats = sampled && sampled->opcode == op::type_float;
            // Operand 3 rejects just the value 1, an image declared as depth; 0 (not depth) and 2
            // (not stated) both pass. Operand 6 being 1 means the image is used with a sampler,
            // not as a storage image.
            if (floats && o[2] == 1 && o[3] != 1 && o[4] == 0 && o[5] == 0 && o[6] == 1)
                return ResourceKind::Texture2D;
        }
        return ResourceKind::Other;
    }
};

}  // namespace

// Four capabilities have names here; any other comes back as its decimal number.
std::string capability_name(std::uint32_t capability) {
    switch (capability) {
        case 34:
            return "ImageCubeArray";
        case 35:
            return "SampleRateShading";
        case 45:
            return "SampledCubeArray";
        case 52:
            return "InterpolationFunction";
        default:
            return fmt::format("{}", capability);
    }
}

// The module header is five words long and begins with the magic number. The checks here cover
// what is needed to read the words, not whether the module is valid SPIR-V.
tl::expected<ShaderInterface, SpirvError> reflect_spirv(std::span<const std::uint32_t> words) {
    if (words.size() < 5 || words[0] != 0x07230203)
        return tl::unexpected(SpirvError{SpirvError::Kind::NotSpirv});
    ShaderInterface out;
    Reader r;
    struct Variable {
        std::uint32_t id, pointer, storage_class;
    };
    std::vector<Variable> variables;
    std::vector<std::uint32_t> reached;
    for (std::size_t at = 5; at < words.size();) {
        // The high half holds the length in words, this one included: 0x0004003B is opcode 59, a
        // variable, with three operands.
        const std::uint32_t count = words[at] >> 16;
        const std::uint32_t opcode = words[at] & 0xFFFF;
        // A length of 0 would keep the loop in place, and one past the end would make the operands
        // reach beyond the words.
        if (count == 0 || count > words.size() - at)
            return tl::unexpected(SpirvError{SpirvError::Kind::Damaged});
        const auto operands = words.subspan(at + 1, count - 1);
        at += count;
        switch (opcode) {
            case op::capability:
                if (!operands.empty()) out.capabilities.push_back(operands[0]);
                break;
            case op::entry_point:
                // Execution model, function id, then the name's words.
                if (operands.size() >= 3) {
                    // The name ends in the first word with a zero byte.
                    std::size_t words_of_name = 0;
                    std::string name;
                    // Characters are packed low byte first and end with a zero byte. "main" fills
                    // one word, so its zero sits in a second one; words_of_name is then 2 and the
                    // interface ids begin at operand 4.
                    for (std::size_t k = 2; k < operands.size(); ++k) {
                        ++words_of_name;
                        bool ended = false;
                        for (int b = 0; b < 4; ++b) {
                            const char c = static_cast<char>((operands[k] >> (8 * b)) & 0xFF);
                            if (c == 0) {
                                ended = true;
                                break;
                            }
                            name += c;
                        }
                        if (ended) break;
                    }
                    if (name == "main" &&
                        (operands[0] == execution_vertex || operands[0] == execution_fragment)) {
                        out.has_main = true;
                        reached.assign(operands.begin() + 2 + static_cast<long>(words_of_name),
                                       operands.end());
                    }
                }
                break;
            case op::decorate:
                if (operands.size() >= 2) {
                    // Set, binding and location arrive in separate instructions, so each adds to
                    // the entry its id already has.
                    Decorations& d = r.decorations[operands[0]];
                    const std::uint32_t kind = operands[1];
                    const std::optional<std::uint32_t> value =
                        operands.size() >= 3 ? std::optional(operands[2]) : std::nullopt;
                    if (kind == decoration::set) d.set = value;
                    if (kind == decoration::binding) d.binding = value;
                    if (kind == decoration::location) d.location = value;
                    if (kind == decoration::builtin) d.builtin = true;
                    if (kind == decoration::block) d.block = true;
                }
                break;
            case op::member_decorate:
                // The operands are struct id, member index and decoration. The mark goes on the
                // struct, which is how a built-in block such as gl_PerVertex is recognised when
                // its variable is resolved.
                if (operands.size() >= 3 && operands[2] == decoration::builtin)
                    r.decorations[operands[0]].member_builtin = true;
                break;
            case op::constant:
                if (operands.size() >= 3) r.constants[operands[1]] = operands[2];
                break;
            case op::type_bool:
            case op::type_int:
            case op::type_float:
            case op::type_vector:
            case op::type_matrix:
            case op::type_image:
            case op::type_sampler:
            case op::type_sampled_image:
            case op::type_array:
            case op::type_struct:
            case op::type_pointer:
                if (!operands.empty()) r.types[operands[0]] = {opcode, operands};
                break;
            case op::variable:
                // Function-local variables have the Function storage class
                // and are skipped below with every other non-interface one.
                if (operands.size() >= 3)
                    variables.push_back({operands[1], operands[0], operands[2]});
                break;
            default:
                break;
        }
    }

    for (const Variable& v : variables) {
        // Each variable, function-local ones included, must have a known pointer type, or the
        // whole module is refused. A pointer's operands are its id, storage class and pointee
        // type.
        const Instruction* pointer = r.type(v.pointer);
        if (!pointer || pointer->opcode != op::type_pointer || pointer->operands.size() < 3)
            return tl::unexpected(SpirvError{SpirvError::Kind::Damaged});
        const std::uint32_t pointee = pointer->operands[2];
        const Decorations d = r.decorations.contains(v.id) ? r.decorations[v.id] : Decorations{};
        // Tells whether the entry point lists the variable in its interface; function bodies are
        // not examined.
        const bool used = std::find(reached.begin(), reached.end(), v.id) != reached.end();
        if (v.storage_class == storage::input || v.storage_class == storage::output) {
            const bool builtin_block =
                r.decorations.contains(pointee) && r.decorations[pointee].member_builtin;
            // Built-ins such as gl_Position have no location to match between stages; a variable
            // without a location of its own is left out as well.
            if (d.builtin || builtin_block || !d.location) continue;
            StageVariable s;
            s.location = *d.location;
            std::tie(s.kind, s.components) = r.numeric(pointee);
            s.type_key = r.key(pointee, 0);
            s.used = used;
            (v.storage_class == storage::input ? out.inputs : out.outputs).push_back(s);
            continue;
        }
        // Classes 9, 11 and 12 pass through resource_kind too and come out as Other, so such a
        // resource is listed and not dropped.
        const bool resource = v.storage_class == storage::uniform_constant ||
                              v.storage_class == storage::uniform || v.storage_class == 9 ||
                              v.storage_class == 11 || v.storage_class == 12;
        if (!resource) continue;
        ShaderResource res;
        res.group = d.set.value_or(no_binding);
        res.binding = d.binding.value_or(no_binding);
        res.kind = r.resource_kind(v.storage_class, pointee);
        res.used = used;
        out.resources.push_back(res);
    }
    return out;
}

}  // namespace client::shaders
