#pragma once
// What a compiled SPIR-V module declares, read from its words: the
// capabilities it needs, its resources with their bind group and binding,
// and its located stage inputs and outputs, each marked when the entry
// point reaches it (SPIR-V 1.4 and later list every such global). Enough to
// check a pack's module against the pipeline it goes into before the driver
// sees it.

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client::shaders {

enum class ResourceKind : std::uint8_t { UniformBuffer, Texture2D, Sampler, Other };

// Why words could not be read as a SPIR-V module; the texts are in texts.cpp.
struct SpirvError {
    enum class Kind : std::uint8_t { NotSpirv, Damaged };
    Kind kind = Kind::Damaged;

    std::string display() const;
    bool operator==(const SpirvError&) const = default;
};

struct ShaderResource {
    std::uint32_t group = 0;
    std::uint32_t binding = 0;
    ResourceKind kind = ResourceKind::Other;
    bool used = false;  // reached from the entry point "main"
};

// A push constant block or a resource without a binding.
inline constexpr std::uint32_t no_binding = 0xFFFFFFFF;

enum class NumericKind : std::uint8_t { Float, Sint, Uint, Other };

struct StageVariable {
    std::uint32_t location = 0;
    // Scalars and vectors: their component kind and count (1 to 4); any
    // other type has kind Other and only its key says what it is.
    NumericKind kind = NumericKind::Other;
    std::uint32_t components = 0;
    std::string type_key;
    bool used = false;  // reached from the entry point "main"
};

struct ShaderInterface {
    std::vector<std::uint32_t> capabilities;
    std::vector<ShaderResource> resources;
    std::vector<StageVariable> inputs;
    std::vector<StageVariable> outputs;
    bool has_main = false;
};

// The error is a plain description of what is malformed.
[[nodiscard]] tl::expected<ShaderInterface, SpirvError> reflect_spirv(
    std::span<const std::uint32_t> words);

// A name for the capabilities the checks speak of, else the number.
std::string capability_name(std::uint32_t capability);

}  // namespace client::shaders
