/*
 * Draws tracer boxes as one alpha-blended, depth-tested triangle list. create builds the shaders,
 * buffers and pipeline once; after that, upload copies a frame's vertices and view-projection
 * matrix to the GPU and draw records them into a render pass. The two share count_, so upload has
 * to come before draw, and a count of zero makes draw record nothing. The vertex buffer is kept
 * between uploads and replaced only when it is too small.
 */
#include "client/render/entities/tracer_renderer.hpp"

#include "client/render/entities/entity_texts.hpp"
#include "client/render/entities/shaders.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace client::render {

namespace gpu = platform::gpu;

TracerRenderer::TracerRenderer(TracerRenderer&&) noexcept = default;
TracerRenderer& TracerRenderer::operator=(TracerRenderer&&) noexcept = default;
TracerRenderer::~TracerRenderer() = default;

tl::expected<TracerRenderer, RenderError> TracerRenderer::create(gpu::Device device,
                                                                 gpu::TextureFormat format) {
    TracerRenderer t;
    t.device_ = device;
    t.srgb_ = gpu::is_srgb(format);
    // Every failure here is the GPU layer's; it becomes the renderer's error once.
    const auto build = [&]() -> gpu::Result<void> {
        t.vertex_ =
            TRY(device.create_shader_module("iz mermileri", client_entity_shaders::tracers_vert));
        t.fragment_ =
            TRY(device.create_shader_module("iz mermileri", client_entity_shaders::tracers_frag));
        // 80 bytes are a 64-byte matrix plus four floats, the same layout as the Uniforms struct
        // in upload.
        t.uniforms_ = TRY(device.create_buffer(
            {"iz mermileri", 80, gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst}));
        t.layout_ = TRY(device.create_bind_group_layout(
            {"iz mermileri",
             {{0, gpu::ShaderStage::Vertex | gpu::ShaderStage::Fragment,
               gpu::BufferBindingLayout{}}}}));
        t.group_ = TRY(device.create_bind_group(
            {"iz mermileri", &t.layout_, {{0, gpu::BufferBinding{&t.uniforms_}}}}));
        t.pipeline_layout_ = TRY(device.create_pipeline_layout({"iz mermileri", {&t.layout_}}));
        gpu::RenderPipelineDescriptor d;
        d.label = "iz mermileri";
        d.layout = &t.pipeline_layout_;
        // The 28-byte stride is a three-float position followed at offset 12 by a four-float
        // colour; TracerVertex has to keep this layout.
        d.vertex = {
            &t.vertex_,
            "main",
            {{28,
              gpu::VertexStepMode::Vertex,
              {{gpu::VertexFormat::Float32x3, 0, 0}, {gpu::VertexFormat::Float32x4, 12, 1}}}}};
        // Back faces are dropped, so box triangles must wind outwards or they vanish.
        d.primitive.cull_mode = gpu::CullMode::Back;
        // GreaterEqual expects reversed depth, where nearer surfaces hold larger values.
        d.depth_stencil = gpu::DepthStencilState{
            gpu::TextureFormat::Depth32Float, true, gpu::CompareFunction::GreaterEqual, {}};
        d.fragment = gpu::FragmentState{
            &t.fragment_,
            "main",
            {{format, gpu::BlendState::alpha_blending(), gpu::ColorWrites::All}}};
        t.pipeline_ = TRY(device.create_render_pipeline(d));
        t.vertices_ = TRY(device.create_buffer(
            {"iz mermileri", t.capacity_, gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst}));
        return {};
    };
    if (auto built = build(); !built)
        return tl::unexpected(
            render_error(RenderError::Invalid::Kind::EntityDrawing, built.error().display()));
    return t;
}

// Returns the number of vertices that draw will use, which may be fewer than were passed in.
std::uint32_t TracerRenderer::upload(const Mat4& view_projection,
                                     std::span<const TracerVertex> vertices) {
    // Whole triangles within the device's largest buffer.
    const std::uint64_t limit = device_.limits().max_buffer_size / sizeof(TracerVertex) / 3 * 3;
    const std::uint64_t count = std::min<std::uint64_t>(
        vertices.size(), std::min<std::uint64_t>(limit, 0xFFFFFFFFu / 3 * 3));
    count_ = static_cast<std::uint32_t>(count);
    if (count_ == 0) return 0;
    gpu::Queue& queue = device_.queue();
    struct Uniforms {
        Mat4 view_projection;
        std::array<float, 4> options;
    } u{view_projection, {srgb_ ? 1.0f : 0.0f, 0, 0, 0}};
    static_assert(sizeof(Uniforms) == 80);
    if (const auto w = queue.write_buffer(uniforms_, 0, std::as_bytes(std::span(&u, 1))); !w)
        device_.report(w.error());
    const std::uint64_t bytes = count * sizeof(TracerVertex);
    if (bytes > capacity_) {
        // Doubles up to the next power of two, so 2800 bytes get 4096. Capping at the device limit
        // cannot go below bytes, because count was already cut to fit it.
        std::uint64_t grown = 1;
        while (grown < bytes) grown *= 2;
        grown = std::min(grown, device_.limits().max_buffer_size);
        auto made = device_.create_buffer(
            {"iz mermileri", grown, gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst});
        if (!made) {
            device_.report(made.error());
            // The old buffer and capacity stay in place, and the zero count makes draw skip this
            // frame.
            count_ = 0;
            return 0;
        }
        // Nothing is copied from the old buffer, since the write below refills it from the start.
        vertices_ = std::move(*made);
        capacity_ = grown;
    }
    if (const auto w = queue.write_buffer(vertices_, 0, std::as_bytes(vertices.first(count))); !w)
        device_.report(w.error());
    return count_;
}

// Returns the number of draw calls recorded, 0 or 1, not vertices.
std::uint32_t TracerRenderer::draw(gpu::RenderPass& pass) const {
    if (count_ == 0) return 0;
    pass.set_pipeline(pipeline_);
    pass.set_bind_group(0, group_);
    pass.set_vertex_buffer(0, vertices_);
    pass.draw(count_);
    return 1;
}

}  // namespace client::render
