#include "client/render/entities/tests/entity_fixture.hpp"

#include "client-net/net_types.hpp"

#include <utility>

namespace client::render::test {

std::shared_ptr<BakedBlockModels> entity_bake(bool with_models) {
    auto baked = std::make_shared<BakedBlockModels>();
    if (with_models) baked->block_entity_models = bake_block_entity_models();
    using Tag = BlockEntityModelRef::Tag;
    auto& refs = baked->block_entity_refs;
    // Index 0 keeps a default ref; a new state needs a larger size here as well as its own entry.
    refs.resize(10);
    refs[1] = BlockEntityModelRef{Tag::Chest, {}, 0, 3};
    refs[2] = BlockEntityModelRef{Tag::EnderChest, {}, 1, 2};
    refs[3] = BlockEntityModelRef{Tag::CopperChest, "copper", 1, 2};
    refs[4] = BlockEntityModelRef{Tag::ShulkerBox, {}, 0, 5, true, 14};
    refs[5] = BlockEntityModelRef{Tag::Banner, {}, 0, 0, false, 0};
    refs[6] = BlockEntityModelRef{Tag::PlayerHead};
    refs[7] = BlockEntityModelRef{Tag::DecoratedPot, {}, 0, 2};
    refs[8] = BlockEntityModelRef{Tag::ShulkerBox, {}, 0, 1, false, 0};
    refs[9] = BlockEntityModelRef{Tag::ShulkerBox, {}, 0, 1, true, 14};
    float u = 0;
    for (const char* name :
         {"entity/chest/normal", "entity/chest/ender", "entity/chest/copper_left",
          "entity/shulker/shulker", "entity/shulker/shulker_red", "entity/banner/banner_base",
          "entity/banner/base", "entity/banner/stripe", "entity/decorated_pot/decorated_pot_base",
          "entity/decorated_pot/decorated_pot_side", "entity/decorated_pot/angler_pottery_pattern",
          "entity/armorstand/armorstand", "entity/chicken/chicken_temperate"}) {
        // Stepping before the store puts the first rect at u 0.01 and the thirteenth near 0.13, so
        // each name can be told apart by u alone.
        u += 0.01f;
        baked->block_entity_atlas.rects[name] = AtlasRect{u, 0, 0.01f, 0.01f};
    }
    return baked;
}

std::array<float, 4> rect_of(const RenderObjects& world, const std::string& name) {
    const AtlasRect r = world.sprites.at(name);
    return {r.u, r.v, r.width, r.height};
}

std::uint32_t MapBlocks::state_at(std::int32_t x, std::int32_t y, std::int32_t z) const {
    const auto it = states.find({x, y, z});
    // A position nobody set gives a number far past the ten refs, not state 0.
    return it == states.end() ? 0xFFFFFFFF : it->second;
}

void FakeItems::models_for_stack(const client_net::ItemView& stack, std::uint8_t context,
                                 ItemModelList& out) const {
    // Logged before the empty check, so a query that yields no model still counts.
    asked.push_back(context);
    if (empty) return;
    auto m = std::make_shared<BakedItemModel>();
    m->name = stack.item;
    BakedItemQuad q;
    q.texture = stack.item;
    // Only the x = 1 edge moves to depth: at 0 the quad is flat, at 0.5 it slants from z 0 to 0.5.
    q.positions = {Float3{0, 0, 0}, Float3{1, 0, depth}, Float3{1, 1, depth}, Float3{0, 1, 0}};
    m->quads.push_back(q);
    out.push_back({std::move(m), tint});
}

std::shared_ptr<const BakedItemModel> FakeItems::block_model(std::string_view name) const {
    // Carries the name but no quads.
    auto m = std::make_shared<BakedItemModel>();
    m->name = std::string(name);
    return m;
}

Mat4 FakeItems::special_display_transform(std::string_view, std::uint8_t) const {
    return Mat4::scaling(2, 2, 2);
}

std::shared_ptr<const resources::RgbaImage> FakeItems::texture_image(std::string_view,
                                                                     bool*) const {
    return nullptr;
}

}  // namespace client::render::test
