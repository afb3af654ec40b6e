/*
 * Turns a frame's entity draw records into instanced GPU draws. prepare() runs first: it bakes
 * models not seen before into shared vertex and index arrays, uploads them, then lays the sorted
 * records out as part matrices, instances and batches. draw() only replays those batches, once for
 * the cutout pass and once for the translucent one. Item textures reach a growing atlas through a
 * single pending write that may span several frames, so an item model is drawn only after its
 * textures have settled. Models and texture places are kept between frames, while batches,
 * instances and matrices are rebuilt by each prepare().
 */
#include "client/render/entities/entity_renderer.hpp"

#include "client/pack_shaders/gpu_result.hpp"
#include "client/render/entities/entity_texts.hpp"
#include "client/render/entities/shaders.hpp"
#include "platform/gpu/builder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace client::render {

namespace gpu = platform::gpu;

namespace {

// Side of the item atlas at creation, in texels, and also the floor for the largest side it may
// grow to.
constexpr std::uint32_t item_atlas_size = 2048;
constexpr std::uint64_t initial_bones = 1024;
constexpr std::uint64_t initial_instances = 256;

// Rounds up to a power of two: 0 and 1 give 1, 100 gives 128. Above 2^63 the shift wraps to 0,
// which ends the loop, and n itself is returned.
std::uint64_t next_power_of_two(std::uint64_t n) {
    std::uint64_t p = 1;
    while (p < n && p != 0) p <<= 1;
    return p == 0 ? n : p;
}

// Both lights are unit vectors, the second being the first with x and z negated. The fourth
// component only fills the vec4 slot in the uniform block.
constexpr std::array<float, 4> light0{0.16169041f, 0.80845207f, -0.56591642f, 0};
constexpr std::array<float, 4> light1{-0.16169041f, 0.80845207f, 0.56591642f, 0};

}  // namespace

// Surrounds the image with a one-texel border that repeats its edge, so sampling at a face's rim
// does not pick up the neighbour in the atlas. The image must be at least 1x1 and hold width *
// height * 4 bytes, since both the clamp and `w - 1` rely on it. `out` is reused, which keeps its
// allocation between textures.
void pad_item_texture(const resources::RgbaImage& in, resources::RgbaImage& out) {
    const std::uint32_t w = in.width, h = in.height;
    out.width = w + 2;
    out.height = h + 2;
    out.pixels.resize(std::size_t{out.width} * out.height * 4);
    for (std::uint32_t y = 0; y < out.height; ++y) {
        // The source row for each output row: with h = 16, rows 0 and 1 both read row 0, and rows
        // 16 and 17 both read row 15. The corners therefore repeat the corner texels.
        const std::uint32_t from = std::clamp<std::uint32_t>(y, 1, h) - 1;
        const std::uint8_t* row = &in.pixels[std::size_t{from} * w * 4];
        std::uint8_t* o = &out.pixels[std::size_t{y} * out.width * 4];
        std::copy_n(row, 4, o);
        std::copy_n(row, std::size_t{w} * 4, o + 4);
        std::copy_n(row + std::size_t{w - 1} * 4, 4, o + std::size_t{w + 1} * 4);
    }
}

// Only the fields that belong to the tag are compared, and the variant only for kinds that use it,
// so leftover values in the other fields cannot split one model into two.
bool ModelKey::operator==(const ModelKey& o) const {
    if (tag != o.tag) return false;
    switch (tag) {
        case 0:
            return kind == o.kind && (!kind_uses_variant(kind) || variant == o.variant);
        case 1:
            return state == o.state;
        default:
            return hash == o.hash && name == o.name;
    }
}

// Must agree with operator==: a variant that equality ignores is hashed as 0, or equal keys would
// land in different buckets. The added 0, 1 or 2 sets the three tags apart; kind 2 with a used
// variant 5 gives (512 + 5) * 3 = 1551. For items only the stored hash takes part, and equality
// compares the names when two hashes collide.
std::size_t ModelKeyHash::operator()(const ModelKey& k) const noexcept {
    switch (k.tag) {
        case 0:
            return (std::size_t{k.kind} << 8 | (kind_uses_variant(k.kind) ? k.variant : 0)) * 3;
        case 1:
            return std::size_t{k.state} * 3 + 1;
        default:
            return static_cast<std::size_t>(k.hash) * 3 + 2;
    }
}

// Picks the key fields by the record's source. For an item the name comes from the record's own
// model, so a key that is to be stored needs a name the renderer holds; bake_model() sees to that.
ModelKey model_key_of(const EntityDrawRecord& r) {
    ModelKey k;
    switch (r.source) {
        case EntityDrawRecord::BlockEntityModel:
            k.tag = 0;
            k.kind = r.model_key.kind;
            k.variant = r.model_key.variant;
            break;
        case EntityDrawRecord::PreparedModel:
            k.tag = 1;
            k.state = r.prepared_model;
            break;
        default:
            k.tag = 2;
            k.hash = r.item_model_hash;
            if (r.item_model) k.name = r.item_model->name;
            break;
    }
    return k;
}

EntityRenderer::EntityRenderer(EntityRenderer&&) noexcept = default;
EntityRenderer& EntityRenderer::operator=(EntityRenderer&&) noexcept = default;
EntityRenderer::~EntityRenderer() = default;

// The side and the packer are set before build(), because build() already places the missing
// texture in the item atlas.
tl::expected<EntityRenderer, RenderError> EntityRenderer::create(gpu::Device device,
                                                                 const EntityRendererInputs& in) {
    EntityRenderer r;
    r.device_ = std::move(device);
    r.item_side_ = item_atlas_size;
    r.item_packer_ = platform::ShelfPacker(item_atlas_size, item_atlas_size);
    if (auto built = r.build(in); !built)
        return tl::unexpected(
            render_error(RenderError::Invalid::Kind::EntityDrawing, built.error().display()));
    return r;
}

// Every failure here is the GPU layer's; it becomes the renderer's error
// once, in create().
gpu::Result<void> EntityRenderer::build(const EntityRendererInputs& in) {
    EntityRenderer& r = *this;
    gpu::Device& device = device_;
    r.srgb_ = gpu::is_srgb(in.surface_format);
    r.block_models_ = in.block_models;
    const gpu::Limits& limits = device.limits();
    r.buffer_limit_ = limits.max_buffer_size;
    // The caller's wish is capped by the device and then raised to the starting side: on a device
    // allowing 4096, a wish of 8192 gives 4096, while a wish of 1024 gives 2048.
    r.item_largest_side_ = std::max(
        item_atlas_size, std::min(in.item_atlas_largest_side, limits.max_texture_dimension_2d));
    // Counted in matrices, not bytes. All matrices of a frame are bound as one storage buffer, so
    // both the binding size and the buffer size bound it: 128 MiB of 64-byte matrices is
    // 2,097,152.
    r.bone_limit_ =
        std::min(limits.max_storage_buffer_binding_size, limits.max_buffer_size) / sizeof(Mat4);

    // The calls on the builder are not checked one by one; its failed() is asked once, before the
    // first object is put to use.
    gpu::ObjectBuilder make(device);
    make.shader(r.vertex_, "varlıklar", client_entity_shaders::entities_vert);
    make.shader(r.cutout_, "varlıklar", client_entity_shaders::entities_cutout_frag);
    make.shader(r.translucent_, "varlıklar", client_entity_shaders::entities_translucent_frag);

    // The entity atlas, or one white texel when there is none.
    const gpu::TextureUsage sampled = gpu::TextureUsage::TextureBinding;
    static const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    std::span<const std::uint8_t> atlas_pixels = white;
    gpu::Extent3d atlas_size{1, 1, 1};
    // The atlas is taken only if it fits the device and its byte count is exactly width * height *
    // 4. Otherwise the white texel stays, and the upload size matches the declared extent in both
    // cases.
    if (in.entity_atlas != nullptr && !in.entity_atlas->pixels.empty() &&
        in.entity_atlas->width <= limits.max_texture_dimension_2d &&
        in.entity_atlas->height <= limits.max_texture_dimension_2d &&
        in.entity_atlas->pixels.size() ==
            std::size_t{in.entity_atlas->width} * in.entity_atlas->height * 4) {
        atlas_pixels = in.entity_atlas->pixels;
        atlas_size = {in.entity_atlas->width, in.entity_atlas->height, 1};
    }
    make.texture_with_data(
        r.atlas_, {"varlık dokuları", atlas_size, 1, gpu::TextureFormat::Rgba8Unorm, sampled},
        std::as_bytes(atlas_pixels));
    make.view(r.atlas_view_, r.atlas_);
    make.sampler(r.nearest_, {"varlık dokuları"});
    // One 64-byte matrix and three vec4s of 16 bytes make 112; prepare() asserts the same size for
    // the block it writes.
    make.buffer(r.uniforms_, "varlıklar", 112,
                gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst);

    // Stand-ins for textures the caller does not have (yet).
    static const std::array<std::uint8_t, 8> white2{255, 255, 255, 255, 255, 255, 255, 255};
    // Two layers of one RGBA texel, 8 bytes in all, let a single texture serve both as a plain 2D
    // view for the block atlas and as an array view for the skins.
    make.texture_with_data(
        r.fallback_,
        {"varlık dokuları (boş)", {1, 1, 2}, 1, gpu::TextureFormat::Rgba8Unorm, sampled},
        std::as_bytes(std::span(white2)));
    make.view(r.fallback_view_, r.fallback_,
              {"", std::nullopt, gpu::TextureViewDimension::D2, 0, std::nullopt, 0, 1});
    make.view(r.fallback_array_view_, r.fallback_,
              {"", std::nullopt, gpu::TextureViewDimension::D2Array, 0, std::nullopt, 0, 2});
    // Each fallback has the view dimension its binding declares, so the bind group is complete
    // whichever inputs the caller leaves null.
    r.skins_view_ = in.skins != nullptr ? *in.skins : r.fallback_array_view_;
    r.block_view_ = in.block_atlas != nullptr ? *in.block_atlas : r.fallback_view_;
    r.block_sampler_ = in.block_sampler != nullptr ? *in.block_sampler : r.nearest_;

    using gpu::ShaderStage;
    const auto texture = [](gpu::TextureViewDimension d) {
        return gpu::TextureBindingLayout{gpu::TextureSampleType::Float, d, false};
    };
    // The numbers and kinds here must match the entries in rebuild_group() and the bindings the
    // shaders declare. The matrices at 6 are visible to the vertex stage only.
    const gpu::BindGroupLayoutEntry layout_entries[] = {
        {0, ShaderStage::Vertex | ShaderStage::Fragment, gpu::BufferBindingLayout{}},
        {1, ShaderStage::Fragment, texture(gpu::TextureViewDimension::D2)},
        {2, ShaderStage::Fragment, gpu::SamplerBindingLayout{}},
        {3, ShaderStage::Fragment, texture(gpu::TextureViewDimension::D2Array)},
        {4, ShaderStage::Fragment, texture(gpu::TextureViewDimension::D2)},
        {5, ShaderStage::Fragment, gpu::SamplerBindingLayout{}},
        {6, ShaderStage::Vertex, gpu::BufferBindingLayout{gpu::BufferBindingType::ReadOnlyStorage}},
        {7, ShaderStage::Fragment, texture(gpu::TextureViewDimension::D2)}};
    make.bind_group_layout(r.layout_, "varlıklar", layout_entries);
    const gpu::BindGroupLayout* const layouts[] = {&r.layout_};
    make.pipeline_layout(r.pipeline_layout_, "varlıklar", layouts);

    using F = gpu::VertexFormat;
    // Pass 0 is cutout: it writes depth and does not blend. Pass 1 is translucent: it blends and
    // tests depth without writing it, so one translucent surface does not hide another drawn after
    // it. The index is the same one that draw() takes.
    for (std::size_t pass = 0; pass < 2; ++pass) {
        gpu::RenderPipelineDescriptor d;
        d.label = "varlıklar";
        d.layout = &r.pipeline_layout_;
        // The strides and offsets mirror PartVertex and EntityGpuInstance byte for byte. A vertex
        // is 12 + 12 + 8 + 4 + 4 = 40 bytes, an instance three 32-bit integers and two vec4s, 12 +
        // 32 = 44. Changing either struct means changing this table and the shader inputs too.
        d.vertex = {&r.vertex_,
                    "main",
                    {{40,
                      gpu::VertexStepMode::Vertex,
                      {{F::Float32x3, 0, 0},
                       {F::Float32x3, 12, 1},
                       {F::Float32x2, 24, 2},
                       {F::Uint32, 32, 3},
                       {F::Unorm8x4, 36, 4}}},
                     {44,
                      gpu::VertexStepMode::Instance,
                      {{F::Uint32, 0, 5},
                       {F::Uint32, 4, 6},
                       {F::Uint32, 8, 7},
                       {F::Float32x4, 12, 8},
                       {F::Float32x4, 28, 9}}}}};
        d.primitive.topology = gpu::PrimitiveTopology::TriangleList;
        d.primitive.front_face = gpu::FrontFace::Ccw;
        // Both sides of a face are drawn, so the winding of the baked quads does not decide
        // whether they are visible.
        d.primitive.cull_mode = gpu::CullMode::None;
        // Larger depth values win, so the projection and the depth clear have to follow that
        // direction. Equal depth passes, which lets a coplanar surface drawn later show over an
        // earlier one.
        d.depth_stencil = gpu::DepthStencilState{
            gpu::TextureFormat::Depth32Float, pass == 0, gpu::CompareFunction::GreaterEqual, {}};
        std::optional<gpu::BlendState> blend;
        if (pass == 1) blend = gpu::BlendState::alpha_blending();
        d.fragment = gpu::FragmentState{pass == 0 ? &r.cutout_ : &r.translucent_,
                                        "main",
                                        {{in.surface_format, blend, gpu::ColorWrites::All}}};
        make.render_pipeline(r.pipelines_[pass], d);
    }

    // The pre-baked block-entity models, in their fixed order.
    if (in.block_entity_models != nullptr)
        for (const BlockEntityModelKey key : block_entity_model_keys) {
            const BakedPartModel* model =
                find_block_entity_model(*in.block_entity_models, key.kind, key.variant);
            if (model == nullptr) continue;
            // Indices stay relative to the model's own first vertex, and the base vertex shifts
            // them at draw time. After one model of 24 vertices and 36 indices, the next starts at
            // index 36 with base vertex 24.
            ModelRange range{static_cast<std::uint32_t>(r.index_data_.size()), 0,
                             static_cast<std::int32_t>(r.vertex_data_.size())};
            r.vertex_data_.insert(r.vertex_data_.end(), model->vertices.begin(),
                                  model->vertices.end());
            r.index_data_.insert(r.index_data_.end(), model->indices.begin(), model->indices.end());
            range.end = static_cast<std::uint32_t>(r.index_data_.size());
            ModelKey k;
            k.kind = key.kind;
            k.variant = key.variant;
            r.models_.emplace(k, range);
        }
    // At least 64 bytes, so that the buffers can be created even when no model was baked in
    // advance.
    r.vertex_capacity_ = std::max<std::uint64_t>(64, r.vertex_data_.size() * sizeof(PartVertex));
    r.index_capacity_ = std::max<std::uint64_t>(64, r.index_data_.size() * 4);
    const gpu::BufferUsage vertex_usage = gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst;
    const gpu::BufferUsage index_usage = gpu::BufferUsage::Index | gpu::BufferUsage::CopyDst;
    make.buffer(r.vertices_, "varlık modelleri", r.vertex_capacity_, vertex_usage);
    make.buffer(r.indices_, "varlık modelleri dizinleri", r.index_capacity_, index_usage);
    if (!r.vertex_data_.empty())
        make.write_buffer(r.vertices_, 0, std::as_bytes(std::span(r.vertex_data_)));
    if (!r.index_data_.empty())
        make.write_buffer(r.indices_, 0, std::as_bytes(std::span(r.index_data_)));

    // CopySrc is needed because growing copies this atlas into a larger one, and CopyDst because
    // textures are written into it piece by piece.
    make.texture(r.items_, {"eşya dokuları",
                            {item_atlas_size, item_atlas_size, 1},
                            1,
                            gpu::TextureFormat::Rgba8Unorm,
                            sampled | gpu::TextureUsage::CopySrc | gpu::TextureUsage::CopyDst});
    make.view(r.items_view_, r.items_);
    r.bone_capacity_ = initial_bones * sizeof(Mat4);
    make.buffer(r.bones_, "varlık parçaları", r.bone_capacity_,
                gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst);
    r.instance_capacity_ = initial_instances * sizeof(EntityGpuInstance);
    make.buffer(r.instances_, "varlık örnekleri", r.instance_capacity_, vertex_usage);
    if (make.failed()) return make.result();
    // A fresh atlas has room for it: only the write may fail. Without a
    // frame's allowance it is written whole.
    const auto missing = r.start_item_write({}, resources::missing_texture_image());
    // `uploads_` is not set during creation, so this one call writes every row. The record of
    // success is `last_error_` staying empty, since a failed write also ends the pending state.
    if (missing) r.continue_item_write();
    if (!missing || r.last_error_)
        return tl::unexpected(
            gpu::Error{gpu::ErrorKind::Validation, r.last_error_.value_or("eşya dokuları")});
    r.missing_item_texture_ = *missing;
    // Comes last, since every buffer, view and sampler the group names has to exist by now.
    if (!r.rebuild_group())
        return tl::unexpected(gpu::Error{gpu::ErrorKind::Validation, *r.last_error_});
    return {};
}

// Has to run again whenever `bones_` or `items_view_` is replaced, because a group keeps naming
// the objects it was made from. On failure the previous group stays in place. The vertex, index
// and instance buffers are bound directly in draw() and do not matter here.
bool EntityRenderer::rebuild_group() {
    const gpu::BindGroupEntry entries[] = {{0, gpu::BufferBinding{&uniforms_}},
                                           {1, &atlas_view_},
                                           {2, &nearest_},
                                           {3, &skins_view_},
                                           {4, &block_view_},
                                           {5, &block_sampler_},
                                           {6, gpu::BufferBinding{&bones_}},
                                           {7, &items_view_}};
    auto group = device_.create_bind_group("varlıklar", &layout_, entries);
    if (!group) {
        fail(group.error());
        return false;
    }
    group_ = std::move(*group);
    return true;
}

// Keeps the text for the current prepare() or build() and reports the error to the device. Callers
// also read `last_error_` to tell a GPU failure from a plain limit.
void EntityRenderer::fail(const gpu::Error& error) {
    last_error_ = error.display();
    device_.report(error);
}

// Makes room by replacing the buffer, without copying the old contents, so the caller must write
// everything again after the capacity changes. Sizes double up to the limit: 70,000 bytes over a
// capacity of 65,536 give 131,072, or 100,000 if that is the limit. Returning false with no error
// recorded means that the limit was too small; if creation fails, the old buffer and capacity are
// kept.
bool EntityRenderer::grow(gpu::Buffer& buffer, std::uint64_t& capacity, std::uint64_t bytes,
                          const char* label, gpu::BufferUsage usage, std::uint64_t limit) {
    if (bytes <= capacity) return true;
    const std::uint64_t grown =
        std::min(std::max<std::uint64_t>(64, next_power_of_two(bytes)), limit);
    if (grown < bytes) return false;
    auto made = device_.create_buffer({label, grown, usage});
    if (!made) {
        fail(made.error());
        return false;
    }
    buffer = std::move(*made);
    capacity = grown;
    return true;
}

// Reserves a place for the padded image, growing the atlas as long as it can, and leaves the
// writing to continue_item_write(). An earlier write must be finished first: there is one
// `item_write_`, and its rows point into `padded_`, which is overwritten here. A 16x16 image
// packed at (18, 0) takes 18x18 texels and returns {19, 1, 16, 16}. With no room it returns
// nullopt and starts nothing.
std::optional<std::array<float, 4>> EntityRenderer::start_item_write(
    std::string id, const resources::RgbaImage& image) {
    pad_item_texture(image, padded_);
    auto at = item_packer_.place(padded_.width, padded_.height);
    while (!at && grow_item_atlas()) at = item_packer_.place(padded_.width, padded_.height);
    if (!at) return std::nullopt;
    // The faces sample inside the border. Places stay in texels, so the
    // models baked before the atlas grows stay right after it.
    const std::array<float, 4> place{static_cast<float>(at->x + 1), static_cast<float>(at->y + 1),
                                     static_cast<float>(image.width),
                                     static_cast<float>(image.height)};
    item_write_ = ItemWrite{std::move(id), place,
                            gpu::TextureRows{{at->x, at->y, 0},
                                             padded_.width,
                                             padded_.height,
                                             std::as_bytes(std::span(padded_.pixels))}};
    return place;
}

// Doubles the side up to the largest allowed and copies the old atlas to the same top-left
// position, so places already handed out stay valid. False means that the atlas cannot be used at
// a larger side.
bool EntityRenderer::grow_item_atlas() {
    if (item_side_ >= item_largest_side_) return false;
    const std::uint32_t side = std::min(item_side_ * 2, item_largest_side_);
    // Not asked again after a failure: every later texture would fail alike.
    const auto give_up = [&](const gpu::Error& error) {
        item_largest_side_ = item_side_;
        fail(error);
        return false;
    };
    auto grown =
        device_.create_texture({"eşya dokuları",
                                {side, side, 1},
                                1,
                                gpu::TextureFormat::Rgba8Unorm,
                                gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopySrc |
                                    gpu::TextureUsage::CopyDst});
    if (!grown) return give_up(grown.error());
    // Everything that can fail up to the submit works on locals, so a failure leaves the current
    // atlas, view and packer in use.
    auto view = grown->create_view();
    if (!view) return give_up(view.error());
    auto encoder = device_.create_command_encoder("eşya dokuları");
    if (!encoder) return give_up(encoder.error());
    // The writes staged into the old atlas run before this copy.
    encoder->copy_texture_to_texture(items_, {0, 0, 0}, *grown, {0, 0, 0},
                                     {item_side_, item_side_, 1});
    auto commands = encoder->finish();
    if (!commands) return give_up(commands.error());
    if (auto copied = device_.queue().submit({std::move(*commands)}); !copied)
        return give_up(copied.error());
    items_ = std::move(*grown);
    items_view_ = std::move(*view);
    // The old atlas is full: new rows open below it.
    item_packer_ = platform::ShelfPacker(side, side, item_side_);
    // Updated only now, since the copy's extent and the packer's starting row both need the old
    // side. From here prepare() scales item coordinates by the new one.
    item_side_ = side;
    // The view was replaced, so the group still names the old atlas until it is rebuilt.
    return rebuild_group();
}

// Pushes the pending texture as far as the frame's upload allowance goes. False means rows remain
// for a later frame; true means nothing is pending, which covers a write that failed and was
// dropped. A caller that needs the texture must therefore also look it up in `item_textures_`.
bool EntityRenderer::continue_item_write() {
    if (!item_write_) return true;
    if (const auto written =
            gpu::write_texture_rows(device_.queue(), items_, item_write_->rows, uploads_);
        !written) {
        // Not recorded: a later model tries the texture again.
        fail(written.error());
        item_write_.reset();
        return true;
    }
    // The place is recorded only after the last row, so no model is baked against a partly written
    // texture.
    if (!item_write_->rows.done()) return false;
    // The missing texture's write, at creation, has no name.
    if (!item_write_->id.empty()) item_textures_.emplace(item_write_->id, item_write_->place);
    item_write_.reset();
    return true;
}

// False only while the image is still being decoded. True means the question is settled for now:
// either a place was recorded, or a write was started and will record it when done.
bool EntityRenderer::place_item_texture(const std::string& id, const ItemModelSource& items) {
    bool decoding = false;
    const auto image = items.texture_image(id, &decoding);
    if (decoding) return false;
    if (!image || image->width == 0 || image->height == 0 ||
        image->pixels.size() < std::size_t{image->width} * image->height * 4) {
        // A place of zero width marks a texture without usable pixels. bake_model() leaves out the
        // quads that use it, and the entry keeps the texture from being asked for again.
        item_textures_.emplace(id, std::array<float, 4>{0, 0, 0, 0});
        return true;
    }
    // The item roads' loads fit every texture to this side on the loader's
    // workers; a larger one is drawn as the missing texture rather than
    // fitted on the frame's thread.
    if (image->width > item_texture_side || image->height > item_texture_side) {
        item_textures_.emplace(id, missing_item_texture_);
        return true;
    }
    if (!start_item_write(id, *image)) {
        // The atlas frees nothing, so no room at its largest side is no
        // room for the run.
        // Said once: a full atlas turns many away.
        item_textures_.emplace(id, missing_item_texture_);
        if (!atlas_warned_) {
            atlas_warned_ = true;
            std::fprintf(stderr, "%s\n",
                         fmt::format(fmt::runtime(item_atlas_full_text), id, item_side_).c_str());
        }
    }
    return true;
}

// Appends one model to the CPU-side arrays and registers its range; prepare() uploads it. False
// means an item model has to wait, and since nothing was appended or registered by then, the next
// record that needs it simply tries again.
bool EntityRenderer::bake_model(const EntityDrawRecord& record, const ItemModelSource* items) {
    ModelKey key = model_key_of(record);
    ModelRange range{static_cast<std::uint32_t>(index_data_.size()), 0,
                     static_cast<std::int32_t>(vertex_data_.size())};
    std::uint32_t quads = 0;
    // Adds four vertices and two triangles, 0 1 2 and 2 3 0. The second quad of a model gets 4 5 6
    // and 6 7 4, counted from the model's first vertex.
    const auto push_quad = [&](const std::array<Float3, 4>& corners,
                               const std::array<std::array<float, 2>, 4>& uvs, Float3 normal,
                               std::uint32_t colour) {
        for (std::size_t i = 0; i < 4; ++i)
            vertex_data_.push_back({corners[i], normal, uvs[i][0], uvs[i][1], 0, colour});
        const std::uint32_t n = quads * 4;
        for (const std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) index_data_.push_back(n + i);
        ++quads;
    };
    if (key.tag == 2) {
        if (items == nullptr || !record.item_model) return false;
        // Each texture the atlas lacks is placed as a piece of the frame's
        // item work and written within the frame's uploads, one at a time:
        // the model waits for a later frame while the time or the uploads
        // are spent or a texture is still being decoded.
        const std::string* tried = nullptr;
        // All textures are settled before any quad is appended, so a wait in the middle leaves no
        // half-built model behind. `tried` only spares the lookups for neighbouring quads that
        // share a texture.
        for (const BakedItemQuad& quad : record.item_model->quads) {
            if ((tried != nullptr && *tried == quad.texture) ||
                item_textures_.contains(quad.texture))
                continue;
            tried = &quad.texture;
            // The slot for a pending write has to be free before another texture can start. The
            // write that just finished may be this very texture, hence the second lookup.
            if (!continue_item_write()) return false;
            if (item_textures_.contains(quad.texture)) continue;
            // Stays false if the frame's item time is spent and the callback does not run. The
            // last lookup catches a write that failed: it counts as finished but leaves no place.
            bool placed = false;
            if (!items->within_item_time(
                    [&] { placed = place_item_texture(quad.texture, *items); }) ||
                !placed || !continue_item_write() || !item_textures_.contains(quad.texture))
                return false;
        }
        for (const BakedItemQuad& quad : record.item_model->quads) {
            const auto placed = item_textures_.find(quad.texture);
            if (placed == item_textures_.end() || !(placed->second[2] > 0)) continue;
            const std::array<float, 4>& place = placed->second;
            // Maps the quad's 0 to 1 coordinates to atlas texels. With a place of {19, 1, 16, 16},
            // u = 0.5 becomes 27 and v = 1 becomes 17. Texels do not depend on the atlas side, so
            // growth needs no new bake.
            std::array<std::array<float, 2>, 4> uvs{};
            for (std::size_t i = 0; i < 4; ++i)
                uvs[i] = {quad.uvs[i][0] * place[2] + place[0],
                          quad.uvs[i][1] * place[3] + place[1]};
            push_quad(quad.positions, uvs, quad.normal, 0xFFFFFFFF);
        }
        // The stored key outlives the record, so its name comes from a string the renderer holds.
        // Each string has its own allocation and keeps its address when the list grows.
        model_names_.push_back(std::make_unique<std::string>(key.name));
        key.name = *model_names_.back();
    } else if (key.tag == 1 && block_models_) {
        // The state is baked as if at block position 0, 0, 0, and every quad gets an upward normal
        // whichever way it faces.
        const BlockRenderInfo& info = block_models_->info(key.state);
        for (const BakedQuad& quad : state_quads(*block_models_, info, 0, 0, 0)) {
            std::array<std::array<float, 2>, 4> uvs{};
            for (std::size_t i = 0; i < 4; ++i) uvs[i] = quad.uv[i];
            push_quad(quad.corners, uvs, {0, 1, 0}, quad.colour);
        }
    }
    range.end = static_cast<std::uint32_t>(index_data_.size());
    // Registered even when no quad was added, for instance for a block state without
    // `block_models_`. The empty range stops further bakes, and draw() skips it.
    models_.emplace(key, range);
    added_.push_back(key);
    return true;
}

// Builds and uploads all that draw() needs for the frame and returns the number of instances, 0
// when there is nothing to draw. `items` may be null, in which case item models not baked yet are
// left out; a null `uploads` puts no limit on the uploads.
std::uint32_t EntityRenderer::prepare(const Mat4& view_projection, const ItemModelSource* items,
                                      EntityDrawList& list, gpu::UploadAllowance* uploads) {
    // Cleared before any early return, so draw() after an empty or failed prepare() finds no
    // batches from the frame before.
    batches_.clear();
    frame_instances_.clear();
    frame_bones_.clear();
    dropped_ = 0;
    last_error_.reset();
    uploads_ = uploads;
    // A texture begun in an earlier frame goes on, whether its model is in
    // view or not.
    continue_item_write();
    auto records = list.records();
    if (records.empty()) return 0;

    bool changed = false;
    // The array sizes before this frame's bakes: the point to cut back to if the buffers cannot
    // grow, and the start of the new data if they need not.
    const std::size_t vertices_before = vertex_data_.size(), indices_before = index_data_.size();
    added_.clear();
    // A baked model is found by the following records that share it, so it is baked once. One that
    // had to wait is tried again for each of its records.
    for (const EntityDrawRecord& r : records)
        if (!models_.contains(model_key_of(r))) changed |= bake_model(r, items);
    gpu::Queue& queue = device_.queue();
    const gpu::BufferUsage vertex_usage = gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst;
    if (changed) {
        const std::uint64_t vertex_capacity_before = vertex_capacity_,
                            index_capacity_before = index_capacity_;
        const std::uint64_t vertex_bytes = vertex_data_.size() * sizeof(PartVertex);
        const std::uint64_t index_bytes = index_data_.size() * 4;
        if (!grow(vertices_, vertex_capacity_, vertex_bytes, "varlık modelleri", vertex_usage,
                  buffer_limit_) ||
            !grow(indices_, index_capacity_, index_bytes, "varlık modelleri dizinleri",
                  gpu::BufferUsage::Index | gpu::BufferUsage::CopyDst, buffer_limit_)) {
            // Models beyond the device's buffers are forgotten again, so the
            // buffers keep describing what they hold.
            for (const ModelKey& k : added_) models_.erase(k);
            vertex_data_.resize(vertices_before);
            index_data_.resize(indices_before);
            // The same models come back every frame: said once.
            if (!last_error_ && !models_warned_) {
                models_warned_ = true;
                std::fprintf(stderr, "%s\n",
                             fmt::format(fmt::runtime(entity_buffer_limit_text), "Varlık modelleri",
                                         buffer_limit_)
                                 .c_str());
            }
            return 0;
        }
        // A grown buffer is written whole, else only the models added. The
        // models are drawn in this frame: their bytes are charged, not held.
        const bool regrown =
            vertex_capacity_ != vertex_capacity_before || index_capacity_ != index_capacity_before;
        // If either buffer was replaced, both are written from the start. Otherwise, with 240
        // vertices already present, the new ones go to byte offset 240 * 40 = 9600.
        const std::size_t vertex_from = regrown ? 0 : vertices_before;
        const std::size_t index_from = regrown ? 0 : indices_before;
        const auto new_vertices = std::as_bytes(std::span(vertex_data_).subspan(vertex_from));
        const auto new_indices = std::as_bytes(std::span(index_data_).subspan(index_from));
        std::optional<gpu::UploadAllowance::Piece> piece;
        if (uploads != nullptr) piece.emplace(*uploads, new_vertices.size() + new_indices.size());
        const auto w1 =
            queue.write_buffer(vertices_, vertex_from * sizeof(PartVertex), new_vertices);
        const auto w2 = queue.write_buffer(indices_, index_from * 4, new_indices);
        if (!w1) fail(w1.error());
        if (!w2) fail(w2.error());
    }

    // Fills `order_` with sort keys and record indices; the records stay where they are. Instances
    // are laid out in this order, which is also the order the batches are drawn in.
    sort_draw_order(records, order_);
    const std::uint64_t instance_limit = buffer_limit_ / sizeof(EntityGpuInstance);
    for (const auto& [sort_key, record_index] : order_) {
        const EntityDrawRecord& r = records[record_index];
        const auto it = models_.find(model_key_of(r));
        // Leaves out records whose model is still waiting for textures, and those without matrices
        // to place it.
        if (it == models_.end() || r.part_matrices.empty()) continue;
        // A record that does not fit is dropped whole, as its matrices must lie together. The loop
        // goes on, because a later record with fewer parts may still fit.
        if (frame_bones_.size() + r.part_matrices.size() > bone_limit_ ||
            frame_instances_.size() + 1 > instance_limit) {
            ++dropped_;
            continue;
        }
        EntityGpuInstance g;
        // Where this record's matrices begin in the shared buffer: a first record with three parts
        // gets 0, the second gets 3. It has to be read before the matrices are appended.
        g.bone_base = static_cast<std::uint32_t>(frame_bones_.size());
        g.texture_kind = r.texture_kind;
        g.rect = {0, 0, 1, 1};
        if (r.texture_kind == EntityDrawRecord::EntitySprite) g.rect = r.texture_rect;
        // Item faces carry their places in texels of the atlas as it is now.
        if (r.texture_kind == EntityDrawRecord::ItemTextures) {
            // Turns the baked texels into 0 to 1 coordinates: texel 27 is 27 / 2048 now and 27 /
            // 4096 once the atlas has doubled. Textures placed in this frame may have grown it, so
            // the side is read after all bakes.
            const float texel = 1.0f / static_cast<float>(item_side_);
            g.rect = {0, 0, texel, texel};
        }
        if (r.texture_kind == EntityDrawRecord::SkinLayer) g.layer = r.texture_layer;
        // Unpacks 0xAARRGGBB into red, green, blue, alpha: 0x80FF0000 becomes {1, 0, 0, 0.502}.
        g.tint = {static_cast<float>((r.tint >> 16) & 0xFF) / 255.0f,
                  static_cast<float>((r.tint >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(r.tint & 0xFF) / 255.0f,
                  static_cast<float>(r.tint >> 24) / 255.0f};
        frame_bones_.insert(frame_bones_.end(), r.part_matrices.begin(), r.part_matrices.end());
        const auto index = static_cast<std::uint32_t>(frame_instances_.size());
        frame_instances_.push_back(g);
        const std::uint8_t pass = r.flag == 0 ? 0 : 1;
        // Neighbours in the sorted order with the same model and pass share one instanced draw.
        // The sequence A A B A gives three batches, [0, 2), [2, 3) and [3, 4), because joining the
        // last A to the first two would change the order. The address of the map entry serves as
        // the model's identity; nothing is added to the map during this loop.
        DrawBatch* last = batches_.empty() ? nullptr : &batches_.back();
        if (last != nullptr && last->pass == pass && last->end == index &&
            last->model == &it->second) {
            ++last->end;
        } else {
            batches_.push_back({&it->second, it->second, index, index + 1, pass});
        }
    }
    if (dropped_ > 0 && !warned_) {
        warned_ = true;
        std::fprintf(stderr, "%s\n",
                     fmt::format(fmt::runtime(entity_buffer_limit_text), "Varlık parçaları",
                                 bone_limit_ * sizeof(Mat4))
                         .c_str());
    }
    if (frame_instances_.empty()) return 0;

    const std::uint64_t bone_bytes = frame_bones_.size() * sizeof(Mat4);
    const std::uint64_t bone_buffer_before = bone_capacity_;
    // A replaced matrix buffer needs a new bind group, while the instance buffer is bound in
    // draw() and does not. Old contents need no saving, as both buffers are written in full below.
    // On failure the batches are cleared, since they would refer to instances that were never
    // uploaded.
    if (!grow(bones_, bone_capacity_, bone_bytes, "varlık parçaları",
              gpu::BufferUsage::Storage | gpu::BufferUsage::CopyDst, bone_limit_ * sizeof(Mat4)) ||
        (bone_capacity_ != bone_buffer_before && !rebuild_group()) ||
        !grow(instances_, instance_capacity_, frame_instances_.size() * sizeof(EntityGpuInstance),
              "varlık örnekleri", vertex_usage, buffer_limit_)) {
        batches_.clear();
        return 0;
    }
    // Matches the uniform block of the shaders, hence the size check. The first option is 1 when
    // the surface format is sRGB, the other three are 0.
    struct Uniforms {
        Mat4 view_projection;
        std::array<float, 4> light0, light1, options;
    } u{view_projection, light0, light1, {srgb_ ? 1.0f : 0.0f, 0, 0, 0}};
    static_assert(sizeof(Uniforms) == 112);
    for (const auto& w :
         {queue.write_buffer(uniforms_, 0, std::as_bytes(std::span(&u, 1))),
          queue.write_buffer(bones_, 0, std::as_bytes(std::span(frame_bones_))),
          queue.write_buffer(instances_, 0, std::as_bytes(std::span(frame_instances_)))})
        if (!w) fail(w.error());
    return static_cast<std::uint32_t>(frame_instances_.size());
}

// Records the batches of one pass, 0 for cutout and any other index for the translucent pipeline,
// and returns how many draws it made. It belongs after prepare(), as it uses the batches and
// buffers left there.
std::uint32_t EntityRenderer::draw(gpu::RenderPass& pass, std::uint8_t pass_index) const {
    std::uint32_t draws = 0;
    for (const DrawBatch& b : batches_) {
        if (b.pass != pass_index || b.range.first == b.range.end) continue;
        // State is bound only when the first batch turns up, so a pass without batches leaves the
        // render pass untouched.
        if (draws == 0) {
            pass.set_pipeline(pipelines_[pass_index == 0 ? 0 : 1]);
            pass.set_bind_group(0, group_);
            pass.set_vertex_buffer(0, vertices_);
            pass.set_vertex_buffer(1, instances_);
            pass.set_index_buffer(indices_, gpu::IndexFormat::Uint32);
        }
        // Index count, instance count, first index, base vertex, first instance. A model with
        // indices 36 to 72 and base vertex 24, drawn for instances 2 to 5, gives (36, 3, 36, 24,
        // 2).
        pass.draw_indexed(b.range.end - b.range.first, b.end - b.first, b.range.first,
                          b.range.base_vertex, b.first);
        ++draws;
    }
    return draws;
}

}  // namespace client::render
