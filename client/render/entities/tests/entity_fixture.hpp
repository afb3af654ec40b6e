#pragma once
// A small bake for the entity tests: every block-entity model, a few
// block-entity states and named sprites, and block states by position.

#include "client/render/blocks/block_bake.hpp"
#include "client/render/entities/item_source.hpp"
#include "client/render/entities/render_objects.hpp"
#include "client/render/entity_models.hpp"

#include <map>
#include <memory>

namespace client::render::test {

// States: 1 chest south, 2 ender chest left, 3 copper chest left, 4 red
// shulker box east, 5 standing white banner, 6 standing player head,
// 7 decorated pot north, 8 uncoloured shulker box up, 9 red shulker box up.
std::shared_ptr<BakedBlockModels> entity_bake(bool with_models = true);

std::array<float, 4> rect_of(const RenderObjects& world, const std::string& name);

class MapBlocks : public BlockStates {
public:
    std::map<std::array<std::int32_t, 3>, std::uint32_t> states;
    std::uint32_t state_at(std::int32_t x, std::int32_t y, std::int32_t z) const override;
};

// Every stack draws one flat model whose quad spans the unit square, with a
// display transform only for the contexts asked to carry one.
class FakeItems : public ItemModelSource {
public:
    mutable std::vector<std::uint8_t> asked;  // contexts, in order
    bool empty = false;
    float depth = 0;  // of the model's quads along z
    std::uint32_t tint = 0xFFFFFF;

    void models_for_stack(const client_net::ItemView& stack, std::uint8_t context,
                          ItemModelList& out) const override;
    std::shared_ptr<const BakedItemModel> block_model(std::string_view name) const override;
    Mat4 special_display_transform(std::string_view, std::uint8_t) const override;
    std::shared_ptr<const resources::RgbaImage> texture_image(std::string_view,
                                                              bool*) const override;
};

}  // namespace client::render::test
