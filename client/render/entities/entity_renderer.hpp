#pragma once
// The instanced renderer of block entities, armor stands, chickens, blocks
// shown as entities and items in the world: every drawable is an instance
// of a model in one shared vertex and index buffer, posed by one matrix per
// part from a storage buffer, and sampling one of four textures. Models of
// block states and items are baked the first time they are seen. Main
// thread only.

#include "client/render/blocks/block_bake.hpp"
#include "client/render/entities/entity_draw.hpp"
#include "client/render/entities/item_source.hpp"
#include "client/render/render_error.hpp"
#include "client/resources/png.hpp"
#include "platform/base/shelf_packer.hpp"
#include "platform/base/text_hash.hpp"
#include "platform/gpu/gpu.hpp"
#include "platform/gpu/upload_allowance.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace client::render {

// A model of the shared buffers. Item models are told apart by their whole
// name, not only by its hash, so two names whose hashes meet stay two models.
struct ModelKey {
    std::uint8_t tag = 0;  // 0 block-entity model, 1 block state, 2 item model
    std::uint8_t kind = 0, variant = 0;
    std::uint32_t state = 0;
    std::uint64_t hash = 0;
    std::string_view name;  // item models: points into the key's own storage when stored
    bool operator==(const ModelKey& o) const;
};
struct ModelKeyHash {
    using is_transparent = void;
    std::size_t operator()(const ModelKey& k) const noexcept;
};
ModelKey model_key_of(const EntityDrawRecord& record);

struct ModelRange {
    std::uint32_t first = 0, end = 0;
    std::int32_t base_vertex = 0;
};

struct DrawBatch {
    const ModelRange* model = nullptr;  // in the renderer's model map, whose entries stay put
    ModelRange range;
    std::uint32_t first = 0, end = 0;  // instances
    std::uint8_t pass = 0;
};

// The entity pipelines' instance, 44 bytes.
struct EntityGpuInstance {
    std::uint32_t bone_base = 0;
    std::uint32_t texture_kind = 0;
    std::uint32_t layer = 0;
    std::array<float, 4> rect{};
    std::array<float, 4> tint{};
};
static_assert(sizeof(EntityGpuInstance) == 44);

struct EntityRendererInputs {
    platform::gpu::TextureFormat surface_format = platform::gpu::TextureFormat::Bgra8Unorm;
    const BlockEntityAtlas* entity_atlas = nullptr;  // none: a 1 x 1 white texture
    const BlockEntityModelTable* block_entity_models = nullptr;
    std::shared_ptr<const BakedBlockModels> block_models;
    const platform::gpu::TextureView* skins = nullptr;  // a 2-D array
    const platform::gpu::TextureView* block_atlas = nullptr;
    const platform::gpu::Sampler* block_sampler = nullptr;
    // The item atlas starts smaller and doubles up to this side (or the
    // device's limit) when a texture finds no room.
    std::uint32_t item_atlas_largest_side = platform::gpu::Limits{}.max_texture_dimension_2d;
};

// `in` with a border of one texel a side that repeats its edge. Textures lie
// side by side in the item atlas, and a face sampled right at its edge must
// not take its neighbour's texels (the missing texture's magenta beside a
// model's). `out`'s storage is reused.
void pad_item_texture(const resources::RgbaImage& in, resources::RgbaImage& out);

class EntityRenderer {
public:
    [[nodiscard]] static tl::expected<EntityRenderer, RenderError> create(
        platform::gpu::Device device, const EntityRendererInputs& inputs);
    EntityRenderer(EntityRenderer&&) noexcept;
    EntityRenderer& operator=(EntityRenderer&&) noexcept;
    ~EntityRenderer();

    // Sorts the records, bakes the models not seen before, uploads the
    // frame's instances and bones; returns the number of instances. The
    // list's records stay for reuse. Item textures are written into the item
    // atlas within `uploads` (all at once without it), a large one over
    // several frames; their models wait until they are written.
    std::uint32_t prepare(const Mat4& view_projection, const ItemModelSource* items,
                          EntityDrawList& list, platform::gpu::UploadAllowance* uploads = nullptr);
    // Records one pass (0 cutout, 1 translucent); returns the draw calls.
    std::uint32_t draw(platform::gpu::RenderPass& pass, std::uint8_t pass_index) const;

    std::size_t model_count() const { return models_.size(); }
    std::uint64_t bone_capacity() const { return bone_capacity_; }
    std::uint64_t instance_capacity() const { return instance_capacity_; }
    std::uint32_t dropped_instances() const { return dropped_; }
    // The most matrices the bone buffer may hold on this device.
    std::uint64_t bone_limit() const { return bone_limit_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    // A failure of the last prepare, if any (it also reached the device's error handler).
    const std::optional<std::string>& last_error() const { return last_error_; }

private:
    struct OwnedKey {
        ModelKey key;
        std::string name;
    };
    struct KeyEq {
        using is_transparent = void;
        bool operator()(const ModelKey& a, const ModelKey& b) const { return a == b; }
    };
    EntityRenderer() = default;
    bool bake_model(const EntityDrawRecord& record, const ItemModelSource* items);
    // Starts writing the texture into the item atlas, or notes where its
    // faces are drawn from without a place of its own there; false while it
    // is still being decoded.
    bool place_item_texture(const std::string& id, const ItemModelSource& items);
    // Gives the image, with its border, a place of its own in the item atlas
    // and starts writing it there: its rectangle in texels; none without
    // room even in the largest atlas.
    std::optional<std::array<float, 4>> start_item_write(std::string id,
                                                         const resources::RgbaImage& image);
    // Writes what the allowance lets through of the texture being written;
    // true once none is left, its place then recorded.
    bool continue_item_write();
    // Doubles the item atlas, keeping what it holds; false at its largest
    // side or when the device cannot make the larger one.
    bool grow_item_atlas();
    bool grow(platform::gpu::Buffer& buffer, std::uint64_t& capacity, std::uint64_t bytes,
              const char* label, platform::gpu::BufferUsage usage, std::uint64_t limit);
    [[nodiscard]] platform::gpu::Result<void> build(const EntityRendererInputs& in);
    bool rebuild_group();
    void fail(const platform::gpu::Error& error);

    platform::gpu::Device device_;
    bool srgb_ = false;
    platform::gpu::ShaderModule vertex_, cutout_, translucent_;
    platform::gpu::Texture atlas_;
    platform::gpu::TextureView atlas_view_;
    platform::gpu::Sampler nearest_;
    platform::gpu::Buffer uniforms_;
    platform::gpu::Texture items_;
    platform::gpu::TextureView items_view_;
    std::uint32_t item_side_ = 0, item_largest_side_ = 0;
    platform::gpu::TextureView skins_view_, block_view_;
    platform::gpu::Sampler block_sampler_;
    platform::gpu::Texture fallback_;
    platform::gpu::TextureView fallback_view_, fallback_array_view_;
    platform::gpu::BindGroupLayout layout_;
    platform::gpu::PipelineLayout pipeline_layout_;
    std::array<platform::gpu::RenderPipeline, 2> pipelines_;
    platform::gpu::BindGroup group_;
    platform::gpu::Buffer vertices_, indices_, bones_, instances_;
    std::uint64_t vertex_capacity_ = 0, index_capacity_ = 0, bone_capacity_ = 0,
                  instance_capacity_ = 0;
    std::uint64_t bone_limit_ = 0, buffer_limit_ = 0;

    std::vector<PartVertex> vertex_data_;
    std::vector<std::uint32_t> index_data_;
    std::unordered_map<ModelKey, ModelRange, ModelKeyHash, KeyEq> models_;
    std::vector<std::unique_ptr<std::string>> model_names_;  // storage of item keys' names
    std::shared_ptr<const BakedBlockModels> block_models_;
    platform::ShelfPacker item_packer_;
    platform::TextMap<std::array<float, 4>>
        item_textures_;  // offset u, v, scale u, v in texels; empty for an image that cannot be had
    // Placed first, so that it always has a place: what a texture without
    // room of its own is drawn with.
    std::array<float, 4> missing_item_texture_{};
    resources::RgbaImage padded_;  // a texture with its border, as written
    // The texture whose rows are being written into the item atlas, one at
    // a time, from `padded_`.
    struct ItemWrite {
        std::string id;
        std::array<float, 4> place{};
        platform::gpu::TextureRows rows;
    };
    std::optional<ItemWrite> item_write_;
    platform::gpu::UploadAllowance* uploads_ = nullptr;  // the frame's, during prepare
    bool atlas_warned_ = false;

    // Per frame, storage kept.
    std::vector<EntityGpuInstance> frame_instances_;
    std::vector<Mat4> frame_bones_;
    std::vector<DrawBatch> batches_;
    std::vector<ModelKey> added_;  // models baked by this frame
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order_;
    std::uint32_t dropped_ = 0;
    bool warned_ = false;         // instances beyond the bone and instance buffers
    bool models_warned_ = false;  // models beyond the vertex and index buffers
    std::optional<std::string> last_error_;
};

}  // namespace client::render
