/*
 * Turns a pack's GLSL vertex and fragment shaders into validated SPIR-V and then into device
 * modules. translate_pack_stage takes one stage from its file to a checked module,
 * translate_pack_pipeline runs it for both stages over one shared varying list, and
 * compile_pack_shader hands the words to the device. The first error met ends the chain, so a
 * caller gets both stages or neither. The shaderc compiler is the one object that outlives a call.
 */
#include "client/pack_shaders/compile.hpp"

#include "client/pack_shaders/gpu_result.hpp"
#include "client/pack_shaders/texts.hpp"
#include "platform/base/try.hpp"

#include <shaderc/shaderc.hpp>
#include <spirv-tools/libspirv.hpp>
#include <spirv-tools/optimizer.hpp>

#include <fmt/format.h>

#include <algorithm>

namespace client::shaders {

namespace {

// Capabilities every Vulkan 1.3 device has without an optional feature.
constexpr std::array<std::uint32_t, 8> base_capabilities{
    0,   // Matrix
    1,   // Shader
    43,  // Sampled1D
    44,  // Image1D
    46,  // SampledBuffer
    47,  // ImageBuffer
    50,  // ImageQuery
    51,  // DerivativeControl
};

// The numbers are SPIR-V capability codes, as in the table above. Four more pass when the device
// has the feature they depend on: code 35 is accepted with sample_rate_shading and refused without
// it. A code in neither group is refused.
bool capability_allowed(std::uint32_t capability, const platform::gpu::Features& features) {
    if (std::find(base_capabilities.begin(), base_capabilities.end(), capability) !=
        base_capabilities.end())
        return true;
    if (capability == 35 || capability == 52) return features.sample_rate_shading;
    if (capability == 34 || capability == 45) return features.cube_array_textures;
    return false;
}

// Built on the first call and reused by later ones, so settings for one shader belong in the
// CompileOptions passed with it.
const shaderc::Compiler& compiler() {
    static const shaderc::Compiler instance;
    return instance;
}

}  // namespace

// Splits at the first colon: "a:b:c" gives namespace "a" and path "b:c". An empty namespace is
// kept as it is, so ":x" does not fall back to "minecraft".
std::string shader_file_path(std::string_view id, ShaderStage stage) {
    std::string_view space = "minecraft", path = id;
    if (const std::size_t colon = id.find(':'); colon != std::string_view::npos) {
        space = id.substr(0, colon);
        path = id.substr(colon + 1);
    }
    return fmt::format("assets/{}/shaders/{}.{}", space, path,
                       stage == ShaderStage::Vertex ? "vsh" : "fsh");
}

tl::expected<FrontEndModule, ShaderError> parse_glsl_stage(std::string_view text, ShaderStage stage,
                                                           std::string_view path) {
    shaderc::CompileOptions options;
    options.SetSourceLanguage(shaderc_source_language_glsl);
    options.SetTargetEnvironment(shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_3);
    // Unoptimised: declared resources stay in the module, so the use flags
    // follow the declarations, and the driver optimises anyway.
    options.SetOptimizationLevel(shaderc_optimization_level_zero);
    // The text goes in with its length, so the view need not end in a zero byte. "glsl" is the
    // file name shaderc uses in its messages; the real path goes to shader_diagnostic below.
    const shaderc::SpvCompilationResult result = compiler().CompileGlslToSpv(
        text.data(), text.size(),
        stage == ShaderStage::Vertex ? shaderc_vertex_shader : shaderc_fragment_shader, "glsl",
        "main", options);
    if (result.GetCompilationStatus() != shaderc_compilation_status_success)
        return tl::unexpected(texts::shader_diagnostic(path, result.GetErrorMessage()));
    FrontEndModule module;
    module.spirv.assign(result.cbegin(), result.cend());
    // The entry point lists every declared input and output; the driver
    // asks for a vertex attribute behind each one it lists, so what the
    // shader never reads or writes is taken off the list (the declarations
    // stay, and with them the use flags).
    spvtools::Optimizer optimizer(SPV_ENV_VULKAN_1_3);
    optimizer.RegisterPass(spvtools::CreateRemoveUnusedInterfaceVariablesPass());
    std::vector<std::uint32_t> trimmed;
    // A failed run is no error: the module then keeps the words shaderc gave, with the full
    // interface list.
    if (optimizer.Run(module.spirv.data(), module.spirv.size(), &trimmed))
        module.spirv = std::move(trimmed);
    // Reflection follows the trimming so that the interface describes the words that are later
    // validated and given to the device.
    auto interface = reflect_spirv(module.spirv);
    if (!interface)
        return tl::unexpected(texts::shader_diagnostic(path, interface.error().display()));
    module.interface = std::move(*interface);
    return module;
}

// The first failing check decides the error: SPIR-V rules, then capabilities, then the entry
// point. The last two read module.interface, so it must have been reflected from the same words as
// module.spirv.
tl::expected<void, ShaderError> validate_shader_module(const FrontEndModule& module,
                                                       std::string_view path,
                                                       const platform::gpu::Features& features) {
    std::string diagnostics;
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_3);
    // The consumer appends to the local string while Validate runs, so the text is complete when
    // Validate returns. Several messages become several lines, each led by its position, as in
    // "spirv:12: ...".
    tools.SetMessageConsumer(
        [&](spv_message_level_t, const char*, const spv_position_t& at, const char* message) {
            if (!diagnostics.empty()) diagnostics += '\n';
            diagnostics += fmt::format("spirv:{}: {}", at.index, message);
        });
    spvtools::ValidatorOptions options;
    if (!tools.Validate(module.spirv.data(), module.spirv.size(), options))
        return tl::unexpected(texts::shader_diagnostic(path, diagnostics));
    for (std::uint32_t capability : module.interface.capabilities)
        if (!capability_allowed(capability, features))
            return tl::unexpected(texts::shader_diagnostic(
                path, texts::unsupported_capability(capability_name(capability))));
    if (!module.interface.has_main)
        return tl::unexpected(texts::shader_diagnostic(path, texts::no_entry_point()));
    return {};
}

// varyings is read and changed across calls: the fragment stage must get the list as the vertex
// stage of the same pipeline left it. A fresh list per stage would cut the link between their
// locations.
tl::expected<TranslatedStage, ShaderError> translate_pack_stage(
    std::string_view id, ShaderStage stage, const ShaderDefines& defines, VaryingList& varyings,
    const ResourceReader& reader, const platform::gpu::Features& features) {
    const std::string path = shader_file_path(id, stage);
    const std::string source = TRY(preprocess_pack_shader(path, reader, defines));
    auto rewritten = rewrite_to_explicit_bindings(source, stage, varyings);
    if (!rewritten) return tl::unexpected(texts::in_file(path, rewritten.error().display()));
    TranslatedStage out;
    out.module = TRY(parse_glsl_stage(*rewritten, stage, path));
    TRY(validate_shader_module(out.module, path, features));
    out.text = std::move(*rewritten);
    return out;
}

// Flags are raised and never cleared, so calls for two stages add up and the arrays must start out
// false. In group 1 two bindings share a slot: 4 and 5 both give slot 2. Bindings from 5 up in
// group 0 and from 16 up in group 1 are passed over.
void set_use_flags(const ShaderInterface& interface,
                   std::array<bool, uniform_block_count>& uses_block,
                   std::array<bool, sampler_slot_count>& uses_sampler) {
    for (const ShaderResource& r : interface.resources) {
        if (r.group == 0 && r.binding < uniform_block_count) uses_block[r.binding] = true;
        if (r.group == 1 && r.binding < 2 * sampler_slot_count) uses_sampler[r.binding / 2] = true;
    }
}

tl::expected<TranslatedPipeline, ShaderError> translate_pack_pipeline(
    std::string_view vertex_id, std::string_view fragment_id, const ShaderDefines& defines,
    const ResourceReader& reader, const platform::gpu::Features& features) {
    VaryingList varyings;
    TranslatedPipeline out;
    out.vertex = TRY(
        translate_pack_stage(vertex_id, ShaderStage::Vertex, defines, varyings, reader, features));
    out.fragment = TRY(translate_pack_stage(fragment_id, ShaderStage::Fragment, defines, varyings,
                                            reader, features));
    for (const TranslatedStage* stage : {&out.vertex, &out.fragment})
        set_use_flags(stage->module.interface, out.uses_block, out.uses_sampler);
    return out;
}

// Both stages are translated before the first module is created, so an error in the fragment text
// costs no work on the device.
tl::expected<PackShaderModules, ShaderError> compile_pack_shader(
    const platform::gpu::Device& device, std::string_view vertex_id, std::string_view fragment_id,
    const ShaderDefines& defines, const ResourceReader& reader) {
    TranslatedPipeline translated =
        TRY(translate_pack_pipeline(vertex_id, fragment_id, defines, reader, device.features()));
    TranslatedStage& vertex = translated.vertex;
    TranslatedStage& fragment = translated.fragment;
    PackShaderModules out;
    out.uses_block = translated.uses_block;
    out.uses_sampler = translated.uses_sampler;
    auto module =
        [&](std::string_view id,
            const FrontEndModule& m) -> tl::expected<platform::gpu::ShaderModule, ShaderError> {
        return gpu(device.create_shader_module(std::string(id), m.spirv), GpuErrorKind::GpuResource,
                   id);
    };
    out.vertex_module = TRY(module(vertex_id, vertex.module));
    out.fragment_module = TRY(module(fragment_id, fragment.module));
    out.vertex_interface = std::move(vertex.module.interface);
    out.fragment_interface = std::move(fragment.module.interface);
    return out;
}

}  // namespace client::shaders
