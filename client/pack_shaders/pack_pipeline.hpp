#pragma once
// Render pipelines around a pack's core shaders, with the bind groups the
// binding rewrite fixes (uniform blocks in group 0, each sampler slot's
// texture and sampler in group 1). A pack's shaders come from the server:
// when they do not preprocess, compile, validate, fit the pipeline or make
// a pipeline, the pipeline is built from the caller's built-in shaders for
// that use instead, with one warning.

#include "client/pack_shaders/compile.hpp"
#include "client/pack_shaders/pipeline_table.hpp"
#include "client/pack_shaders/shader_error.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace client::shaders {

struct PackBindGroupLayouts {
    platform::gpu::BindGroupLayout uniforms;  // group 0: the five uniform blocks
    // Group 1 by sampler count (index 0 unused): texture 2N, sampler 2N + 1.
    std::array<platform::gpu::BindGroupLayout, sampler_slot_count + 1> samplers;

    [[nodiscard]] static tl::expected<PackBindGroupLayouts, ShaderError> create(
        const platform::gpu::Device& device);
};

struct PipelineTarget {
    platform::gpu::TextureFormat colour = platform::gpu::TextureFormat::Bgra8Unorm;
    // The pass's depth attachment, when it has one.
    std::optional<platform::gpu::TextureFormat> depth;
};

// SPIR-V of the client's own shaders for a use, written to the same
// contract as the rewritten pack shaders.
struct BuiltinStages {
    std::span<const std::uint32_t> vertex;
    std::span<const std::uint32_t> fragment;
};

struct PackPipeline {
    platform::gpu::RenderPipeline pipeline;
    std::uint32_t sampler_count = 0;
    std::array<bool, uniform_block_count> uses_block{};
    std::array<bool, sampler_slot_count> uses_sampler{};
    bool from_pack = false;
};

// Why two stages do not fit a pipeline with `sampler_count` slots and
// vertices of `layout`: a resource outside the bind groups, a vertex input
// the format lacks or reads with another type, a fragment input the vertex
// stage does not write alike, a colour output that is not float. Only what
// the entry points reach counts, as for the driver.
std::optional<std::string> interface_mismatch(const ShaderInterface& vertex,
                                              const ShaderInterface& fragment,
                                              std::uint32_t sampler_count,
                                              const VertexLayout& layout);

[[nodiscard]] tl::expected<platform::gpu::RenderPipeline, ShaderError> create_pack_render_pipeline(
    const platform::gpu::Device& device, std::string_view label, const PipelineShaderInfo& info,
    const VertexLayout& layout, const platform::gpu::ShaderModule& vertex,
    const platform::gpu::ShaderModule& fragment, const PackBindGroupLayouts& layouts,
    const PipelineTarget& target);

struct PipelineShaders {
    PackShaderModules modules;
    bool from_pack = false;
};

// The caller's built-in stages as modules, with their use flags.
[[nodiscard]] tl::expected<PackShaderModules, ShaderError> builtin_shader_modules(
    const platform::gpu::Device& device, std::string_view pipeline_id,
    const BuiltinStages& builtin);

// For a caller that creates the pipeline itself: the pack's modules for the
// pipeline when they compile and fit it, else the built-in ones with one
// warning; the built-in ones without a warning when no resource layer has
// the pipeline's shader files. Fails only on an id that is not in the
// pipeline table or built-in stages that do not make modules.
[[nodiscard]] tl::expected<PipelineShaders, ShaderError> pipeline_shaders_or_builtin(
    const platform::gpu::Device& device, std::string_view pipeline_id, const ResourceReader& reader,
    const BuiltinStages& builtin, std::FILE* warnings);

// The whole pipeline, falling back as above and also when the driver
// refuses the pack's.
// Fails only when the id is not in the pipeline table or the built-in
// shaders cannot be made into the pipeline either.
[[nodiscard]] tl::expected<PackPipeline, ShaderError> build_pack_pipeline(
    const platform::gpu::Device& device, std::string_view pipeline_id,
    const PackBindGroupLayouts& layouts, const PipelineTarget& target, const ResourceReader& reader,
    const BuiltinStages& builtin, std::FILE* warnings);

}  // namespace client::shaders
