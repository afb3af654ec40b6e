/*
 * Gives the entity renderer its item models. A stack is resolved through the tables into baked
 * models, each is split into one part per tint index, and every part goes out with its colour; a
 * block model is converted whole instead. Both conversions are cached under the baked model's
 * address, so a BakedModel must stay alive and in place for as long as the source may look it up.
 */
#include "client/items/entity_item_source.hpp"

#include "client/items/item_resolution.hpp"
#include "client/items/missing_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace client::items {

namespace {

// The cast to a signed byte brings the sign back: 0x81 reads as -127.
float normal_byte(std::uint32_t packed, int shift) {
    return static_cast<float>(static_cast<std::int8_t>((packed >> shift) & 0xFF));
}

Float3 unpacked_normal(std::uint32_t packed) {
    const Float3 n{normal_byte(packed, 0), normal_byte(packed, 8), normal_byte(packed, 16)};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A word without a normal would divide by zero, so it points up instead.
    if (!(length > 0)) return {0, 1, 0};
    return {n.x / length, n.y / length, n.z / length};
}

}  // namespace

namespace {

// One vertex is enough, since face_quad writes the same word into all four. The 0xFF marker
// becomes -1, which sorts before every real index.
std::int32_t tint_index_of(const ModelQuad& quad) {
    const std::uint32_t index = quad.vertices[0].packed >> 24;
    return index == 0xFF ? -1 : static_cast<std::int32_t>(index);
}

// The quads of one tint index (any when `only` is none), costing `cost`.
render::BakedItemModel converted_quads(const BakedModel& model, std::optional<std::int32_t> only,
                                       const StackCost& cost) {
    render::BakedItemModel out;
    out.name = model.model_id;
    out.cost = cost;
    // Room for all quads, an upper bound when `only` filters some out.
    out.quads.reserve(model.quads.size());
    for (const ModelQuad& quad : model.quads) {
        if (only && tint_index_of(quad) != *only) continue;
        render::BakedItemQuad q;
        q.texture = quad.texture;
        for (std::size_t i = 0; i < 4; ++i) {
            const ModelVertex& v = quad.vertices[i];
            q.positions[i] = {v.x, v.y, v.z};
            q.uvs[i] = {v.u, v.v};
        }
        q.normal = unpacked_normal(quad.vertices[0].packed);
        out.quads.push_back(std::move(q));
    }
    // Every part gets the whole model's transforms, so the parts of a split model still line up in
    // each context.
    for (std::size_t c = 0; c < render::display_context_count; ++c)
        out.display[c] =
            baked_display_transform(model, display_context_from_byte(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace

// Quads of all tint indexes stay together here, and the indexes themselves are not carried over.
render::BakedItemModel entity_item_model(const BakedModel& model) {
    return converted_quads(model, std::nullopt, model.cost);
}

// Quads with tint indexes 1, -1, 1, 0 reduce to -1, 0, 1 and give three parts: the untinted one
// under the model's own name, then "#0" and "#1". A model without quads gives no parts, and so no
// cost either.
std::vector<TintLayer> entity_item_layers(const BakedModel& model) {
    std::vector<std::int32_t> indexes;
    for (const ModelQuad& quad : model.quads) indexes.push_back(tint_index_of(quad));
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::vector<TintLayer> layers;
    for (const std::int32_t index : indexes) {
        // The model's cost, taken once from its bake, goes with its first
        // part, so a stack's parts sum to what its models cost.
        render::BakedItemModel part =
            converted_quads(model, index, layers.empty() ? model.cost : StackCost{});
        if (index >= 0) part.name += fmt::format("#{}", index);
        layers.push_back({std::make_shared<render::BakedItemModel>(std::move(part)), index});
    }
    return layers;
}

EntityItemSource::~EntityItemSource() = default;

EntityItemSource::EntityItemSource(const resources::ResourceReader& layers,
                                   std::shared_ptr<const ItemModelSet> set, ItemWork* work)
    : tables_(layers, std::move(set), work) {}

// The tables are built on *owned_layers_, so that member must stay declared before tables_: it is
// then set first and destroyed last. `layers` must not be null.
EntityItemSource::EntityItemSource(std::unique_ptr<const resources::ResourceReader> layers,
                                   std::shared_ptr<const ItemModelSet> set, ItemWork* work)
    : owned_layers_(std::move(layers)), tables_(*owned_layers_, std::move(set), work) {}

// The returned reference survives later insertions, because an unordered_map does not move its
// elements when it grows.
const std::shared_ptr<const render::BakedItemModel>& EntityItemSource::converted(
    const BakedModel& model) const {
    auto [it, added] = converted_.try_emplace(&model);
    if (added) {
        // A block model that an entity draws (a frame's) is in no stack: it
        // is held to the stack budget alone.
        const bool within = within_stack_budget(model.cost);
        // Reached once per model: the missing model is stored under the refused model's address,
        // and later calls find it there.
        if (!within) tables_.refuse_model(model.model_id);
        it->second = std::make_shared<render::BakedItemModel>(
            entity_item_model(within ? model : *missing_baked_model()));
    }
    return it->second;
}

// Appends to `out` without clearing it. The scratch list is a member so that its room is reused
// from call to call, hence the clear before each resolution.
void EntityItemSource::models_for_stack(const client_net::ItemView& stack, std::uint8_t context,
                                        render::ItemModelList& out) const {
    scratch_.clear();
    item_model_for_stack(tables_, stack, display_context_from_byte(context), scratch_);
    for (const ItemModelList::Entry& entry : scratch_.models) {
        if (!entry.model) continue;
        const std::span<const std::uint32_t> tints = scratch_.tints_of(entry);
        for (const TintLayer& layer : layers_of(*entry.model)) {
            // An index of -1 wraps to a huge value here, which is why the sign is tested before
            // `index` is used.
            const auto index = static_cast<std::size_t>(layer.tint_index);
            // A tint index beyond the stack's tints draws white, as in the GUI.
            const std::uint32_t tint =
                layer.tint_index >= 0 && index < tints.size() ? tints[index] : 0xFFFFFF;
            // Only the low 24 bits are kept: a tint of 0x80FF0000 goes out as 0xFF0000.
            out.push_back({layer.model, tint & 0xFFFFFF});
        }
    }
}

const std::vector<TintLayer>& EntityItemSource::layers_of(const BakedModel& model) const {
    auto [it, added] = layers_.try_emplace(&model);
    // The insertion decides, not whether the list is empty, so a model without quads is not split
    // again on each call.
    if (added) it->second = entity_item_layers(model);
    return it->second;
}

// Null when the tables have no baked model for the name; one that is over the budget comes back as
// the missing model.
std::shared_ptr<const render::BakedItemModel> EntityItemSource::block_model(
    std::string_view name) const {
    const auto baked = tables_.bake_model(name);
    if (!baked) return nullptr;
    return converted(*baked);
}

render::Mat4 EntityItemSource::special_display_transform(std::string_view item,
                                                         std::uint8_t context) const {
    return item_display_transform(tables_, item, display_context_from_byte(context));
}

std::shared_ptr<const resources::RgbaImage> EntityItemSource::texture_image(std::string_view id,
                                                                            bool* decoding) const {
    return tables_.load_texture_image(id, decoding);
}

// False means the work was not run. The time is checked only beforehand, so work that has begun
// runs to its end.
bool EntityItemSource::within_item_time(platform::FunctionRef<void()> work) const {
    ItemWorkTime& time = tables_.work_time();
    if (!time.left()) return false;
    // A named local, so that the stretch lasts until work() has returned.
    const ItemWorkTime::Stretch stretch(time);
    work();
    return true;
}

std::vector<std::string> EntityItemSource::take_warning_lines() const {
    return model_warning_lines(tables_.take_messages());
}

}  // namespace client::items
