#include "client/gui/gui_gpu.hpp"

#include "client/gui/glyph_coverage.hpp"
#include "client/gui/hud_math.hpp"
#include "client/gui/texts.hpp"
#include "client/resources/png.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace client::gui {

namespace gpu_api = platform::gpu;
using gpu_api::BlendFactor;
using gpu_api::BlendState;

const std::array<std::string_view, gui_pipeline_count> gui_pipeline_ids{
    "pipeline/gui_text",
    "pipeline/gui_text_grayscale",
    "pipeline/gui",
    "pipeline/gui_invert",
    "pipeline/gui_text_highlight",
    "pipeline/gui_textured",
    "pipeline/gui_textured_premultiplied_alpha",
    "pipeline/crosshair",
};

namespace {

std::optional<BlendState> blend_of(GuiBlend mode) {
    switch (mode) {
        case GuiBlend::None:
            return std::nullopt;
        case GuiBlend::Translucent:
            return BlendState{{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
                              {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}};
        case GuiBlend::Premultiplied:
            return BlendState{{BlendFactor::One, BlendFactor::OneMinusSrcAlpha},
                              {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}};
        case GuiBlend::Additive:
            return BlendState{{BlendFactor::One, BlendFactor::One},
                              {BlendFactor::One, BlendFactor::One}};
        case GuiBlend::Invert:
            return BlendState{{BlendFactor::OneMinusDst, BlendFactor::OneMinusSrc},
                              {BlendFactor::One, BlendFactor::Zero}};
    }
    return std::nullopt;
}

template <class T, std::size_t N>
std::span<const std::byte> bytes_of(const std::array<T, N>& a) {
    return std::as_bytes(std::span(a));
}

gpu_api::SamplerDescriptor sampler(std::string label, gpu_api::AddressMode mode) {
    gpu_api::SamplerDescriptor d;
    d.label = std::move(label);
    d.address_mode_u = d.address_mode_v = d.address_mode_w = mode;
    return d;
}

}  // namespace

std::array<float, 40> dynamic_transforms_block() {
    std::array<float, 40> b{};
    b[0] = b[5] = b[10] = b[15] = 1;  // model-view: identity moved to z = -11000
    b[14] = -11000;
    b[16] = b[17] = b[18] = b[19] = 1;  // colour multiplier
    b[24] = b[29] = b[34] = b[39] = 1;  // texture matrix
    return b;
}

std::array<float, 16> projection_block(std::uint32_t width, std::uint32_t height,
                                       std::uint32_t scale) {
    const float s = static_cast<float>(std::max(scale, 1u));
    const float w = static_cast<float>(width) / s, h = static_cast<float>(height) / s;
    std::array<float, 16> m{};
    m[0] = 2 / w;
    m[5] = -2 / h;
    m[12] = -1;
    m[13] = 1;
    m[14] = 0.5f;
    m[15] = 1;
    return m;
}

std::array<std::uint32_t, 16> globals_block(std::uint32_t width, std::uint32_t height,
                                            float game_time) {
    std::array<std::uint32_t, 16> b{};
    auto put = [&](std::size_t i, float v) { std::memcpy(&b[i], &v, 4); };
    put(8, static_cast<float>(width));
    put(9, static_cast<float>(height));
    put(10, 0.75f);
    put(11, game_time);
    b[12] = 5;
    return b;
}

GuiGpu::GuiGpu(GuiGpu&&) noexcept = default;
GuiGpu& GuiGpu::operator=(GuiGpu&&) noexcept = default;
GuiGpu::~GuiGpu() = default;

tl::expected<GuiGpu, GuiError> GuiGpu::create(const gpu_api::Device& device,
                                              gpu_api::TextureFormat surface_format,
                                              GuiShaderSource& shaders) {
    GuiGpu g;
    gpu_api::BindGroupLayoutDescriptor uniforms{"arayüz uniformları", {}};
    for (std::uint32_t i = 0; i < 5; ++i)
        uniforms.entries.push_back({i,
                                    gpu_api::ShaderStage::Vertex | gpu_api::ShaderStage::Fragment,
                                    gpu_api::BufferBindingLayout{}});
    g.uniform_layout_ = TRY(gpu(device.create_bind_group_layout(uniforms)));
    g.texture_layout_ = TRY(gpu(device.create_bind_group_layout(
        {"arayüz dokusu",
         {{0, gpu_api::ShaderStage::Fragment, gpu_api::TextureBindingLayout{}},
          {1, gpu_api::ShaderStage::Fragment, gpu_api::SamplerBindingLayout{}}}})));
    const auto uniform = gpu_api::BufferUsage::Uniform | gpu_api::BufferUsage::CopyDst;
    g.transforms_ = TRY(gpu(device.create_buffer({"DynamicTransforms", 160, uniform})));
    g.projection_ = TRY(gpu(device.create_buffer({"Projection", 64, uniform})));
    g.globals_ = TRY(gpu(device.create_buffer({"Globals", 64, uniform})));
    g.unused_ = TRY(gpu(device.create_buffer({"kullanılmayan blok", 256, uniform})));
    g.uniforms_ = TRY(gpu(device.create_bind_group({"arayüz uniformları",
                                                    &g.uniform_layout_,
                                                    {{0, gpu_api::BufferBinding{&g.transforms_}},
                                                     {1, gpu_api::BufferBinding{&g.projection_}},
                                                     {2, gpu_api::BufferBinding{&g.globals_}},
                                                     {3, gpu_api::BufferBinding{&g.unused_}},
                                                     {4, gpu_api::BufferBinding{&g.unused_}}}})));
    g.clamp_sampler_ = TRY(
        gpu(device.create_sampler(sampler("arayüz (kenar)", gpu_api::AddressMode::ClampToEdge))));
    g.repeat_sampler_ =
        TRY(gpu(device.create_sampler(sampler("arayüz (tekrar)", gpu_api::AddressMode::Repeat))));

    TRY(g.build_pipelines(device, surface_format, shaders));
    g.pass_.label = "arayüz";
    g.pass_.color_attachments = {{nullptr, gpu_api::LoadOp::Load, {}, gpu_api::StoreOp::Store}};
    return g;
}

tl::expected<void, GuiError> GuiGpu::build_pipelines(const gpu_api::Device& device,
                                                     gpu_api::TextureFormat surface_format,
                                                     GuiShaderSource& shaders) {
    std::array<std::optional<Pipeline>, gui_pipeline_count> made;
    bool from_resources = false;
    for (std::size_t index = 0; index < gui_pipeline_count; ++index) {
        const std::string_view id = gui_pipeline_ids[index];
        const std::optional<GuiPipelineDefinition> def = shaders.definition(id);
        if (!def) return tl::unexpected(texts::no_pipeline_definition(id));
        const GuiShaderStages stages = TRY(shaders.compile(device, id));
        from_resources = from_resources || stages.from_resources;
        const std::optional<gpu_api::VertexBufferLayout> format =
            shaders.vertex_format(def->vertex_format);
        if (!format) return tl::unexpected(texts::no_vertex_format(def->vertex_format));
        gpu_api::PipelineLayoutDescriptor layout{std::string(id), {&uniform_layout_}};
        if (def->textured) layout.bind_group_layouts.push_back(&texture_layout_);
        const gpu_api::PipelineLayout pipeline_layout =
            TRY(gpu(device.create_pipeline_layout(layout)));
        gpu_api::RenderPipelineDescriptor d;
        d.label = std::string(id);
        d.layout = &pipeline_layout;
        gpu_api::VertexBufferLayout buffer = *format;
        buffer.step_mode = gpu_api::VertexStepMode::Vertex;
        d.vertex = {&stages.vertex, "main", {buffer}};
        d.primitive.topology = gpu_api::PrimitiveTopology::TriangleList;
        d.primitive.cull_mode = def->cull ? gpu_api::CullMode::Back : gpu_api::CullMode::None;
        d.fragment = gpu_api::FragmentState{
            &stages.fragment,
            "main",
            {{surface_format, blend_of(def->blend), gpu_api::ColorWrites::All}}};
        made[index] = Pipeline{TRY(gpu(device.create_render_pipeline(d))), def->textured};
    }
    pipelines_ = std::move(made);
    resource_shaders_ = from_resources;
    draw_cache_.reset();
    return {};
}

tl::expected<void, GuiError> GuiGpu::replace_pipelines(const gpu_api::Device& device,
                                                       gpu_api::TextureFormat surface_format,
                                                       GuiShaderSource& shaders) {
    return build_pipelines(device, surface_format, shaders);
}

tl::expected<const GuiTexture*, GuiError> GuiGpu::ensure_texture(const gpu_api::Device& device,
                                                                 const TextureKey& key,
                                                                 std::uint32_t width,
                                                                 std::uint32_t height) {
    auto it = std::find_if(textures_.begin(), textures_.end(),
                           [&](const KeyedTexture& t) { return t.key == key; });
    if (it != textures_.end() && it->texture.width == width && it->texture.height == height)
        return &it->texture;
    GuiTexture t;
    t.texture = TRY(gpu(device.create_texture(
        {"arayüz dokusu",
         {std::max(width, 1u), std::max(height, 1u), 1},
         1,
         gpu_api::TextureFormat::Rgba8Unorm,
         gpu_api::TextureUsage::CopyDst | gpu_api::TextureUsage::TextureBinding})));
    t.view = TRY(gpu(t.texture.create_view()));
    const bool clamp =
        key.kind() == TextureKey::Kind::FontPage || key.kind() == TextureKey::Kind::GuiPage;
    t.group = TRY(gpu(device.create_bind_group(
        {"arayüz dokusu",
         &texture_layout_,
         {{0, &t.view}, {1, clamp ? &clamp_sampler_ : &repeat_sampler_}}})));
    t.width = width;
    t.height = height;
    t.generation = next_generation_++;
    draw_cache_.reset();  // commands hold the old bind group
    if (it != textures_.end()) {
        it->texture = std::move(t);
        return &it->texture;
    }
    textures_.push_back({key, std::move(t)});
    return &textures_.back().texture;
}

const GuiTexture* GuiGpu::find_texture(const TextureKey& key) const {
    for (const KeyedTexture& t : textures_)
        if (t.key == key) return &t.texture;
    return nullptr;
}

tl::expected<bool, GuiError> GuiGpu::write_rows(gpu_api::Queue& queue, const GuiTexture& texture,
                                                gpu_api::Origin3d origin, std::uint32_t width,
                                                std::uint32_t height,
                                                std::span<const std::uint8_t> pixels,
                                                std::uint32_t& written,
                                                gpu_api::UploadAllowance* allowance) {
    if (width == 0 || height == 0) return true;
    gpu_api::TextureRows rows{origin, width, height, std::as_bytes(pixels), written};
    TRY(gpu(gpu_api::write_texture_rows(queue, texture.texture, rows, allowance)));
    if (rows.written != written) ++counters_.texture_writes;
    written = rows.written;
    return rows.done();
}

tl::expected<void, GuiError> GuiGpu::upload_glyph_pages(const gpu_api::Device& device,
                                                        gpu_api::Queue& queue,
                                                        std::vector<GlyphPageWrite>& writes,
                                                        gpu_api::UploadAllowance* allowance) {
    std::size_t done = 0;
    for (; done < writes.size(); ++done) {
        if (allowance != nullptr && !allowance->open()) break;
        GlyphPageWrite& w = writes[done];
        const GuiTexture* t = TRY(ensure_texture(device, TextureKey::font_page(w.page),
                                                 glyph_page_size, glyph_page_size));
        if (!TRY(write_rows(queue, *t, {w.x, w.y, 0}, w.width, w.height, w.pixels, w.written,
                            allowance)))
            break;
    }
    writes.erase(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(done));
    return {};
}

tl::expected<void, GuiError> GuiGpu::upload_textures(const gpu_api::Device& device,
                                                     gpu_api::Queue& queue,
                                                     std::vector<GuiTextureUpload>& uploads,
                                                     gpu_api::UploadAllowance* allowance) {
    const std::uint32_t side = device.limits().max_texture_dimension_2d;
    std::size_t done = 0;
    for (; done < uploads.size(); ++done) {
        if (allowance != nullptr && !allowance->open()) break;
        GuiTextureUpload& u = uploads[done];
        if (!u.number && (u.width > side || u.height > side)) {
            // No texture of that size can be made: it would end the frame.
            std::fprintf(stderr, "%s\n",
                         texts::gui_texture_beyond_device(u.name, u.width, u.height, side).c_str());
            std::fflush(stderr);
            resources::RgbaImage missing = resources::missing_texture_image();
            u.width = missing.width;
            u.height = missing.height;
            u.pixels = std::move(missing.pixels);
            u.written = 0;
        }
        const GuiTexture* t =
            u.number ? TRY(ensure_texture(device, TextureKey::gui_page(*u.number), gui_atlas_size,
                                          gui_atlas_size))
                     : TRY(ensure_texture(device, TextureKey::named(u.name), u.width, u.height));
        const gpu_api::Origin3d origin =
            u.number ? gpu_api::Origin3d{u.x, u.y, 0} : gpu_api::Origin3d{0, 0, 0};
        if (!TRY(write_rows(queue, *t, origin, u.width, u.height, u.pixels, u.written, allowance)))
            break;
        u.pixels = {};
    }
    uploads.erase(uploads.begin(), uploads.begin() + static_cast<std::ptrdiff_t>(done));
    return {};
}

tl::expected<void, GuiError> GuiGpu::register_texture(const gpu_api::Device& device,
                                                      const gpu_api::Texture& texture) {
    GuiTexture t;
    t.texture = texture;
    t.view = TRY(gpu(texture.create_view()));
    t.group = TRY(gpu(device.create_bind_group(
        {"arayüz dokusu", &texture_layout_, {{0, &t.view}, {1, &repeat_sampler_}}})));
    t.width = texture.descriptor().size.width;
    t.height = texture.descriptor().size.height;
    t.generation = next_generation_++;
    draw_cache_.reset();
    const TextureKey key = TextureKey::item_icons();
    for (KeyedTexture& existing : textures_) {
        if (existing.key == key) {
            existing.texture = std::move(t);
            return {};
        }
    }
    textures_.push_back({key, std::move(t)});
    return {};
}

std::uint64_t fit_batches(std::vector<GuiBatch>& batches, std::uint64_t limit) {
    std::uint64_t kept = 0;
    std::size_t n = 0;
    for (GuiBatch b : batches) {
        if (b.first_byte >= limit) continue;
        if (b.end_byte > limit) {
            const std::uint64_t quad_bytes =
                b.quad_count == 0 ? 0 : (b.end_byte - b.first_byte) / b.quad_count;
            const std::uint64_t quads = quad_bytes == 0 ? 0 : (limit - b.first_byte) / quad_bytes;
            if (quads == 0) continue;
            b.quad_count = static_cast<std::uint32_t>(quads);
            b.end_byte = b.first_byte + quads * quad_bytes;
        }
        kept = std::max(kept, b.end_byte);
        batches[n++] = std::move(b);
    }
    batches.resize(n);
    return kept;
}

tl::expected<void, GuiError> GuiGpu::upload_geometry(const gpu_api::Device& device,
                                                     gpu_api::Queue& queue,
                                                     const GuiGeometry& frame,
                                                     std::uint64_t generation) {
    batches_ = frame.batches;
    batch_generation_ = generation;
    vertex_bytes_ = frame.vertex_bytes.size();
    draw_cache_.reset();
    if (frame.vertex_bytes.empty()) return {};
    const std::uint64_t limit = std::min(max_gui_vertex_bytes, device.limits().max_buffer_size);
    if (vertex_bytes_ > limit) {
        if (!cut_warned_) {
            std::fputs(texts::gui_geometry_cut(vertex_bytes_, limit).c_str(), stderr);
            std::fflush(stderr);
            cut_warned_ = true;
        }
        vertex_bytes_ = fit_batches(batches_, limit);
        if (vertex_bytes_ == 0) return {};
    }
    const std::uint64_t wanted = std::min(next_power_of_two(vertex_bytes_), limit);
    if (!vertices_ || vertex_capacity_ < wanted) {
        vertices_ = TRY(gpu(
            device.create_buffer({"arayüz köşeleri", wanted,
                                  gpu_api::BufferUsage::Vertex | gpu_api::BufferUsage::CopyDst})));
        vertex_capacity_ = wanted;
    }
    std::uint32_t most = 0;
    for (const GuiBatch& b : batches_) most = std::max(most, b.quad_count);
    if (!batches_.empty() && index_capacity_ < most) {
        const std::uint64_t quads = std::min(next_power_of_two(most), limit / 24);
        const std::vector<std::uint32_t> indices =
            quad_indices({}, 0, static_cast<std::uint32_t>(quads), {});
        indices_ = TRY(gpu(
            device.create_buffer({"arayüz indeksleri", quads * 24,
                                  gpu_api::BufferUsage::Index | gpu_api::BufferUsage::CopyDst})));
        TRY(gpu(queue.write_buffer(*indices_, 0, std::as_bytes(std::span(indices)))));
        index_capacity_ = quads;
    }
    TRY(gpu(queue.write_buffer(*vertices_, 0,
                               std::as_bytes(std::span(frame.vertex_bytes).first(vertex_bytes_)))));
    ++counters_.geometry_uploads;
    return {};
}

void GuiGpu::rebuild_commands(GuiFrameInfo info) {
    commands_.clear();
    const std::int64_t width = info.width, height = info.height, scale = info.scale;
    for (const GuiBatch& b : batches_) {
        const auto index = static_cast<std::size_t>(b.pipeline);
        if (b.quad_count == 0 || index >= pipelines_.size() || !pipelines_[index]) continue;
        const Pipeline& p = *pipelines_[index];
        const gpu_api::BindGroup* group = nullptr;
        if (p.textured) {
            if (!b.texture.textured()) continue;
            const GuiTexture* t = find_texture(b.texture);
            if (t == nullptr) continue;
            group = &t->group;
        }
        GuiDrawCommand c{index,       group,        0,          0,           info.width,
                         info.height, b.first_byte, b.end_byte, b.quad_count};
        if (b.clip) {
            const std::int64_t left =
                std::clamp<std::int64_t>(std::int64_t{b.clip->x} * scale, 0, width);
            const std::int64_t top =
                std::clamp<std::int64_t>(std::int64_t{b.clip->y} * scale, 0, height);
            const std::int64_t right =
                std::min<std::int64_t>((std::int64_t{b.clip->x} + b.clip->width) * scale, width);
            const std::int64_t bottom =
                std::min<std::int64_t>((std::int64_t{b.clip->y} + b.clip->height) * scale, height);
            if (left >= right || top >= bottom) continue;
            c.scissor_x = static_cast<std::uint32_t>(left);
            c.scissor_y = static_cast<std::uint32_t>(top);
            c.scissor_width = static_cast<std::uint32_t>(right - left);
            c.scissor_height = static_cast<std::uint32_t>(bottom - top);
        }
        commands_.push_back(c);
    }
    draw_cache_ = DrawCache{batch_generation_, info.width, info.height, info.scale};
    ++counters_.command_builds;
}

tl::expected<void, GuiError> GuiGpu::draw(gpu_api::Queue& queue, gpu_api::CommandEncoder& encoder,
                                          const gpu_api::TextureView& target, GuiFrameInfo info) {
    if (batches_.empty() || vertex_bytes_ == 0 || info.width == 0 || info.height == 0) return {};
    if (!transforms_written_) {
        TRY(gpu(queue.write_buffer(transforms_, 0, bytes_of(dynamic_transforms_block()))));
        transforms_written_ = true;
        ++counters_.uniform_writes;
    }
    const std::array<std::uint32_t, 3> projection_key{info.width, info.height, info.scale};
    if (projection_cache_ != projection_key) {
        TRY(gpu(queue.write_buffer(
            projection_, 0, bytes_of(projection_block(info.width, info.height, info.scale)))));
        projection_cache_ = projection_key;
        ++counters_.uniform_writes;
    }
    const std::pair<std::array<std::uint32_t, 2>, float> globals_key{{info.width, info.height},
                                                                     info.game_time};
    if (globals_cache_ != globals_key) {
        TRY(gpu(queue.write_buffer(
            globals_, 0, bytes_of(globals_block(info.width, info.height, info.game_time)))));
        globals_cache_ = globals_key;
        ++counters_.uniform_writes;
    }
    if (!draw_cache_ || draw_cache_->generation != batch_generation_ ||
        draw_cache_->width != info.width || draw_cache_->height != info.height ||
        draw_cache_->scale != info.scale)
        rebuild_commands(info);
    if (!vertices_ || !indices_ || commands_.empty()) return {};
    pass_.color_attachments[0].view = &target;
    gpu_api::RenderPass pass = encoder.begin_render_pass(pass_);
    pass.set_bind_group(0, uniforms_);
    pass.set_index_buffer(*indices_, gpu_api::IndexFormat::Uint32);
    const GuiDrawCommand* previous = nullptr;
    for (const GuiDrawCommand& c : commands_) {
        if (c.texture != nullptr) pass.set_bind_group(1, *c.texture);
        pass.set_pipeline(pipelines_[c.pipeline]->pipeline);
        if (previous == nullptr || previous->scissor_x != c.scissor_x ||
            previous->scissor_y != c.scissor_y || previous->scissor_width != c.scissor_width ||
            previous->scissor_height != c.scissor_height)
            pass.set_scissor_rect(c.scissor_x, c.scissor_y, c.scissor_width, c.scissor_height);
        pass.set_vertex_buffer(0, *vertices_, c.first_byte);
        pass.draw_indexed(6 * c.quad_count, 1, 0, 0, 0);
        previous = &c;
    }
    pass.end();
    ++counters_.passes;
    return {};
}

}  // namespace client::gui
