#pragma once
// Compiles the two core shaders of one render pipeline into GPU shader
// modules: per stage, preprocessing, the binding rewrite, GLSL compilation
// (shaderc) and SPIR-V validation (SPIRV-Tools), then module creation.
// Failures are returned; what to draw instead is the caller's choice.

#include "client/pack_shaders/pipeline_table.hpp"
#include "client/pack_shaders/preprocess.hpp"
#include "client/pack_shaders/rewrite.hpp"
#include "client/pack_shaders/shader_error.hpp"
#include "client/pack_shaders/spirv.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace client::shaders {

// A compiled stage: its SPIR-V words and what they declare.
struct FrontEndModule {
    std::vector<std::uint32_t> spirv;
    ShaderInterface interface;
};

struct TranslatedStage {
    std::string text;
    FrontEndModule module;
};

inline constexpr std::size_t uniform_block_count = 5;
inline constexpr std::size_t sampler_slot_count = 8;

struct PackShaderModules {
    platform::gpu::ShaderModule vertex_module;
    platform::gpu::ShaderModule fragment_module;
    // By uniform-block binding (DynamicTransforms, Projection, Globals, Fog,
    // Lighting) and by sampler slot: set when either module declares it.
    std::array<bool, uniform_block_count> uses_block{};
    std::array<bool, sampler_slot_count> uses_sampler{};
    ShaderInterface vertex_interface;
    ShaderInterface fragment_interface;
};

// Both stages of a pipeline translated, with the use flags of what they
// declare; what compile_pack_shader makes modules of.
struct TranslatedPipeline {
    TranslatedStage vertex;
    TranslatedStage fragment;
    std::array<bool, uniform_block_count> uses_block{};
    std::array<bool, sampler_slot_count> uses_sampler{};
};

// "core/gui" -> assets/minecraft/shaders/core/gui.vsh; "foo:core/x" -> assets/foo/...
std::string shader_file_path(std::string_view id, ShaderStage stage);

[[nodiscard]] tl::expected<PackShaderModules, ShaderError> compile_pack_shader(
    const platform::gpu::Device& device, std::string_view vertex_id, std::string_view fragment_id,
    const ShaderDefines& defines, const ResourceReader& reader);

// The steps without a device: `features` says which optional capabilities
// the modules may use. The vertex stage goes first; when it fails the
// fragment file is not read.
[[nodiscard]] tl::expected<TranslatedPipeline, ShaderError> translate_pack_pipeline(
    std::string_view vertex_id, std::string_view fragment_id, const ShaderDefines& defines,
    const ResourceReader& reader, const platform::gpu::Features& features);
[[nodiscard]] tl::expected<TranslatedStage, ShaderError> translate_pack_stage(
    std::string_view id, ShaderStage stage, const ShaderDefines& defines, VaryingList& varyings,
    const ResourceReader& reader, const platform::gpu::Features& features);
[[nodiscard]] tl::expected<FrontEndModule, ShaderError> parse_glsl_stage(std::string_view text,
                                                                         ShaderStage stage,
                                                                         std::string_view path);
[[nodiscard]] tl::expected<void, ShaderError> validate_shader_module(
    const FrontEndModule& module, std::string_view path, const platform::gpu::Features& features);

// Sets the use flags of the resources an interface declares.
void set_use_flags(const ShaderInterface& interface,
                   std::array<bool, uniform_block_count>& uses_block,
                   std::array<bool, sampler_slot_count>& uses_sampler);

}  // namespace client::shaders
