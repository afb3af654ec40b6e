#pragma once
// The tracers' own pipeline: blended coloured triangles, depth-tested and
// depth-writing, back faces culled; one upload and one draw per frame.

#include "client/render/entities/tracers.hpp"
#include "client/render/render_error.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <span>

namespace client::render {

class TracerRenderer {
public:
    [[nodiscard]] static tl::expected<TracerRenderer, RenderError> create(
        platform::gpu::Device device, platform::gpu::TextureFormat surface_format);
    TracerRenderer(TracerRenderer&&) noexcept;
    TracerRenderer& operator=(TracerRenderer&&) noexcept;
    ~TracerRenderer();
    // Returns the vertices that will be drawn: all of them, or as many as
    // the device's largest buffer holds.
    std::uint32_t upload(const Mat4& view_projection, std::span<const TracerVertex> vertices);
    std::uint32_t draw(platform::gpu::RenderPass& pass) const;
    std::uint64_t capacity() const { return capacity_; }

private:
    TracerRenderer() = default;
    platform::gpu::Device device_;
    bool srgb_ = false;
    platform::gpu::ShaderModule vertex_, fragment_;
    platform::gpu::Buffer uniforms_, vertices_;
    platform::gpu::BindGroupLayout layout_;
    platform::gpu::BindGroup group_;
    platform::gpu::PipelineLayout pipeline_layout_;
    platform::gpu::RenderPipeline pipeline_;
    std::uint64_t capacity_ = 114688;
    std::uint32_t count_ = 0;
};

}  // namespace client::render
