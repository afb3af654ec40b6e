// The block renderer's third-person lock screen: its pipeline, its black
// curtain and the picture of its text.

#include "client/render/world/block_renderer.hpp"

#include "client/render/world/descriptors.hpp"
#include "client/render/world/shaders.hpp"

namespace client::render {

namespace gpu = platform::gpu;
using gpu::BufferUsage;
using gpu::ShaderStage;
using gpu::TextureUsage;

namespace {

// Four floats, the size of the array that build_lock_screen writes first.
constexpr std::uint64_t lock_uniform_bytes = 16;

}  // namespace

// Makes what the lock screen needs to be drawn without a text: pipeline, uniforms, sampler and a
// black picture. build_lock_text later adds a second bind group beside this one.
gpu::Result<void> BlockRenderer::build_lock_screen(gpu::TextureFormat format) {
    gpu::Device& d = device_;
    lock_vertex_ = TRY(d.create_shader_module("F5 kilidi", client_render_shaders::f5_lock_vert));
    lock_fragment_ = TRY(d.create_shader_module("F5 kilidi", client_render_shaders::f5_lock_frag));
    lock_layout_ = TRY(
        d.create_bind_group_layout({"F5 kilidi",
                                    {uniform_entry(0, ShaderStage::Vertex | ShaderStage::Fragment),
                                     texture_entry(1), sampler_entry(2)}}));
    lock_pipeline_layout_ = TRY(d.create_pipeline_layout({"F5 kilidi", {&lock_layout_}}));
    gpu::RenderPipelineDescriptor p;
    p.label = "F5 kilidi";
    p.layout = &lock_pipeline_layout_;
    // There is no vertex buffer, so the vertex stage has only the vertex index and the uniforms to
    // place its corners; world_pass just gives the vertex count.
    p.vertex = {&lock_vertex_, "main", {}};
    // Neither blending nor depth is set: the curtain replaces what is under it, and the pass it
    // runs in has no depth attachment.
    p.fragment = gpu::FragmentState{&lock_fragment_, "main", {{format}}};
    lock_pipeline_ = TRY(d.create_render_pipeline(p));
    lock_uniforms_ = TRY(d.create_buffer(
        {"F5 kilidi", lock_uniform_bytes, BufferUsage::Uniform | BufferUsage::CopyDst}));
    lock_sampler_ = TRY(d.create_sampler(nearest_sampler("F5 kilidi", gpu::FilterMode::Nearest)));
    // Alpha is 255, so the single texel is opaque black.
    const std::array<std::byte, 4> black{std::byte{0}, std::byte{0}, std::byte{0}, std::byte{255}};
    lock_texture_ = TRY(d.create_texture_with_data(
        {"F5 kilidi", {1, 1, 1}, 1, gpu::TextureFormat::Rgba8Unorm, TextureUsage::TextureBinding},
        black));
    lock_view_ = TRY(lock_texture_.create_view());
    // Until a text picture is drawn into it the rectangle is empty: the
    // lock screen is a black curtain.
    const float size[4] = {0, 0, srgb_ ? 1.0f : 0.0f, 0};
    TRY(d.queue().write_buffer(lock_uniforms_, 0, std::as_bytes(std::span(size))));
    // world_pass binds this group as long as no text group exists.
    lock_group_ = TRY(d.create_bind_group(
        {"F5 kilidi",
         &lock_layout_,
         {{0, gpu::BufferBinding{&lock_uniforms_}}, {1, &lock_view_}, {2, &lock_sampler_}}}));
    return {};
}

// Tries once in the renderer's life. The flag is set before the checks, so a null image, one
// without a region or a failed upload also uses up the attempt, and the curtain stays plain.
void BlockRenderer::build_lock_text(const resources::RgbaImage* image) {
    if (lock_attempted_) return;
    lock_attempted_ = true;
    if (image == nullptr) return;
    const std::optional<LockTextRegion> region = lock_text_region(*image);
    if (!region) return;
    if (auto made = make_lock_text(*image, *region); !made) {
        device_.report(made.error());
        return;
    }
    // Set only after the texture, view and group were all made, so a region here implies a group
    // to draw it with.
    lock_text_ = region;
}

gpu::Result<void> BlockRenderer::make_lock_text(const resources::RgbaImage& image,
                                                const LockTextRegion& region) {
    // The vector must outlive the texture's creation, which reads the bytes through a span.
    const std::vector<std::uint8_t> pixels = lock_text_pixels(image, region);
    lock_text_texture_ = TRY(device_.create_texture_with_data({"F5 kilidi yazısı",
                                                               {region.width, region.height, 1},
                                                               1,
                                                               gpu::TextureFormat::Rgba8Unorm,
                                                               TextureUsage::TextureBinding},
                                                              std::as_bytes(std::span(pixels))));
    lock_text_view_ = TRY(lock_text_texture_.create_view());
    // Only binding 1 differs from lock_group_. Layout, uniforms and sampler are shared, so the
    // same pipeline draws with either group. It is made last, so a failure in an earlier step
    // leaves it empty, which world_pass tests.
    lock_text_group_ = TRY(device_.create_bind_group(
        {"F5 kilidi",
         &lock_layout_,
         {{0, gpu::BufferBinding{&lock_uniforms_}}, {1, &lock_text_view_}, {2, &lock_sampler_}}}));
    return {};
}

}  // namespace client::render
