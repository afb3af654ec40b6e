#pragma once
// The item models as the entity drawing reads them: stacks resolved through
// the model tables for a display context, block models by name and item
// textures, each baked model turned once into the entity renderer's form and
// kept for the life of the source. Main thread only, like the tables.

#include "client/items/item_resolution.hpp"
#include "client/items/model_tables.hpp"
#include "client/render/entities/item_source.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace client::items {

// A baked model split by tint index, since one entity draw has one colour:
// the untinted faces first, then one model per tint index in ascending
// order, named "<model>#<index>". The first part carries the model's cost.
struct TintLayer {
    std::shared_ptr<const render::BakedItemModel> model;
    std::int32_t tint_index = -1;  // -1 for the untinted faces
};
std::vector<TintLayer> entity_item_layers(const BakedModel& model);

class EntityItemSource final : public render::ItemModelSource {
public:
    // The layers and the shared work (model_tables.hpp) must outlive the
    // source.
    EntityItemSource(const resources::ResourceReader& layers,
                     std::shared_ptr<const ItemModelSet> set, ItemWork* work = nullptr);
    // The same over layers the source keeps.
    EntityItemSource(std::unique_ptr<const resources::ResourceReader> layers,
                     std::shared_ptr<const ItemModelSet> set, ItemWork* work = nullptr);
    EntityItemSource(const EntityItemSource&) = delete;
    EntityItemSource& operator=(const EntityItemSource&) = delete;
    ~EntityItemSource() override;

    void models_for_stack(const client_net::ItemView& stack, std::uint8_t context,
                          render::ItemModelList& out) const override;
    std::shared_ptr<const render::BakedItemModel> block_model(std::string_view name) const override;
    render::Mat4 special_display_transform(std::string_view item,
                                           std::uint8_t context) const override;
    std::shared_ptr<const resources::RgbaImage> texture_image(std::string_view id,
                                                              bool* decoding) const override;
    bool within_item_time(platform::FunctionRef<void()> work) const override;

    // The warning lines of model files that did not read since the last call.
    std::vector<std::string> take_warning_lines() const;

private:
    // A block model in the entity renderer's form, judged against the stack
    // budget once.
    const std::shared_ptr<const render::BakedItemModel>& converted(const BakedModel& model) const;
    const std::vector<TintLayer>& layers_of(const BakedModel& model) const;

    std::unique_ptr<const resources::ResourceReader> owned_layers_;
    // The interface is const for its readers; the caches behind it fill as
    // models are first asked for.
    mutable ModelTables tables_;
    mutable ItemModelList scratch_;
    mutable std::unordered_map<const BakedModel*, std::shared_ptr<const render::BakedItemModel>>
        converted_;
    mutable std::unordered_map<const BakedModel*, std::vector<TintLayer>> layers_;
};

// The entity renderer's form of a baked model: quads with their unpacked
// normals, a display transform for every context and the bake's cost.
render::BakedItemModel entity_item_model(const BakedModel& model);

}  // namespace client::items
