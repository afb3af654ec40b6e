/*
 * Draws one frame of a block world: section meshes in three layers, particles, an overlay's
 * objects and arm, and a covering lock screen. A renderer is made whole or not at all: the mesh
 * workers start first, then the GPU objects are built in order of dependence, and the first error
 * ends the creation. Between frames, section vertices go into slabs and particle data into one
 * instance buffer. The world pass then sorts and culls the sections, writes their origins, and
 * records its passes from stored descriptors whose target views it fills in. Depth is reversed
 * throughout: it clears to 0 and larger values are nearer. Failures after creation are reported to
 * the device, and drawing goes on with what is there.
 */
#include "client/render/block_renderer.hpp"

#include "client/render/shaders.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace client::render {

namespace gpu = platform::gpu;
using gpu::BufferUsage;
using gpu::ShaderStage;
using gpu::TextureUsage;

namespace {

// A 64-byte matrix followed by four floats of options, as globals_bytes lays them out.
constexpr std::uint64_t camera_bytes = 80;
// A 64-byte matrix and three groups of four floats: 64 + 3 * 16 = 112. The static_assert in
// upload_particles holds the struct to this size.
constexpr std::uint64_t particle_uniform_bytes = 112;
constexpr std::uint64_t lock_uniform_bytes = 16;
constexpr std::uint32_t particle_texture_size = 1024;
// A count of particles, not bytes; build_particles multiplies it by the size of one instance.
constexpr std::uint64_t particle_instances_at_start = 1024;

// Keeps only the error's display text, so that callers of create deal with one error type for
// worker and GPU failures alike.
resources::ClientError graphics(const gpu::Error& error) {
    return resources::client_error_graphics(resources::ClientError::Graphics::Kind::Gpu,
                                            error.display());
}

// Texels stay sharp within a level; the second argument decides only how neighbouring levels mix.
// The block atlas passes Linear to soften the step from one level to the next.
gpu::SamplerDescriptor nearest_sampler(std::string label, gpu::FilterMode between_levels) {
    gpu::SamplerDescriptor d;
    d.label = std::move(label);
    d.mag_filter = gpu::FilterMode::Nearest;
    d.min_filter = gpu::FilterMode::Nearest;
    d.mipmap_filter = between_levels;
    return d;
}

gpu::BindGroupLayoutEntry uniform_entry(std::uint32_t binding, ShaderStage stages) {
    return {binding, stages, gpu::BufferBindingLayout{}};
}
gpu::BindGroupLayoutEntry texture_entry(std::uint32_t binding) {
    return {binding, ShaderStage::Fragment, gpu::TextureBindingLayout{}};
}
gpu::BindGroupLayoutEntry sampler_entry(std::uint32_t binding) {
    return {binding, ShaderStage::Fragment, gpu::SamplerBindingLayout{}};
}

// The atlas's levels, largest first, as long as each has the bytes its
// size needs.
std::pair<std::uint32_t, std::vector<std::byte>> atlas_contents(const resources::AtlasImage& image,
                                                                gpu::TextureDescriptor d) {
    std::vector<std::byte> bytes;
    std::uint32_t levels = 0;
    for (std::uint32_t n = 0; n < resources::atlas_levels; ++n) {
        // The descriptor is a copy, so it can be given just enough levels for level n to exist in
        // it when its byte size is asked for.
        d.mip_level_count = n + 1;
        const std::uint64_t want = gpu::mip_level_bytes(d, n);
        const auto& level = image.levels[n];
        // The first unfit level ends the chain, so the kept levels have no gaps. Neither side may
        // shift down to 0: a 16 x 8 atlas can give levels 0 to 3, the last being 2 x 1, but a
        // level 4 would be refused because 8 >> 4 is 0.
        if (level.size() != want || (image.width >> n) == 0 || (image.height >> n) == 0) break;
        const auto* data = reinterpret_cast<const std::byte*>(level.data());
        bytes.insert(bytes.end(), data, data + level.size());
        levels = n + 1;
    }
    // A count of 0 means that even the full-size level did not fit its size; build then puts a
    // stand-by texel in the atlas's place.
    return {levels, std::move(bytes)};
}

// Bytes 0 to 63 hold the matrix and bytes 64 to 67 the sRGB flag as a float; the rest stay zero.
// The order must match the uniform block that the block shaders read.
std::array<std::byte, camera_bytes> globals_bytes(const Mat4& view_projection, bool srgb) {
    std::array<std::byte, camera_bytes> out{};
    std::memcpy(out.data(), view_projection.m.data(), 64);
    const float options[4] = {srgb ? 1.0f : 0.0f, 0, 0, 0};
    std::memcpy(out.data() + 64, options, sizeof options);
    return out;
}

}  // namespace

// Both branches give the same colour on screen. An sRGB target encodes what is written to it, so
// it needs the linear value: 120 / 255 is about 0.471, which is about 0.188 in linear light.
gpu::Color sky_colour(bool srgb_target) {
    if (srgb_target) return {0.18782077230067787, 0.386429433787049, 1.0, 1.0};
    return {120.0 / 255.0, 167.0 / 255.0, 1.0, 1.0};
}

// Two triangles for each quad of four corners, sharing the diagonal from corner 0 to corner 2.
// Quad 1 gives 4, 5, 6, 6, 7, 4. The indices count from zero, so one buffer serves every section
// once the draw adds the section's base vertex.
std::vector<std::uint32_t> quad_index_pattern(std::uint32_t quads) {
    std::vector<std::uint32_t> out;
    out.reserve(std::size_t{quads} * 6);
    for (std::uint32_t q = 0; q < quads; ++q) {
        const std::uint32_t b = 4 * q;
        out.insert(out.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    return out;
}

// Only takes over the two handles. The object cannot draw until build has succeeded, which is why
// create runs both.
BlockRenderer::BlockRenderer(gpu::Device device, SectionStore world)
    : device_(std::move(device)), world_(std::move(world)) {}

tl::expected<std::unique_ptr<BlockRenderer>, resources::ClientError> BlockRenderer::create(
    gpu::Device device, gpu::TextureFormat surface_format, std::uint32_t width,
    std::uint32_t height, std::shared_ptr<const BakedBlockModels> models,
    MeshPoolOptions mesh_options) {
    // Taken before the pointer is moved away, since build still needs the atlas. Moving a shared
    // pointer does not move what it points to, but the tables must stay owned until build returns.
    // The pointer must not be null.
    const BakedBlockModels& tables = *models;
    SectionStore world = TRY(start_mesh_workers(std::move(models), std::move(mesh_options)));
    std::unique_ptr<BlockRenderer> r(new BlockRenderer(std::move(device), std::move(world)));
    if (auto built = r->build(surface_format, width, height, tables); !built)
        return tl::unexpected(graphics(built.error()));
    return r;
}

// Each TRY returns the first error at once, leaving later members empty; create then drops the
// half-built renderer. The order matters, because layouts, groups and pipelines refer to objects
// made above them.
gpu::Result<void> BlockRenderer::build(gpu::TextureFormat format, std::uint32_t width,
                                       std::uint32_t height, const BakedBlockModels& models) {
    gpu::Device& d = device_;
    // Set before anything else because the sky colour and the lock screen's first uniforms are
    // worked out from it further down.
    srgb_ = gpu::is_srgb(format);

    block_vertex_ = TRY(d.create_shader_module("bloklar", client_render_shaders::blocks_vert));
    // The index is the layer number used everywhere here: 0 opaque, 1 cutout, 2 translucent. The
    // pipelines and each section's quad counts follow the same order.
    block_fragments_[0] =
        TRY(d.create_shader_module("bloklar", client_render_shaders::blocks_opaque_frag));
    block_fragments_[1] =
        TRY(d.create_shader_module("bloklar", client_render_shaders::blocks_cutout_frag));
    block_fragments_[2] =
        TRY(d.create_shader_module("bloklar", client_render_shaders::blocks_translucent_frag));

    // Starts with one level; the real count is known only after the baked levels have been
    // checked. No copy usage is asked for, since the contents are given at creation.
    gpu::TextureDescriptor atlas{"atlas",
                                 {models.atlas.width, models.atlas.height, 1},
                                 1,
                                 gpu::TextureFormat::Rgba8Unorm,
                                 TextureUsage::TextureBinding};
    auto [levels, contents] = atlas_contents(models.atlas, atlas);
    if (levels == 0) {
        // No atlas was baked: one white texel keeps the pipelines whole.
        atlas.size = {1, 1, 1};
        contents.assign(4, std::byte{0xFF});
        levels = 1;
    }
    atlas.mip_level_count = levels;
    atlas_ = TRY(d.create_texture_with_data(atlas, contents));
    atlas_view_ = TRY(atlas_.create_view());
    atlas_sampler_ = TRY(d.create_sampler(nearest_sampler("atlas", gpu::FilterMode::Linear)));
    camera_ =
        TRY(d.create_buffer({"kamera", camera_bytes, BufferUsage::Uniform | BufferUsage::CopyDst}));
    // The binding numbers are shared by this layout, the group below and the shaders, so a change
    // to one has to be made in all of them.
    block_layout_ = TRY(
        d.create_bind_group_layout({"bloklar",
                                    {uniform_entry(0, ShaderStage::Vertex | ShaderStage::Fragment),
                                     texture_entry(1), sampler_entry(2)}}));
    block_group_ = TRY(d.create_bind_group(
        {"bloklar",
         &block_layout_,
         {{0, gpu::BufferBinding{&camera_}}, {1, &atlas_view_}, {2, &atlas_sampler_}}}));
    block_pipeline_layout_ = TRY(d.create_pipeline_layout({"bloklar", {&block_layout_}}));

    const char* labels[layer_count] = {"opak", "alfa sınamalı", "yarı saydam"};
    for (std::size_t layer = 0; layer < layer_count; ++layer) {
        gpu::RenderPipelineDescriptor p;
        p.label = labels[layer];
        p.layout = &block_pipeline_layout_;
        // Slot 0 steps per vertex: three floats at byte 0, two at byte 12 and four normalised
        // bytes at 20. Slot 1 steps per instance and holds a section's origin, so a draw picks its
        // origin by its first instance number.
        p.vertex = {&block_vertex_,
                    "main",
                    {{sizeof(SectionVertex),
                      gpu::VertexStepMode::Vertex,
                      {{gpu::VertexFormat::Float32x3, 0, 0},
                       {gpu::VertexFormat::Float32x2, 12, 1},
                       {gpu::VertexFormat::Unorm8x4, 20, 2}}},
                     {12, gpu::VertexStepMode::Instance, {{gpu::VertexFormat::Float32x3, 0, 3}}}}};
        p.primitive.cull_mode = gpu::CullMode::Back;
        // With reversed depth, GreaterEqual keeps the nearer surface. The translucent layer is
        // tested against depth but does not write it, so that one see-through surface does not
        // hide what is drawn behind it later.
        p.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, layer != 2,
                                                 gpu::CompareFunction::GreaterEqual};
        std::optional<gpu::BlendState> blend;
        if (layer == 2) blend = gpu::BlendState::alpha_blending();
        p.fragment = gpu::FragmentState{&block_fragments_[layer], "main", {{format, blend}}};
        block_pipelines_[layer] = TRY(d.create_render_pipeline(p));
    }

    // The resize ignores a zero size, so a window that starts with no area still gets a 1 x 1
    // depth target.
    resize_render_targets(std::max(width, 1u), std::max(height, 1u));
    // A failed resize only reports and leaves the old target, which here is none; this test turns
    // that into a failed build.
    if (!depth_.core) return tl::unexpected(gpu::validation_error("the depth target was not made"));

    // The constant counts quads, not indices: the buffer gets six indices for each of them, and
    // the capacity is kept in quads as well.
    const auto pattern = quad_index_pattern(initial_quad_indices);
    quad_indices_ = TRY(d.create_buffer_init("dörtgen dizinleri", BufferUsage::Index,
                                             std::as_bytes(std::span(pattern))));
    quad_capacity_ = initial_quad_indices;
    // An origin is three floats, so 12 bytes; the capacity below counts origins.
    origins_ = TRY(d.create_buffer(
        {"bölüm yerleri", initial_origins * 12, BufferUsage::Vertex | BufferUsage::CopyDst}));
    origin_capacity_ = initial_origins;

    // Has to come after the atlas view and sampler are made, because the particle bind group
    // refers to both.
    TRY(build_particles(format));
    TRY(build_lock_screen(format));

    world_descriptor_.label = "dünya";
    // The view is null until world_pass points it at the frame's target; the descriptors are
    // stored so that only the views change from frame to frame.
    world_descriptor_.color_attachments = {{nullptr, gpu::LoadOp::Clear, sky_colour(srgb_)}};
    // Depth 0 is the farthest value here. The result is discarded because the arm's pass clears
    // depth for itself and the lock screen uses none.
    world_descriptor_.depth_stencil_attachment =
        gpu::RenderPassDepthAttachment{nullptr, gpu::LoadOp::Clear, 0.0f, gpu::StoreOp::Discard};
    // The arm is nearer than anything in the world: its pass starts its
    // depth over on the world's target.
    arm_descriptor_.label = "kol";
    // Load keeps the finished world picture, so the arm is drawn over it.
    arm_descriptor_.color_attachments = {{nullptr, gpu::LoadOp::Load}};
    arm_descriptor_.depth_stencil_attachment =
        gpu::RenderPassDepthAttachment{nullptr, gpu::LoadOp::Clear, 0.0f, gpu::StoreOp::Discard};
    lock_descriptor_.label = "F5 kilidi";
    // No depth attachment, in step with the lock pipeline, which sets no depth state.
    lock_descriptor_.color_attachments = {{nullptr, gpu::LoadOp::Load}};
    return {};
}

gpu::Result<void> BlockRenderer::build_particles(gpu::TextureFormat format) {
    gpu::Device& d = device_;
    particle_vertex_ =
        TRY(d.create_shader_module("parçacıklar", client_render_shaders::particles_vert));
    particle_fragments_[0] =
        TRY(d.create_shader_module("parçacıklar", client_render_shaders::particles_opaque_frag));
    particle_fragments_[1] = TRY(
        d.create_shader_module("parçacıklar", client_render_shaders::particles_translucent_frag));
    // Created without contents; upload_particles copies images into it piece by piece, hence the
    // copy usage.
    particle_texture_ =
        TRY(d.create_texture({"parçacık dokuları",
                              {particle_texture_size, particle_texture_size, 1},
                              1,
                              gpu::TextureFormat::Rgba8Unorm,
                              TextureUsage::CopyDst | TextureUsage::TextureBinding}));
    particle_view_ = TRY(particle_texture_.create_view());
    particle_sampler_ =
        TRY(d.create_sampler(nearest_sampler("parçacık dokuları", gpu::FilterMode::Nearest)));
    particle_uniforms_ = TRY(d.create_buffer(
        {"parçacıklar", particle_uniform_bytes, BufferUsage::Uniform | BufferUsage::CopyDst}));
    // Bindings 1 and 2 are the particles' own texture and sampler, 3 and 4 the block atlas, so one
    // group serves particles that take their picture from either.
    particle_layout_ = TRY(d.create_bind_group_layout(
        {"parçacıklar",
         {uniform_entry(0, ShaderStage::Vertex | ShaderStage::Fragment), texture_entry(1),
          sampler_entry(2), texture_entry(3), sampler_entry(4)}}));
    particle_group_ = TRY(d.create_bind_group({"parçacıklar",
                                               &particle_layout_,
                                               {{0, gpu::BufferBinding{&particle_uniforms_}},
                                                {1, &particle_view_},
                                                {2, &particle_sampler_},
                                                {3, &atlas_view_},
                                                {4, &atlas_sampler_}}}));
    particle_pipeline_layout_ = TRY(d.create_pipeline_layout({"parçacıklar", {&particle_layout_}}));
    // Pipeline 0 writes depth and does not blend; pipeline 1 blends and only tests depth.
    // draw_particles chooses between them by its translucent flag.
    for (std::size_t i = 0; i < 2; ++i) {
        gpu::RenderPipelineDescriptor p;
        p.label = "parçacıklar";
        p.layout = &particle_pipeline_layout_;
        // The only buffer steps per instance: the vertex shader has to make the corners of each
        // square itself. The last attribute ends at byte 56, and the offsets must follow the
        // layout of the instance struct.
        p.vertex = {&particle_vertex_,
                    "main",
                    {{particle_instance_bytes,
                      gpu::VertexStepMode::Instance,
                      {{gpu::VertexFormat::Float32x3, 0, 0},
                       {gpu::VertexFormat::Float32, 12, 1},
                       {gpu::VertexFormat::Float32x4, 16, 2},
                       {gpu::VertexFormat::Float32x4, 32, 3},
                       {gpu::VertexFormat::Float32x2, 48, 4}}}}};
        p.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, i == 0,
                                                 gpu::CompareFunction::GreaterEqual};
        std::optional<gpu::BlendState> blend;
        if (i == 1) blend = gpu::BlendState::alpha_blending();
        p.fragment = gpu::FragmentState{&particle_fragments_[i], "main", {{format, blend}}};
        particle_pipelines_[i] = TRY(d.create_render_pipeline(p));
    }
    // Counted in bytes, unlike the quad and origin capacities.
    particle_capacity_ = particle_instances_at_start * particle_instance_bytes;
    particle_instances_ = TRY(d.create_buffer(
        {"parçacık örnekleri", particle_capacity_, BufferUsage::Vertex | BufferUsage::CopyDst}));
    return {};
}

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
    // With no vertex buffers, the shader places the corners from the vertex number and the
    // uniforms alone.
    p.vertex = {&lock_vertex_, "main", {}};
    p.fragment = gpu::FragmentState{&lock_fragment_, "main", {{format}}};
    lock_pipeline_ = TRY(d.create_render_pipeline(p));
    lock_uniforms_ = TRY(d.create_buffer(
        {"F5 kilidi", lock_uniform_bytes, BufferUsage::Uniform | BufferUsage::CopyDst}));
    lock_sampler_ = TRY(d.create_sampler(nearest_sampler("F5 kilidi", gpu::FilterMode::Nearest)));
    // One opaque black texel fills the texture binding, which the layout requires even while there
    // is no text.
    const std::array<std::byte, 4> black{std::byte{0}, std::byte{0}, std::byte{0}, std::byte{255}};
    lock_texture_ = TRY(d.create_texture_with_data(
        {"F5 kilidi", {1, 1, 1}, 1, gpu::TextureFormat::Rgba8Unorm, TextureUsage::TextureBinding},
        black));
    lock_view_ = TRY(lock_texture_.create_view());
    // Until a text picture is drawn into it the rectangle is empty: the
    // lock screen is a black curtain.
    const float size[4] = {0, 0, srgb_ ? 1.0f : 0.0f, 0};
    TRY(d.queue().write_buffer(lock_uniforms_, 0, std::as_bytes(std::span(size))));
    lock_group_ = TRY(d.create_bind_group(
        {"F5 kilidi",
         &lock_layout_,
         {{0, gpu::BufferBinding{&lock_uniforms_}}, {1, &lock_view_}, {2, &lock_sampler_}}}));
    return {};
}

// Tries once in the renderer's life. The flag is set before any check, so a missing image, an
// image without a text region or a GPU error also uses up the attempt, and the plain curtain
// stays.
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
    // Set only after the texture and its group exist, so a stored region comes with something to
    // draw.
    lock_text_ = region;
}

gpu::Result<void> BlockRenderer::make_lock_text(const resources::RgbaImage& image,
                                                const LockTextRegion& region) {
    const std::vector<std::uint8_t> pixels = lock_text_pixels(image, region);
    lock_text_texture_ = TRY(device_.create_texture_with_data({"F5 kilidi yazısı",
                                                               {region.width, region.height, 1},
                                                               1,
                                                               gpu::TextureFormat::Rgba8Unorm,
                                                               TextureUsage::TextureBinding},
                                                              std::as_bytes(std::span(pixels))));
    lock_text_view_ = TRY(lock_text_texture_.create_view());
    // Uses the same layout, uniforms and sampler as the plain group and differs only in the
    // picture, so the lock pipeline can take either one.
    lock_text_group_ = TRY(device_.create_bind_group(
        {"F5 kilidi",
         &lock_layout_,
         {{0, gpu::BufferBinding{&lock_uniforms_}}, {1, &lock_text_view_}, {2, &lock_sampler_}}}));
    return {};
}

// Call this with the new size whenever the colour target changes size, as world_pass uses both in
// one pass. An unchanged size costs nothing, and a zero size, as from a minimised window, keeps
// the present target.
void BlockRenderer::resize_render_targets(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return;
    if (depth_.core && width == depth_width_ && height == depth_height_) return;
    auto texture = device_.create_texture({"derinlik",
                                           {width, height, 1},
                                           1,
                                           gpu::TextureFormat::Depth32Float,
                                           TextureUsage::RenderAttachment});
    if (!texture) {
        device_.report(texture.error());
        return;
    }
    auto view = texture->create_view();
    if (!view) {
        device_.report(view.error());
        return;
    }
    // The members change only after both texture and view were made. On failure the old target and
    // its recorded size stay together, so the next call with the new size tries again.
    depth_ = std::move(*texture);
    depth_view_ = std::move(*view);
    depth_width_ = width;
    depth_height_ = height;
}

tl::expected<UploadReport, resources::ClientError> BlockRenderer::upload_section_meshes(
    const FrameCamera& camera) {
    const SectionPos centre =
        camera_section(camera.position.x, camera.position.y, camera.position.z);
    // The qualifier is needed: inside the class the plain name would find this method instead of
    // the free function. The same holds for reset_world.
    return render::upload_section_meshes(meshes_, world_, centre, *this);
}

// Empties the bookkeeping and the sorted order but keeps the slab buffers, so slab numbers still
// match their places in the list.
void BlockRenderer::reset_world() {
    render::reset_world(world_);
    meshes_.reset();
    order_.order.clear();
    order_.sorted_for.reset();
}

// The argument counts vertices and is widened before multiplying, so the byte size does not wrap
// at 32 bits. A slab's number is its place in the list; slabs are only appended, and a failure
// appends nothing.
bool BlockRenderer::create_slab(std::uint32_t vertices) {
    auto buffer =
        device_.create_buffer({"bölüm ağları", std::uint64_t{vertices} * sizeof(SectionVertex),
                               BufferUsage::Vertex | BufferUsage::CopyDst});
    if (!buffer) {
        device_.report(buffer.error());
        return false;
    }
    slabs_.push_back(std::move(*buffer));
    return true;
}

// The start is in vertices, not bytes. A slab number with no buffer is ignored without a report.
void BlockRenderer::write_vertices(std::uint64_t slab, std::uint32_t start,
                                   std::span<const SectionVertex> vertices) {
    if (slab >= slabs_.size()) return;
    if (auto written = device_.queue().write_buffer(
            slabs_[slab], std::uint64_t{start} * sizeof(SectionVertex), std::as_bytes(vertices));
        !written)
        device_.report(written.error());
}

// Grows to the next power of two: 100000 quads give room for 131072. Nothing is copied from the
// old buffer, because the whole pattern is made anew.
void BlockRenderer::ensure_quad_indices(std::uint32_t quads) {
    if (quads <= quad_capacity_) return;
    std::uint64_t capacity = 1;
    while (capacity < quads) capacity <<= 1;
    const auto pattern = quad_index_pattern(static_cast<std::uint32_t>(capacity));
    auto buffer = device_.create_buffer_init("dörtgen dizinleri", BufferUsage::Index,
                                             std::as_bytes(std::span(pattern)));
    if (!buffer) {
        // Sections beyond the old capacity are not drawn.
        device_.report(buffer.error());
        return;
    }
    // Buffer and capacity change together, since draw_section_layer trusts the capacity to tell
    // which sections the indices can cover.
    quad_indices_ = std::move(*buffer);
    quad_capacity_ = static_cast<std::uint32_t>(capacity);
}

// Binds what the three layers share; the pipeline and the slab are left to draw_section_layer.
// False means nothing is visible and nothing was bound, so the caller must skip its layers.
bool BlockRenderer::bind_section_state(gpu::RenderPass& pass) {
    if (order_.visible.empty()) return false;
    pass.set_bind_group(0, block_group_);
    pass.set_index_buffer(quad_indices_, gpu::IndexFormat::Uint32);
    pass.set_vertex_buffer(1, origins_);
    return true;
}

void BlockRenderer::draw_section_layer(gpu::RenderPass& pass, std::size_t layer, bool back_to_front,
                                       FrameDrawStats& stats) {
    // Neither pipeline nor slab is assumed from an earlier call, as other drawing may have come
    // between. The pipeline is set at the first real draw, so an empty layer records nothing.
    bool pipeline_set = false;
    std::uint64_t bound_slab = std::numeric_limits<std::uint64_t>::max();
    const auto draw = [&](const VisibleSection& s) {
        const std::uint32_t quads = s.quads[layer];
        if (quads == 0 || s.slab >= slabs_.size() || quads > quad_capacity_) return;
        // A section's layers lie one after another in its vertices, so the layers before this one
        // are skipped, four vertices a quad. With start 1000 and quads 10, 5 and 3, layer 2 begins
        // at 1000 + 4 * 15 = 1060 and draws 18 indices.
        std::uint64_t skipped = 0;
        for (std::size_t l = 0; l < layer; ++l) skipped += s.quads[l];
        const std::uint64_t base = std::uint64_t{s.start} + 4 * skipped;
        // The draw takes its base vertex as a signed 32-bit number; a section beyond that range is
        // left out rather than drawn from a wrapped place.
        if (base > std::numeric_limits<std::int32_t>::max()) return;
        if (!pipeline_set) {
            pass.set_pipeline(block_pipelines_[layer]);
            pipeline_set = true;
        }
        if (s.slab != bound_slab) {
            pass.set_vertex_buffer(0, slabs_[s.slab]);
            bound_slab = s.slab;
        }
        // One instance, numbered so that slot 1 supplies this section's origin.
        pass.draw_indexed(quads * 6, 1, 0, static_cast<std::int32_t>(base), s.instance);
        ++stats.draw_calls;
        stats.quads += quads;
    };
    // The visible list runs from near to far. Walked forwards, near surfaces fill the depth buffer
    // first and hide what lies behind; walked backwards, translucent sections blend over farther
    // ones.
    if (back_to_front)
        std::for_each(order_.visible.rbegin(), order_.visible.rend(), draw);
    else
        std::for_each(order_.visible.begin(), order_.visible.end(), draw);
}

// The instances must hold all opaque particles first and the translucent ones right after them,
// since world_pass draws the two as neighbouring ranges.
void BlockRenderer::upload_particles(const FrameCamera& camera,
                                     std::span<const AtlasWrite> atlas_writes,
                                     std::span<const ParticleGpuInstance> instances,
                                     std::uint32_t opaque, std::uint32_t translucent) {
    gpu::Queue& queue = device_.queue();
    for (const AtlasWrite& w : atlas_writes)
        if (auto r = queue.write_texture(particle_texture_, 0, {w.x, w.y, 0},
                                         std::as_bytes(std::span(w.image->pixels)),
                                         {0, w.width * 4, w.height}, {w.width, w.height, 1});
            !r)
            device_.report(r.error());
    // Zeroed before anything can fail, so that each early return below leaves no particles to draw
    // instead of old counts over new or missing data.
    opaque_particles_ = translucent_particles_ = 0;
    const std::uint64_t bytes = instances.size() * particle_instance_bytes;
    if (bytes > particle_capacity_) {
        // The buffer grows by powers of two, never beyond the device's largest.
        std::uint64_t capacity = 64;
        while (capacity < bytes) capacity <<= 1;
        // The return comes before the buffer is replaced, so the old one and its capacity remain
        // usable for a later, smaller frame.
        if (capacity > device_.limits().max_buffer_size) return;
        auto grown = device_.create_buffer(
            {"parçacık örnekleri", capacity, BufferUsage::Vertex | BufferUsage::CopyDst});
        if (!grown) {
            device_.report(grown.error());
            return;
        }
        // The old contents need no copying, as all instances are written again below.
        particle_instances_ = std::move(*grown);
        particle_capacity_ = capacity;
    }
    // The camera's right and up turn the particles' squares to face it.
    const float a = 3.1415927f - camera.yaw * 3.1415927f / 180.0f;
    // Angles come in degrees. At yaw 0 and pitch 0 the turn about Y is half a circle and this one
    // is zero, so right becomes -X and up stays +Y.
    const float b = -camera.pitch * 3.1415927f / 180.0f;
    const Quaternion q = axis_turn_y(a) * axis_turn_x(b);
    const Mat4 turn = Mat4::rotation(q.x, q.y, q.z, q.w);
    const Float3 right = turn.transform_vector({1, 0, 0}), up = turn.transform_vector({0, 1, 0});
    // The vectors are padded to four floats, the 16-byte steps a uniform block uses. The member
    // order must match the particle shaders.
    struct ParticleGlobals {
        Mat4 view_projection;
        std::array<float, 4> right, up, options;
    } g{frame_view_projection(camera),
        {right.x, right.y, right.z, 0},
        {up.x, up.y, up.z, 0},
        {srgb_ ? 1.0f : 0.0f, 0, 0, 0}};
    static_assert(sizeof(ParticleGlobals) == particle_uniform_bytes);
    if (auto w = queue.write_buffer(particle_uniforms_, 0, std::as_bytes(std::span(&g, 1))); !w)
        device_.report(w.error());
    if (!instances.empty())
        if (auto w = queue.write_buffer(particle_instances_, 0, std::as_bytes(instances)); !w) {
            device_.report(w.error());
            return;
        }
    // Published last, once the instances they count are in the buffer.
    opaque_particles_ = opaque;
    translucent_particles_ = translucent;
}

// Sets its whole state itself, so it can follow any other drawing in the pass. The result tells
// the caller whether to count a draw call.
bool BlockRenderer::draw_particles(gpu::RenderPass& pass, bool translucent, std::uint32_t first,
                                   std::uint32_t count) {
    if (count == 0) return false;
    pass.set_pipeline(particle_pipelines_[translucent ? 1 : 0]);
    pass.set_bind_group(0, particle_group_);
    pass.set_vertex_buffer(0, particle_instances_);
    // Six vertices make the two triangles of a square, and the first instance selects where the
    // opaque or translucent range begins.
    pass.draw(6, count, 0, first);
    return true;
}

FrameDrawStats BlockRenderer::world_pass(gpu::CommandEncoder& encoder,
                                         const gpu::TextureView& target, const FrameView& view,
                                         WorldPassOverlay* overlay) {
    const FrameCamera& camera = view.camera;
    // Sorting comes before culling, which works on the sorted order; the origins and visible
    // sections used below are read after both.
    order_sections(order_, meshes_,
                   camera_section(camera.position.x, camera.position.y, camera.position.z));
    cull_sections(order_, meshes_.entries(), camera, view_distance);

    gpu::Queue& queue = device_.queue();
    const auto globals = globals_bytes(frame_view_projection(camera), srgb_);
    if (auto w = queue.write_buffer(camera_, 0, globals); !w) device_.report(w.error());

    const auto m = static_cast<std::uint32_t>(order_.origins.size());
    // Grows by powers of two, so 3000 origins get room for 4096. The new buffer needs no copy,
    // because the full list is written each frame.
    if (m > origin_capacity_) {
        std::uint64_t capacity = 1;
        while (capacity < m) capacity <<= 1;
        auto grown = device_.create_buffer(
            {"bölüm yerleri", capacity * 12, BufferUsage::Vertex | BufferUsage::CopyDst});
        if (grown) {
            origins_ = std::move(*grown);
            origin_capacity_ = static_cast<std::uint32_t>(capacity);
        } else {
            device_.report(grown.error());
            // Without room for every origin only the nearest are drawn.
            order_.visible.resize(origin_capacity_);
            // Both lists are cut to the same length, so no section left to draw asks for an origin
            // beyond the buffer.
            order_.origins.resize(origin_capacity_);
        }
    }
    if (!order_.origins.empty())
        if (auto w = queue.write_buffer(origins_, 0, std::as_bytes(std::span(order_.origins))); !w)
            device_.report(w.error());

    FrameDrawStats stats;
    stats.sections = static_cast<std::uint32_t>(meshes_.entries().size());
    // Counted after any cut above, so sections dropped for lack of room are not included.
    stats.visible_sections = static_cast<std::uint32_t>(order_.visible.size());

    // The descriptors hold pointers to the views, so the target has to stay alive while the pass
    // is begun.
    world_descriptor_.color_attachments[0].view = &target;
    world_descriptor_.depth_stencil_attachment->view = &depth_view_;
    {
        // The braces end this pass's life before the arm or lock pass begins on the same encoder.
        gpu::RenderPass pass = encoder.begin_render_pass(world_descriptor_);
        if (bind_section_state(pass)) {
            // Opaque and cutout sections go first to fill the depth buffer. The overlay's objects
            // follow, and the translucent layer comes after them so that it blends over objects
            // behind it.
            draw_section_layer(pass, 0, false, stats);
            draw_section_layer(pass, 1, false, stats);
        }
        if (overlay != nullptr) stats.draw_calls += overlay->record_objects(pass);
        // Bound again because the overlay's objects may have replaced the group and buffers since
        // the first two layers.
        if (bind_section_state(pass)) draw_section_layer(pass, 2, true, stats);
        stats.draw_calls += draw_particles(pass, false, 0, opaque_particles_) ? 1 : 0;
        // The translucent range starts where the opaque one ends: with 30 opaque and 12
        // translucent particles, it covers instances 30 to 41.
        stats.draw_calls +=
            draw_particles(pass, true, opaque_particles_, translucent_particles_) ? 1 : 0;
        if (overlay != nullptr) stats.draw_calls += overlay->record_in_world(pass);
    }
    if (overlay != nullptr && overlay->has_arm()) {
        arm_descriptor_.color_attachments[0].view = &target;
        arm_descriptor_.depth_stencil_attachment->view = &depth_view_;
        gpu::RenderPass pass = encoder.begin_render_pass(arm_descriptor_);
        stats.draw_calls += overlay->record_arm(pass);
    }
    // Recorded last, so the curtain covers the arm as well as the world.
    if (view.f5_lock) {
        // Text counts only if its bind group exists; the dereference when the group is chosen
        // below relies on this.
        const std::optional<LockTextRegion> text =
            lock_text_group_ ? lock_text_ : std::optional<LockTextRegion>{};
        // Written anew each locked frame because the values depend on the aspect ratio, which
        // changes with the window.
        const auto params = lock_screen_params(text, camera.aspect, srgb_);
        if (auto written = queue.write_buffer(lock_uniforms_, 0, std::as_bytes(std::span(params)));
            !written)
            device_.report(written.error());
        lock_descriptor_.color_attachments[0].view = &target;
        gpu::RenderPass pass = encoder.begin_render_pass(lock_descriptor_);
        pass.set_pipeline(lock_pipeline_);
        pass.set_bind_group(0, text ? *lock_text_group_ : lock_group_);
        // Without text two triangles are drawn; with it, two more, hence 12 vertices instead of 6.
        pass.draw(text ? 12 : 6);
        ++stats.draw_calls;
    }
    return stats;
}

BlockRenderer::~BlockRenderer() = default;

}  // namespace client::render
