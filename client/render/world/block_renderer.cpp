/*
 * Draws the block world into a target the caller gives, with particles, an overlay and the lock
 * screen. create starts the mesh workers and has build make the GPU objects, in an order set by
 * what refers to what. Afterwards upload_section_meshes fills vertex slabs, and world_pass orders
 * and culls the sections, updates the shared buffers and records the passes. The section draws
 * share one quad index buffer and one buffer of origins. Errors during a frame are reported to the
 * device, and drawing goes on with what is there.
 */
#include "client/render/world/block_renderer.hpp"

#include "client/pack_shaders/gpu_result.hpp"
#include "client/render/world/descriptors.hpp"
#include "client/render/world/shaders.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace client::render {

namespace gpu = platform::gpu;
using gpu::BufferUsage;
using gpu::ShaderStage;
using gpu::TextureUsage;

namespace {

// A matrix of 64 bytes and four floats of options.
constexpr std::uint64_t camera_bytes = 80;
// The block fragment shaders' constant that says the target is sRGB.
constexpr std::uint32_t srgb_target_constant = 0;

// The atlas's levels, largest first, as long as each has the bytes its
// size needs.
// The levels of the baked atlas that are whole, from the first.
std::uint32_t whole_atlas_levels(const resources::AtlasImage& image, gpu::TextureDescriptor d) {
    // The descriptor is a copy, so changing its level count here leaves the caller's at 1.
    std::uint32_t levels = 0;
    for (std::uint32_t n = 0; n < resources::atlas_levels; ++n) {
        d.mip_level_count = n + 1;
        // Stops at the first level with the wrong byte count or a side shifted down to nothing:
        // for an atlas 16 wide, level 4 is one texel wide and level 5 is refused. Whole levels
        // after a bad one do not count, as a mip chain cannot have gaps.
        if (image.levels[n].size() != gpu::mip_level_bytes(d, n) || (image.width >> n) == 0 ||
            (image.height >> n) == 0)
            break;
        levels = n + 1;
    }
    return levels;
}

std::array<std::byte, camera_bytes> globals_bytes(const Mat4& view_projection, bool srgb) {
    std::array<std::byte, camera_bytes> out{};
    std::memcpy(out.data(), view_projection.m.data(), 64);
    // Only the first float carries a value; the others fill the 16 bytes.
    const float options[4] = {srgb ? 1.0f : 0.0f, 0, 0, 0};
    std::memcpy(out.data() + 64, options, sizeof options);
    return out;
}

}  // namespace

gpu::Color sky_colour(bool srgb_target) {
    // An sRGB target encodes what is written to it, so it gets the linear form of the same colour:
    // 120 / 255 = 0.47 becomes 0.188.
    if (srgb_target) return {0.18782077230067787, 0.386429433787049, 1.0, 1.0};
    return {120.0 / 255.0, 167.0 / 255.0, 1.0, 1.0};
}

std::vector<std::uint32_t> quad_index_pattern(std::uint32_t quads) {
    std::vector<std::uint32_t> out;
    out.reserve(std::size_t{quads} * 6);
    for (std::uint32_t q = 0; q < quads; ++q) {
        // Four vertices per quad, two triangles sharing the edge from corner 0 to corner 2: quad 1
        // gives 4, 5, 6, 6, 7, 4. Back-face culling relies on this winding.
        const std::uint32_t b = 4 * q;
        out.insert(out.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    return out;
}

BlockRenderer::BlockRenderer(gpu::Device device, SectionStore world)
    : device_(std::move(device)), world_(std::move(world)) {}

// Gives out a renderer only when build succeeded; otherwise the half-built one is destroyed and
// the GPU error is turned into a RenderError.
tl::expected<std::unique_ptr<BlockRenderer>, RenderError> BlockRenderer::create(
    gpu::Device device, gpu::TextureFormat surface_format, std::uint32_t width,
    std::uint32_t height, std::shared_ptr<const BakedBlockModels> models,
    const resources::AtlasImage& atlas, MeshPoolOptions mesh_options) {
    SectionStore world = TRY(start_mesh_workers(std::move(models), std::move(mesh_options)));
    std::unique_ptr<BlockRenderer> r(new BlockRenderer(std::move(device), std::move(world)));
    if (auto built = r->build(surface_format, width, height, atlas); !built)
        return tl::unexpected(shaders::gpu_error(built.error()));
    return r;
}

// The order matters: the atlas comes before the groups that bind it, and the quad indices, origins
// and block pipelines before the warm-up that draws with them.
gpu::Result<void> BlockRenderer::build(gpu::TextureFormat format, std::uint32_t width,
                                       std::uint32_t height,
                                       const resources::AtlasImage& atlas_image) {
    gpu::Device& d = device_;
    // Set first, since the pipelines, the lock screen's uniforms and the sky colour below read it.
    srgb_ = gpu::is_srgb(format);

    block_vertex_ = TRY(d.create_shader_module("bloklar", client_render_shaders::blocks_vert));
    // The index is the layer: 0 opaque, 1 cutout, 2 translucent. The labels, the pipelines and the
    // quad counts of a section use the same order.
    block_fragments_[0] =
        TRY(d.create_shader_module("bloklar", client_render_shaders::blocks_opaque_frag));
    block_fragments_[1] =
        TRY(d.create_shader_module("bloklar", client_render_shaders::blocks_cutout_frag));
    block_fragments_[2] =
        TRY(d.create_shader_module("bloklar", client_render_shaders::blocks_translucent_frag));

    gpu::TextureDescriptor atlas{"atlas",
                                 {atlas_image.width, atlas_image.height, 1},
                                 1,
                                 gpu::TextureFormat::Rgba8Unorm,
                                 TextureUsage::TextureBinding};
    if (const std::uint32_t levels = whole_atlas_levels(atlas_image, atlas); levels > 0) {
        // Each level is written from the baked one in bands, each band's
        // copy done before the next is staged: a large atlas is never held
        // whole once more on its way.
        atlas.mip_level_count = levels;
        atlas.usage = atlas.usage | TextureUsage::CopyDst;
        atlas_ = TRY(d.create_texture(atlas));
        constexpr std::uint64_t band_bytes = 4 << 20;
        for (std::uint32_t n = 0; n < levels; ++n) {
            const resources::ImageView level = atlas_image.level(n);
            const std::uint32_t row = level.width * 4;
            // As many whole rows as fit in 4 MiB, but at least one. A level 2048 wide has rows of
            // 8192 bytes, so a band is 512 rows, and a height of 1200 goes in bands of 512, 512
            // and 176.
            const auto rows = static_cast<std::uint32_t>(
                std::clamp<std::uint64_t>(band_bytes / row, 1, level.height));
            for (std::uint32_t y = 0; y < level.height; y += rows) {
                const std::uint32_t h = std::min(rows, level.height - y);
                TRY(d.queue().write_texture(
                    atlas_, n, {0, y, 0},
                    std::as_bytes(level.pixels.subspan(std::size_t{y} * row, std::size_t{h} * row)),
                    {0, row, h}, {level.width, h, 1}));
                // A level that fits in one band skips the wait. For larger ones the empty submit
                // sends the staged write off and the poll waits for it.
                if (level.pixels.size() > band_bytes) {
                    TRY(d.queue().submit(std::span<const gpu::CommandBuffer>{}));
                    TRY(d.poll(true));
                }
            }
        }
    } else {
        // No atlas was baked: one white texel keeps the pipelines whole.
        atlas.size = {1, 1, 1};
        const std::array<std::byte, 4> white{std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF},
                                             std::byte{0xFF}};
        atlas_ = TRY(d.create_texture_with_data(atlas, white));
    }
    atlas_view_ = TRY(atlas_.create_view());
    atlas_sampler_ = TRY(d.create_sampler(nearest_sampler("atlas", gpu::FilterMode::Linear)));
    camera_ =
        TRY(d.create_buffer({"kamera", camera_bytes, BufferUsage::Uniform | BufferUsage::CopyDst}));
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
        // Slot 0 holds the section's vertices. Slot 1 steps once per instance and gives the
        // section's origin, three floats, so vertices can stay relative to their section. The
        // offsets must match SectionVertex.
        p.vertex = {&block_vertex_,
                    "main",
                    {{sizeof(SectionVertex),
                      gpu::VertexStepMode::Vertex,
                      {{gpu::VertexFormat::Float32x3, 0, 0},
                       {gpu::VertexFormat::Float32x2, 12, 1},
                       {gpu::VertexFormat::Unorm8x4, 20, 2}}},
                     {12, gpu::VertexStepMode::Instance, {{gpu::VertexFormat::Float32x3, 0, 3}}}}};
        p.primitive.cull_mode = gpu::CullMode::Back;
        // Translucent quads are tested against depth without writing it. A greater depth is
        // nearer, and the equal case lets cutout quads cover coplanar opaque ones.
        p.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, layer != 2,
                                                 gpu::CompareFunction::GreaterEqual};
        std::optional<gpu::BlendState> blend;
        if (layer == 2) blend = gpu::BlendState::alpha_blending();
        p.fragment = gpu::FragmentState{&block_fragments_[layer],
                                        "main",
                                        {{format, blend}},
                                        {{srgb_target_constant, srgb_ ? 1u : 0u}}};
        block_pipelines_[layer] = TRY(d.create_render_pipeline(p));
    }

    // A size of zero would be ignored by the call and leave no depth target, so each side is
    // raised to at least 1.
    resize_render_targets(std::max(width, 1u), std::max(height, 1u));
    // resize_render_targets reports its errors instead of returning them, so success is read from
    // the texture itself.
    if (!depth_.core) return tl::unexpected(gpu::validation_error("the depth target was not made"));

    const auto pattern = quad_index_pattern(initial_quad_indices);
    quad_indices_ = TRY(d.create_buffer_init("dörtgen dizinleri", BufferUsage::Index,
                                             std::as_bytes(std::span(pattern))));
    quad_capacity_ = initial_quad_indices;
    // Twelve bytes for each origin, the stride of the pipelines' second vertex buffer.
    origins_ = TRY(d.create_buffer(
        {"bölüm yerleri", initial_origins * 12, BufferUsage::Vertex | BufferUsage::CopyDst}));
    origin_capacity_ = initial_origins;

    TRY(build_particles(format));
    TRY(build_lock_screen(format));
    TRY(warm_block_pipelines(format));

    world_descriptor_.label = "dünya";
    // The views in these descriptors stay null until world_pass puts in the frame's target and the
    // depth view.
    world_descriptor_.color_attachments = {{nullptr, gpu::LoadOp::Clear, sky_colour(srgb_)}};
    // Zero is the farthest depth under the GreaterEqual test. The contents may be discarded
    // because the arm's pass clears depth again and the lock's pass has none.
    world_descriptor_.depth_stencil_attachment =
        gpu::RenderPassDepthAttachment{nullptr, gpu::LoadOp::Clear, 0.0f, gpu::StoreOp::Discard};
    // The arm is nearer than anything in the world: its pass starts its
    // depth over on the world's target.
    arm_descriptor_.label = "kol";
    // Load keeps the world already drawn in the target.
    arm_descriptor_.color_attachments = {{nullptr, gpu::LoadOp::Load}};
    arm_descriptor_.depth_stencil_attachment =
        gpu::RenderPassDepthAttachment{nullptr, gpu::LoadOp::Clear, 0.0f, gpu::StoreOp::Discard};
    lock_descriptor_.label = "F5 kilidi";
    lock_descriptor_.color_attachments = {{nullptr, gpu::LoadOp::Load}};
    return {};
}

// Draws once with each block pipeline into a one-texel target, so that work a driver puts off
// until a pipeline's first use falls here and not in a frame.
gpu::Result<void> BlockRenderer::warm_block_pipelines(gpu::TextureFormat format) {
    gpu::Device& d = device_;
    const gpu::TextureDescriptor colour{
        "ısınma", {1, 1, 1}, 1, format, TextureUsage::RenderAttachment};
    // Colour and depth formats must be those the pipelines were made with, or the draws would not
    // be valid in this pass.
    gpu::TextureDescriptor depth = colour;
    depth.format = gpu::TextureFormat::Depth32Float;
    const gpu::Texture colour_texture = TRY(d.create_texture(colour));
    const gpu::TextureView colour_view = TRY(colour_texture.create_view());
    const gpu::Texture depth_texture = TRY(d.create_texture(depth));
    const gpu::TextureView depth_view = TRY(depth_texture.create_view());
    // One quad whose corners are one point covers no pixel.
    const std::array<SectionVertex, 4> quad{};
    const gpu::Buffer vertices =
        TRY(d.create_buffer_init("ısınma", BufferUsage::Vertex, std::as_bytes(std::span(quad))));
    gpu::CommandEncoder encoder = TRY(d.create_command_encoder("ısınma"));
    gpu::RenderPassDescriptor pass_descriptor;
    pass_descriptor.label = "ısınma";
    pass_descriptor.color_attachments = {{&colour_view, gpu::LoadOp::Clear, sky_colour(srgb_)}};
    pass_descriptor.depth_stencil_attachment = gpu::RenderPassDepthAttachment{
        &depth_view, gpu::LoadOp::Clear, 0.0f, gpu::StoreOp::Discard};
    {
        // The enclosing scope ends the pass, which has to happen before the encoder is finished.
        gpu::RenderPass pass = encoder.begin_render_pass(pass_descriptor);
        pass.set_bind_group(0, block_group_);
        pass.set_index_buffer(quad_indices_, gpu::IndexFormat::Uint32);
        pass.set_vertex_buffer(0, vertices);
        pass.set_vertex_buffer(1, origins_);
        for (const gpu::RenderPipeline& pipeline : block_pipelines_) {
            pass.set_pipeline(pipeline);
            pass.draw_indexed(6);
        }
    }
    const gpu::CommandBuffer commands = TRY(encoder.finish());
    return d.queue().submit({commands});
}

void BlockRenderer::resize_render_targets(std::uint32_t width, std::uint32_t height) {
    // Zero sides cannot make a texture; the target of the last valid size stays.
    if (width == 0 || height == 0) return;
    // The texture is tested too, so the first call goes through whatever the stored size is.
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
    // Replaced only now that both texture and view exist, so a failure above leaves the old pair
    // in use together.
    depth_ = std::move(*texture);
    depth_view_ = std::move(*view);
    depth_width_ = width;
    depth_height_ = height;
}

tl::expected<UploadReport, RenderError> BlockRenderer::upload_section_meshes(
    const FrameCamera& camera) {
    const SectionPos centre =
        camera_section(camera.position.x, camera.position.y, camera.position.z);
    // The qualified name reaches the free function, which the member of the same name would
    // otherwise hide. It gets the renderer itself as its last argument.
    return render::upload_section_meshes(meshes_, world_, centre, *this);
}

void BlockRenderer::reset_world() {
    render::reset_world(world_);
    meshes_.reset();
    // Forgetting the order and what it was sorted for keeps entries of the old world from being
    // used as indices into the new one.
    order_.order.clear();
    order_.sorted_for.reset();
}

// A slab is known by its place in slabs_, so they are only added at the end. On failure the list
// is unchanged and the caller gets false.
bool BlockRenderer::create_slab(std::uint32_t vertices) {
    // Only the ranges of uploaded meshes are drawn, each written first.
    // Meshes fill it over many frames, into pages faulted in before them.
    auto buffer =
        device_.create_buffer({"bölüm ağları", std::uint64_t{vertices} * sizeof(SectionVertex),
                               BufferUsage::Vertex | BufferUsage::CopyDst, false, true});
    if (!buffer) {
        device_.report(buffer.error());
        return false;
    }
    slabs_.push_back(std::move(*buffer));
    return true;
}

// The start is counted in vertices and turned into bytes here. An unknown slab is skipped without
// a report.
void BlockRenderer::write_vertices(std::uint64_t slab, std::uint32_t start,
                                   std::span<const SectionVertex> vertices) {
    if (slab >= slabs_.size()) return;
    if (auto written = device_.queue().write_buffer(
            slabs_[slab], std::uint64_t{start} * sizeof(SectionVertex), std::as_bytes(vertices));
        !written)
        device_.report(written.error());
}

void BlockRenderer::touch_ahead(std::uint64_t slab, std::uint32_t start, std::uint32_t count) {
    if (slab < slabs_.size())
        slabs_[slab].touch_ahead(std::uint64_t{start} * sizeof(SectionVertex),
                                 std::uint64_t{count} * sizeof(SectionVertex));
}

// Grows to the next power of two, so 5000 quads make room for 8192. The pattern is the same for
// all sections and only its length matters.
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
    quad_indices_ = std::move(*buffer);
    quad_capacity_ = static_cast<std::uint32_t>(capacity);
}

// Binds what all sections share and says whether there is anything to draw. The pipeline and slot
// 0 are left to draw_section_layer, which changes them as needed.
bool BlockRenderer::bind_section_state(gpu::RenderPass& pass) {
    if (order_.visible.empty()) return false;
    pass.set_bind_group(0, block_group_);
    pass.set_index_buffer(quad_indices_, gpu::IndexFormat::Uint32);
    pass.set_vertex_buffer(1, origins_);
    return true;
}

// Draws one layer of one section, leaving out buckets of faces turned away from the camera where
// the layer has them. The bound state is carried from section to section to avoid setting the same
// pipeline or slab again, so it must start fresh whenever other code has used the pass.
void BlockRenderer::draw_section_layer(gpu::RenderPass& pass, std::size_t layer,
                                       const VisibleSection& s, BoundSectionState& bound,
                                       FrameDrawStats& stats) {
    const auto draw = [&](std::uint64_t first, std::uint32_t quads) {
        // A run longer than the index pattern cannot be drawn, which happens when
        // ensure_quad_indices could not grow it.
        if (quads == 0 || s.slab >= slabs_.size() || quads > quad_capacity_) return;
        // The shared pattern starts at vertex 0, so the base vertex shifts it to the mesh: a start
        // of 1000 and a first quad of 10 give 1040, and the quad uses vertices 1040 to 1043.
        const std::uint64_t base = std::uint64_t{s.start} + 4 * first;
        // The draw call takes a signed 32-bit base, and the cast below must not wrap.
        if (base > std::numeric_limits<std::int32_t>::max()) return;
        if (bound.layer != layer) {
            pass.set_pipeline(block_pipelines_[layer]);
            bound.layer = layer;
        }
        if (s.slab != bound.slab) {
            pass.set_vertex_buffer(0, slabs_[s.slab]);
            bound.slab = s.slab;
        }
        // The first instance picks this section's entry in the buffer of origins.
        pass.draw_indexed(quads * 6, 1, 0, static_cast<std::int32_t>(base), s.instance);
        ++stats.draw_calls;
        stats.quads += quads;
    };
    std::uint64_t first = 0;
    // A mesh keeps its layers one after another: with 100, 20 and 5 quads, layer 2 starts at quad
    // 120.
    for (std::size_t l = 0; l < layer; ++l) first += s.quads[l];
    if (layer >= bucketed_layers) return draw(first, s.quads[layer]);
    const BucketCounts& buckets = s.buckets[layer];
    std::uint64_t bucketed = 0;
    for (const std::uint32_t n : buckets) bucketed += n;
    // A mesh without buckets draws its layer whole.
    if (bucketed != s.quads[layer]) return draw(first, s.quads[layer]);
    // Neighbouring buckets that are drawn (or empty) go in one draw.
    std::uint32_t run = 0;
    for (std::size_t b = 0; b < face_buckets; ++b) {
        // A set bit in facing means the bucket is to be drawn. Empty buckets add nothing and do
        // not break a run.
        if ((s.facing >> b & 1) != 0 || buckets[b] == 0) {
            run += buckets[b];
            continue;
        }
        // A hidden bucket ends the run. With buckets of 10, 4 and 6 and the middle one hidden, 10
        // quads are drawn from quad 0, then first becomes 14 and the last 6 follow from there.
        draw(first, run);
        first += run + buckets[b];
        run = 0;
    }
    // Draws the run still open after the last bucket; if it is empty, the lambda ignores it.
    draw(first, run);
}

// Sorts the translucent quads of visible sections again when draw_origin gives a new value for the
// eye, and writes them over the old ones. Between such changes the earlier order is kept, so small
// movements cost no sorting.
void BlockRenderer::order_translucent(const calyra_core::Vec3& eye) {
    const calyra_core::Vec3 block = draw_origin(eye);
    std::vector<SectionMeshEntry>& entries = meshes_.entries();
    for (const VisibleSection& v : order_.visible) {
        if (v.quads[2] == 0 || v.entry >= entries.size()) continue;
        SectionMeshEntry& e = entries[v.entry];
        if (e.translucent.empty() || (e.sorted_for && *e.sorted_for == block)) continue;
        // The eye relative to the section: at x = 100 in section 6 it is 100 - 96 = 4. Subtracting
        // in double before narrowing keeps the precision far from the world's origin.
        const std::array<float, 3> local{static_cast<float>(eye.x - 16.0 * e.position.x),
                                         static_cast<float>(eye.y - 16.0 * e.position.y),
                                         static_cast<float>(eye.z - 16.0 * e.position.z)};
        order_quads_back_to_front(e.translucent, local, quad_order_, ordered_);
        // The translucent quads lie behind the other two layers, four vertices each, which is the
        // place draw_section_layer reads them from.
        write_vertices(e.slab, e.start + 4 * (e.quads[0] + e.quads[1]), ordered_);
        e.sorted_for = block;
    }
}

// Records the frame into the caller's encoder and leaves the submit to the caller. Queue writes
// take effect before commands submitted after them, so two calls recorded for one submit would
// both see the second one's camera and origins.
FrameDrawStats BlockRenderer::world_pass(gpu::CommandEncoder& encoder,
                                         const gpu::TextureView& target, const FrameView& view,
                                         WorldPassOverlay* overlay) {
    const FrameCamera& camera = view.camera;
    const SectionPos eye_section =
        camera_section(camera.position.x, camera.position.y, camera.position.z);
    // These steps build on each other: the order of sections and their visibility feed the
    // culling, and the sorting of translucent quads walks the visible list that culling leaves.
    order_sections(order_, meshes_, eye_section);
    visibility_.update(world_, eye_section, view_distance);
    cull_sections(order_, meshes_.entries(), camera, view_distance, &visibility_);
    order_translucent(camera.position);

    gpu::Queue& queue = device_.queue();
    const auto globals = globals_bytes(frame_view_projection(camera), srgb_);
    if (auto w = queue.write_buffer(camera_, 0, globals); !w) device_.report(w.error());

    const auto m = static_cast<std::uint32_t>(order_.origins.size());
    if (m > origin_capacity_) {
        std::uint64_t capacity = 1;
        while (capacity < m) capacity <<= 1;
        auto grown = device_.create_buffer(
            {"bölüm yerleri", capacity * 12, BufferUsage::Vertex | BufferUsage::CopyDst});
        if (grown) {
            // Nothing is copied from the old buffer, since all origins are written below.
            origins_ = std::move(*grown);
            origin_capacity_ = static_cast<std::uint32_t>(capacity);
        } else {
            device_.report(grown.error());
            // Without room for every origin only the nearest are drawn.
            order_.visible.resize(origin_capacity_);
            order_.origins.resize(origin_capacity_);
        }
    }
    if (!order_.origins.empty())
        if (auto w = queue.write_buffer(origins_, 0, std::as_bytes(std::span(order_.origins))); !w)
            device_.report(w.error());

    FrameDrawStats stats;
    stats.sections = static_cast<std::uint32_t>(meshes_.entries().size());
    stats.visible_sections = static_cast<std::uint32_t>(order_.visible.size());

    // The descriptors are kept between frames, and the target may be another one this time, so its
    // view is set on each call.
    world_descriptor_.color_attachments[0].view = &target;
    world_descriptor_.depth_stencil_attachment->view = &depth_view_;
    {
        gpu::RenderPass pass = encoder.begin_render_pass(world_descriptor_);
        if (bind_section_state(pass)) {
            // Nearest section first, its cutout right after its opaque
            // quads: the leaves in front then hide the ground behind them
            // from the depth test before it is shaded. Within a section the
            // cutout still draws over coplanar opaque faces.
            BoundSectionState bound;
            for (const VisibleSection& s : order_.visible) {
                draw_section_layer(pass, 0, s, bound, stats);
                draw_section_layer(pass, 1, s, bound, stats);
            }
        }
        // Objects come before the translucent layer, so that water or glass in front of them is
        // blended over them.
        if (overlay != nullptr) stats.draw_calls += overlay->record_objects(pass);
        // The overlay may have set its own pipeline and buffers in this pass. The shared state is
        // therefore bound again and the record of bound things starts empty.
        if (bind_section_state(pass)) {
            BoundSectionState bound;
            // The visible list runs from near to far; blending needs the farthest first, so it is
            // walked backwards.
            std::for_each(
                order_.visible.rbegin(), order_.visible.rend(),
                [&](const VisibleSection& s) { draw_section_layer(pass, 2, s, bound, stats); });
        }
        stats.draw_calls += draw_particles(pass, false, 0, opaque_particles_) ? 1 : 0;
        // The translucent instances follow the opaque ones in the buffer, so they start at the
        // opaque count.
        stats.draw_calls +=
            draw_particles(pass, true, opaque_particles_, translucent_particles_) ? 1 : 0;
        if (overlay != nullptr) stats.draw_calls += overlay->record_in_world(pass);
    }
    // A separate pass, because depth can only be cleared when a pass begins.
    if (overlay != nullptr && overlay->has_arm()) {
        arm_descriptor_.color_attachments[0].view = &target;
        arm_descriptor_.depth_stencil_attachment->view = &depth_view_;
        gpu::RenderPass pass = encoder.begin_render_pass(arm_descriptor_);
        stats.draw_calls += overlay->record_arm(pass);
    }
    // Comes last, so it covers the world and the arm alike.
    if (view.f5_lock) {
        // The region counts only when its bind group exists; otherwise the parameters, group and
        // vertex count below all take the plain curtain.
        const std::optional<LockTextRegion> text =
            lock_text_group_ ? lock_text_ : std::optional<LockTextRegion>{};
        const auto params = lock_screen_params(text, camera.aspect, srgb_);
        if (auto written = queue.write_buffer(lock_uniforms_, 0, std::as_bytes(std::span(params)));
            !written)
            device_.report(written.error());
        lock_descriptor_.color_attachments[0].view = &target;
        gpu::RenderPass pass = encoder.begin_render_pass(lock_descriptor_);
        pass.set_pipeline(lock_pipeline_);
        pass.set_bind_group(0, text ? *lock_text_group_ : lock_group_);
        // The text adds six vertices, a second rectangle, to the six of the curtain.
        pass.draw(text ? 12 : 6);
        ++stats.draw_calls;
    }
    return stats;
}

BlockRenderer::~BlockRenderer() = default;

}  // namespace client::render
