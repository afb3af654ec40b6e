#pragma once
// The game's vertex formats and the render pipelines that the GUI and the
// world text draw with a pack's core shaders: per pipeline id its core
// shaders, vertex format, defines and fixed state. The attribute locations
// are the ones the binding rewrite gives the vertex shader's inputs.

#include "platform/gpu/types.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::shaders {

struct VertexFormatElement {
    std::string_view name;
    std::uint32_t size = 0;
    platform::gpu::VertexFormat format = platform::gpu::VertexFormat::Float32x3;
};

struct VertexLayout {
    std::vector<platform::gpu::VertexAttribute> attributes;
    std::uint64_t stride = 0;

    bool operator==(const VertexLayout&) const;
    platform::gpu::VertexBufferLayout buffer_layout() const;
};

// Defines injected after a shader's first line: valued ones first.
struct ShaderDefines {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> flags;
};

struct DepthSettings {
    float bias_slope_scale = 0.0f;
    float bias_constant = 0.0f;
    bool depth_write = true;
};

enum class PackBlend : std::uint8_t {
    None = 0,
    Alpha = 1,
    Premultiplied = 2,
    Additive = 3,
    Invert = 4
};

struct PipelineShaderInfo {
    ShaderDefines defines;
    std::string_view vertex_shader;
    std::string_view fragment_shader;
    std::string_view vertex_format;
    std::optional<DepthSettings> depth;
    std::uint32_t sampler_count = 0;
    bool cull_back_faces = true;
    PackBlend blend = PackBlend::Alpha;
};

std::optional<std::span<const VertexFormatElement>> vertex_format_by_name(std::string_view name);
VertexLayout vertex_format_elements(std::span<const VertexFormatElement> elements);
std::optional<std::uint32_t> vertex_attribute_location(std::string_view name);
// "pipeline/gui" and "minecraft:pipeline/gui" name one row.
std::optional<PipelineShaderInfo> pipeline_shader_info(std::string_view id);

// The fixed state of a row in the GPU layer's terms.
std::optional<platform::gpu::BlendState> blend_state(PackBlend blend);
// Reverse depth: greater-or-equal with the row's writes and bias; without
// depth settings the test always passes and nothing is written.
platform::gpu::DepthStencilState depth_stencil_state(const std::optional<DepthSettings>& depth,
                                                     platform::gpu::TextureFormat format);

}  // namespace client::shaders
