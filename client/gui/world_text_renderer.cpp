/*
 * Draws world text quads on the GPU. Creation builds one pipeline per quad kind, the uniform
 * buffers and a white light map. Each frame, upload turns the quads into vertex bytes and a list
 * of draws, and record replays that list into a render pass, so upload has to come first. Bind
 * groups for textures are cached between uploads and referred to by index. The free functions at
 * the end gather name tags and text displays into one upload and turn a failed creation into a
 * warning.
 */
#include "client/gui/world_text_renderer.hpp"

#include "client/gui/hud_math.hpp"
#include "client/gui/rect_pipeline.hpp"
#include "client/gui/shaders.hpp"
#include "client/gui/texts.hpp"
#include "client/pack_shaders/compile.hpp"
#include "client/pack_shaders/pack_pipeline.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace client::gui {

WorldTextState::WorldTextState() = default;
WorldTextState::WorldTextState(WorldTextState&&) noexcept = default;
WorldTextState& WorldTextState::operator=(WorldTextState&&) noexcept = default;
WorldTextState::~WorldTextState() = default;

namespace gpu_api = platform::gpu;

// The position in this list is the numeric value of WorldQuadKind, which upload uses as the
// pipeline index. Reordering one without the other would draw quads with the wrong pipeline.
const std::array<std::string_view, 5> world_text_pipeline_ids{
    "pipeline/text_polygon_offset", "pipeline/text_see_through", "pipeline/text_background",
    "pipeline/text_background_see_through", "pipeline/text"};

namespace {

// Sizes in bytes by binding number. The first holds the 40 floats of dynamic_transforms (160
// bytes), the second the camera's 4 × 4 matrix (64 bytes).
constexpr std::array<std::uint64_t, shaders::uniform_block_count> uniform_sizes{160, 64, 64, 256,
                                                                                256};
constexpr std::uint32_t light_map_slot = 2;
constexpr std::int16_t full_bright = 240;

void put(std::vector<std::byte>& out, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::byte*>(data);
    out.insert(out.end(), p, p + n);
}

// The block is 16 floats of model-view, 4 of colour, 4 for the model offset with its padding, and
// 16 of texture matrix. The last therefore starts at 24, and its diagonal is 24, 29, 34 and 39.
std::array<float, 40> dynamic_transforms() {
    std::array<float, 40> b{};
    b[0] = b[5] = b[10] = b[15] = 1;    // model-view
    b[16] = b[17] = b[18] = b[19] = 1;  // colour modulator
    b[24] = b[29] = b[34] = b[39] = 1;  // texture matrix; the model offset stays 0
    return b;
}

// Elements are packed without gaps, as append_world_vertices writes them, so the stride is the
// plain sum of their sizes.
std::uint64_t stride_of(std::span<const shaders::VertexFormatElement> format) {
    std::uint64_t n = 0;
    for (const auto& e : format) n += e.size;
    return n;
}

}  // namespace

// Appends four vertices with their elements in the order of the format. The format must be the one
// the pipeline's layout was built from, or the shader would read the wrong bytes.
void append_world_vertices(const WorldQuad& quad,
                           std::span<const shaders::VertexFormatElement> format,
                           std::vector<std::byte>& out) {
    const std::uint32_t c = quad.colour;
    // The colour is packed with alpha on top, while the vertex wants red first: 0x80FF4020 becomes
    // the bytes FF 40 20 80.
    const std::array<std::uint8_t, 4> rgba{
        static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
        static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)};
    for (const QuadVertex& v : quad.corners) {
        for (const shaders::VertexFormatElement& e : format) {
            if (e.name == "Position") {
                const float p[3] = {v.x, v.y, v.z};
                put(out, p, sizeof p);
            } else if (e.name == "Color") {
                put(out, rgba.data(), rgba.size());
            } else if (e.name == "UV0") {
                const float uv[2] = {v.u, v.v};
                put(out, uv, sizeof uv);
            } else if (e.name == "UV2") {
                const std::int16_t light[2] = {full_bright, full_bright};
                put(out, light, sizeof light);
            } else {
                // An element the quad has no data for is filled with zeros, so the elements after
                // it keep their offsets.
                out.insert(out.end(), e.size, std::byte{0});
            }
        }
    }
}

// Tells whether a draw stays within the pipelines and the vertex bytes. The range's order is
// tested before the subtraction, which would wrap otherwise, and the quad count is widened to 64
// bits before multiplying. With quads of 96 bytes, a draw of 3 needs a range of at least 288.
bool world_text_draw_fits(const WorldTextDraw& draw, std::uint64_t vertex_bytes,
                          std::size_t pipeline_count, std::uint64_t quad_bytes) {
    if (draw.pipeline >= pipeline_count) return false;
    if (draw.first_byte > draw.end_byte || draw.end_byte > vertex_bytes) return false;
    return draw.end_byte - draw.first_byte >= std::uint64_t{draw.quad_count} * quad_bytes;
}

WorldTextRenderer::WorldTextRenderer(WorldTextRenderer&&) noexcept = default;
WorldTextRenderer& WorldTextRenderer::operator=(WorldTextRenderer&&) noexcept = default;
WorldTextRenderer::~WorldTextRenderer() = default;

// The first step that fails ends the creation with its error, and the parts made so far are
// released with the local renderer.
tl::expected<WorldTextRenderer, GuiError> WorldTextRenderer::create(
    gpu_api::Device& device, gpu_api::Queue& queue, gpu_api::TextureFormat colour_format,
    std::optional<gpu_api::TextureFormat> depth_format, const shaders::ResourceReader& pack,
    std::FILE* warnings) {
    WorldTextRenderer r;
    r.layouts_ = TRY(shaders::PackBindGroupLayouts::create(device));
    const auto usage = gpu_api::BufferUsage::Uniform | gpu_api::BufferUsage::CopyDst;
    for (std::uint64_t size : uniform_sizes) {
        auto buffer = device.create_buffer({"dünya yazısı", size, usage});
        if (!buffer) {
            // An empty list means that the first buffer failed, the one for the dynamic
            // transforms, which has a message of its own. Later failures carry the GPU's error.
            if (r.uniform_buffers_.empty()) return tl::unexpected(texts::no_dynamic_transforms());
            return tl::unexpected(gpu_error(buffer.error()));
        }
        r.uniform_buffers_.push_back(std::move(*buffer));
    }
    // This block is constant and written once here; the camera's buffer is rewritten by each
    // upload.
    const auto block = dynamic_transforms();
    TRY(gpu(queue.write_buffer(r.uniform_buffers_[0], 0, std::as_bytes(std::span(block)))));
    gpu_api::BindGroupDescriptor uniforms{"dünya yazısı uniformları", &r.layouts_.uniforms, {}};
    // The entries point into uniform_buffers_, so the vector has to be complete before this loop:
    // growing it afterwards would leave the pointers dangling.
    for (std::uint32_t b = 0; b < r.uniform_buffers_.size(); ++b)
        uniforms.entries.push_back({b, gpu_api::BufferBinding{&r.uniform_buffers_[b]}});
    r.uniforms_ = TRY(gpu(device.create_bind_group(uniforms)));

    const shaders::PipelineTarget target{colour_format, depth_format};
    // Pipelines are appended in the order of the ids, which keeps their index equal to the quad
    // kind. One failing pipeline fails the whole renderer.
    for (std::string_view id : world_text_pipeline_ids) {
        const auto info = shaders::pipeline_shader_info(id);
        if (!info) return tl::unexpected(texts::no_pipeline_definition(id));
        const auto format = shaders::vertex_format_by_name(info->vertex_format);
        if (!format) return tl::unexpected(texts::no_vertex_format(info->vertex_format));
        const shaders::VertexLayout layout = shaders::vertex_format_elements(*format);
        // A format with UV0 gets the textured built-in shaders, one without it the plain colour
        // ones.
        const bool textured = std::any_of(format->begin(), format->end(),
                                          [](const auto& e) { return e.name == "UV0"; });
        namespace code = client_gui_shaders;
        const shaders::BuiltinStages builtin =
            textured ? shaders::BuiltinStages{code::gui_textured_vert, code::gui_textured_frag}
                     : shaders::BuiltinStages{code::gui_colour_vert, code::gui_colour_frag};
        shaders::PipelineShaders chosen =
            TRY(shaders::pipeline_shaders_or_builtin(device, id, pack, builtin, warnings));
        const shaders::PackShaderModules& modules = chosen.modules;
        gpu_api::RenderPipeline pipeline = TRY(
            shaders::create_pack_render_pipeline(device, id, *info, layout, modules.vertex_module,
                                                 modules.fragment_module, r.layouts_, target));
        // Stays true once any of the pipelines takes its shaders from the pack.
        r.resource_shaders_ = r.resource_shaders_ || chosen.from_pack;
        // The format and sampler count are kept because upload needs them to write vertices and
        // choose bind groups, and record to compute the stride.
        r.pipelines_.push_back({std::move(pipeline), *format, info->sampler_count});
    }

    // A light map of white texels gives full brightness wherever it is sampled. It also stands in
    // for a texture that cannot be found.
    const std::vector<std::uint8_t> white(16 * 16 * 4, 0xFF);
    r.light_map_ = TRY(gpu(device.create_texture_with_data(
        {"ışık haritası (tam aydınlık)",
         {16, 16, 1},
         1,
         gpu_api::TextureFormat::Rgba8Unorm,
         gpu_api::TextureUsage::TextureBinding | gpu_api::TextureUsage::CopyDst},
        std::as_bytes(std::span(white)))));
    r.light_map_view_ = TRY(gpu(r.light_map_.create_view()));
    r.light_sampler_ = TRY(gpu(device.create_sampler({"dünya yazısı"})));
    r.sampler_ = TRY(gpu(device.create_sampler({"dünya yazısı"})));
    return r;
}

// Replaces the previous list of draws and vertices. The order of the quads is the order of
// drawing, so the caller must have sorted them already.
tl::expected<void, GuiError> WorldTextRenderer::upload(gpu_api::Device& device,
                                                       gpu_api::Queue& queue,
                                                       std::span<const WorldQuad> quads,
                                                       const Mat4& camera, const GuiGpu* textures) {
    draws_.clear();
    bytes_.clear();
    TRY(gpu(queue.write_buffer(uniform_buffers_[1], 0, std::as_bytes(std::span(camera.m)))));

    std::optional<TextureKey> last_key;
    std::uint32_t most_quads = 0;
    for (const WorldQuad& q : quads) {
        const auto layer = static_cast<std::size_t>(q.kind);
        // A kind without a pipeline is left out rather than read past the end of the list.
        if (layer >= pipelines_.size()) continue;
        const Pipeline& p = pipelines_[layer];
        // Only neighbouring quads of the same pipeline and texture share a draw. Materials A A B A
        // make three draws, which is why the placer files quads by texture beforehand.
        if (draws_.empty() || draws_.back().pipeline != layer || !last_key ||
            !(*last_key == q.material)) {
            WorldTextDraw d;
            d.pipeline = static_cast<std::uint8_t>(layer);
            d.first_byte = d.end_byte = bytes_.size();
            // A pipeline without samplers leaves d.textures empty, and record then binds no
            // texture group for it.
            if (p.sampler_count > 0)
                d.textures = TRY(texture_group(device, p.sampler_count, q.material, textures));
            draws_.push_back(d);
            last_key = q.material;
        }
        append_world_vertices(q, p.format, bytes_);
        WorldTextDraw& d = draws_.back();
        // The end moves along with each quad, so a draw's byte range covers exactly the quads
        // counted in it.
        d.end_byte = bytes_.size();
        ++d.quad_count;
        most_quads = std::max(most_quads, d.quad_count);
    }
    vertex_size_ = bytes_.size();
    // With nothing to draw the buffers are kept for later, and the size of 0 makes record return
    // at once.
    if (vertex_size_ == 0) return {};
    if (!vertices_ || vertex_capacity_ < vertex_size_) {
        // Capacity grows to a power of two, so 5000 bytes get a buffer of 8192 and small increases
        // in later frames need no new one.
        vertex_capacity_ = next_power_of_two(vertex_size_);
        vertices_ = TRY(gpu(
            device.create_buffer({"dünya yazısı karesi", vertex_capacity_,
                                  gpu_api::BufferUsage::Vertex | gpu_api::BufferUsage::CopyDst})));
    }
    TRY(gpu(queue.write_buffer(*vertices_, 0, bytes_)));
    // All draws share one index list that starts at vertex 0, because record binds the vertex
    // buffer at each draw's first byte. The list therefore only has to cover the largest draw, not
    // the sum of them.
    if (!indices_ || index_quads_ < most_quads) {
        index_quads_ = next_power_of_two(most_quads);
        const std::vector<std::uint32_t> list =
            quad_indices({}, 0, static_cast<std::uint32_t>(index_quads_), {});
        indices_ = TRY(
            gpu(device.create_buffer_init("dünya yazısı indeksleri", gpu_api::BufferUsage::Index,
                                          std::as_bytes(std::span(list)))));
    }
    return {};
}

// Returns the index of the bind group for a texture and sampler count, making or renewing it when
// needed. An index stays valid when the vector grows, where a pointer would not, and groups are
// replaced in place so that indices already handed out keep their meaning.
tl::expected<std::size_t, GuiError> WorldTextRenderer::texture_group(gpu_api::Device& device,
                                                                     std::uint32_t samplers,
                                                                     const TextureKey& key,
                                                                     const GuiGpu* textures) {
    const GuiTexture* t = textures != nullptr ? textures->find_texture(key) : nullptr;
    // A replaced texture (a grown glyph page) has a new generation; a
    // missing one draws with the light map.
    const std::uint64_t generation = t != nullptr ? t->generation : 0;
    auto it =
        std::find_if(texture_groups_.begin(), texture_groups_.end(),
                     [&](const TextureGroup& g) { return g.samplers == samplers && g.key == key; });
    if (it != texture_groups_.end() && it->generation == generation)
        return static_cast<std::size_t>(it - texture_groups_.begin());

    const gpu_api::TextureView* view = t != nullptr ? &t->view : &light_map_view_;
    std::array<gpu_api::BindGroupEntry, 2 * shaders::sampler_slot_count> entries;
    // Each slot takes two bindings, the view at 2 × slot and the sampler right after it; three
    // samplers fill bindings 0 to 5. Slot 0 shows the quad's texture and the other slots the light
    // map.
    for (std::uint32_t slot = 0; slot < samplers; ++slot) {
        const bool light = slot == light_map_slot;
        entries[2 * slot] = {2 * slot, slot == 0 ? view : &light_map_view_};
        entries[2 * slot + 1] = {2 * slot + 1, light ? &light_sampler_ : &sampler_};
    }
    // The layout is chosen by the number of samplers, and only the entries filled above are passed
    // on. The number must not exceed sampler_slot_count, which sizes the array.
    gpu_api::BindGroup group = TRY(gpu(device.create_bind_group(
        "dünya yazısı", &layouts_.samplers[samplers], std::span(entries).first(2 * samplers))));
    if (it != texture_groups_.end()) {
        it->group = std::move(group);
        it->generation = generation;
        return static_cast<std::size_t>(it - texture_groups_.begin());
    }
    texture_groups_.push_back({samplers, key, generation, std::move(group)});
    return texture_groups_.size() - 1;
}

// Returns the number of draws recorded. It gives 0 while there is nothing uploaded, and a draw
// that fails the checks is skipped without stopping the rest.
std::uint32_t WorldTextRenderer::record(gpu_api::RenderPass& pass) const {
    if (!indices_ || !vertices_ || vertex_size_ == 0 || !uniforms_ || draws_.empty()) return 0;
    pass.set_bind_group(0, *uniforms_);
    pass.set_index_buffer(*indices_, gpu_api::IndexFormat::Uint32);
    std::uint32_t recorded = 0;
    for (const WorldTextDraw& d : draws_) {
        // An unknown pipeline gets a quad size of 0 here only to avoid indexing;
        // world_text_draw_fits then rejects the draw by its pipeline number.
        const std::uint64_t quad_bytes =
            d.pipeline < pipelines_.size() ? 4 * stride_of(pipelines_[d.pipeline].format) : 0;
        if (!world_text_draw_fits(d, vertex_size_, pipelines_.size(), quad_bytes) ||
            d.quad_count > index_quads_ || (d.textures && *d.textures >= texture_groups_.size()))
            continue;
        pass.set_pipeline(pipelines_[d.pipeline].pipeline);
        if (d.textures) pass.set_bind_group(1, texture_groups_[*d.textures].group);
        // Binding at the draw's first byte makes its first vertex number 0, which the shared index
        // list expects.
        pass.set_vertex_buffer(0, *vertices_, d.first_byte);
        // Six indices make the two triangles of a quad.
        pass.draw_indexed(6 * d.quad_count);
        ++recorded;
    }
    return recorded;
}

// A failure leaves the caller without a renderer instead of with an error. The reason is printed
// only when a warnings stream is given.
std::optional<WorldTextRenderer> create_world_text_renderer(
    gpu_api::Device& device, gpu_api::Queue& queue, gpu_api::TextureFormat colour_format,
    std::optional<gpu_api::TextureFormat> depth_format, const shaders::ResourceReader& pack,
    std::FILE* warnings) {
    auto made =
        WorldTextRenderer::create(device, queue, colour_format, depth_format, pack, warnings);
    if (made) return std::move(*made);
    if (warnings != nullptr) fmt::print(warnings, "{}\n", texts::world_text_fallback(made.error()));
    return std::nullopt;
}

void prepare_gui_frame(WorldTextState& world, const GuiFrameBuilder& frame,
                       const HudScoreboard& scoreboard, std::array<float, 4> rotation,
                       const std::optional<std::string>& local_player) {
    prepare_name_tags(world.name_tags, rotation, local_player, scoreboard_stamp(scoreboard),
                      frame.texture_stamp());
    world.displays.note_texture_stamp(frame.texture_stamp());
}

// Without a renderer nothing is recorded and the count is 0, so world text may be absent.
std::uint32_t record_gui_batch_draws(const WorldTextState& world, gpu_api::RenderPass& pass) {
    return world.renderer ? world.renderer->record(pass) : 0;
}

tl::expected<void, GuiError> prepare_world_text(WorldTextRenderer& renderer,
                                                gpu_api::Device& device, gpu_api::Queue& queue,
                                                NameTagState& tags, TextDisplayLayouts& displays,
                                                GuiTextState& text, TextureRegistry* registry,
                                                std::span<const TextDisplayRequest> requests,
                                                const Mat4& camera, const GuiGpu* textures) {
    // Name tags are appended before the text displays, and upload keeps that order, so the tags
    // are drawn first. The upload runs even without quads, which clears the draws of the frame
    // before.
    std::vector<WorldQuad> quads;
    name_tag_world_quads(tags, quads);
    displays.build(text, registry, requests, quads);
    return renderer.upload(device, queue, quads, camera, textures);
}

}  // namespace client::gui
