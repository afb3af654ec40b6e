#pragma once
// The frame's entity draw list entry, which block entities and the entities
// the render-side world draws itself all become, and the lid state that
// chests and shulker boxes open with.

#include "client/render/entity_models.hpp"
#include "client/render/math.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace client::render {

// A baked item model of the item models (drawn with source 2).
struct BakedItemModel;

struct EntityDrawRecord {
    enum Source : std::uint8_t { BlockEntityModel = 0, PreparedModel = 1, ItemModel = 2 };
    enum TextureKind : std::uint32_t {
        EntitySprite = 0,  // a rectangle of the entity texture atlas
        SkinLayer = 1,     // a layer of the skin texture array
        BlockAtlas = 2,
        ItemTextures = 3,
    };

    std::vector<Mat4> part_matrices;  // one per part, or one for a prepared model
    std::uint8_t source = BlockEntityModel;
    BlockEntityModelKey model_key;      // source 0
    std::uint32_t prepared_model = 0;   // source 1
    std::uint64_t item_model_hash = 0;  // source 2
    std::shared_ptr<const BakedItemModel> item_model;
    std::uint32_t texture_kind = EntitySprite;
    std::array<float, 4> texture_rect{};  // EntitySprite
    std::uint32_t texture_layer = 0;      // SkinLayer
    std::uint32_t tint = 0xFFFFFFFF;      // 0xAARRGGBB; all ones draws untinted
    std::uint8_t flag = 0;                // 1 for banner pattern layers and player heads
};

// The frame's entity draw list. Its records and their matrix lists are
// reused from frame to frame, so a steady scene appends without allocating.
class EntityDrawList {
public:
    static constexpr std::size_t max_model_parts = 16;

    // A cleared record at the end of the list.
    EntityDrawRecord& append() {
        if (size_ == records_.size()) {
            // Sorting moves the matrix lists between records, so each gets
            // room for the largest model once and none grows again.
            records_.emplace_back().part_matrices.reserve(max_model_parts);
        }
        EntityDrawRecord& r = records_[size_++];
        r.part_matrices.clear();
        r.source = EntityDrawRecord::BlockEntityModel;
        r.model_key = {};
        r.prepared_model = 0;
        r.item_model_hash = 0;
        r.item_model.reset();
        r.texture_kind = EntityDrawRecord::EntitySprite;
        r.texture_rect = {};
        r.texture_layer = 0;
        r.tint = 0xFFFFFFFF;
        r.flag = 0;
        return r;
    }
    // Drops the last record (one that found nothing to draw).
    void pop_back() { --size_; }
    void clear() {
        for (std::size_t i = 0; i < size_; ++i) records_[i].item_model.reset();
        size_ = 0;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<EntityDrawRecord> records() { return {records_.data(), size_}; }
    std::span<const EntityDrawRecord> records() const { return {records_.data(), size_}; }

private:
    std::vector<EntityDrawRecord> records_;
    std::size_t size_ = 0;
};

// Less-than of the draw order: flag, then source, then rank.
std::uint32_t draw_rank(const EntityDrawRecord& record);
bool draw_item_less(const EntityDrawRecord& a, const EntityDrawRecord& b);
// The records' indexes in draw order, each with its sort key (flag, source,
// rank); the records themselves stay where they are.
void sort_draw_order(std::span<const EntityDrawRecord> records,
                     std::vector<std::pair<std::uint64_t, std::uint32_t>>& order);

struct LidState {
    float current = 0;   // 0 closed .. 1 open
    float previous = 0;  // the value of the tick before
    bool open = false;
    bool operator==(const LidState&) const = default;
};

// One 50 ms tick: a lid takes ten ticks to open fully and ten to close.
inline void tick_lid(LidState& lid) {
    lid.previous = lid.current;
    lid.current =
        lid.open ? std::min(lid.current + 0.1f, 1.0f) : std::max(lid.current - 0.1f, 0.0f);
}

}  // namespace client::render
