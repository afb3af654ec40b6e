/*
 * Builds each entity model as a tree of named parts holding cubes, and bakes the listed ones into
 * a lookup table. The build functions start from an empty root with a texture size and hang parts
 * on it; block_entity_model_for_kind picks the builder, and bake_block_entity_model flattens its
 * tree. bake_block_entity_models fills the table under normalised keys, and
 * find_block_entity_model normalises its arguments the same way, so the table must be baked before
 * a lookup can succeed. The builders share no state.
 */
#include "client/render/entity_models.hpp"

#include <numbers>
#include <utility>
#include <vector>

namespace client::render {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float half_pi = std::numbers::pi_v<float> / 2;

// `origin` is the cube's minimum corner relative to its part's offset, and one inflation value is
// applied to all three axes.
ModelCube cube(float u, float v, Float3 origin, Float3 size, float inflation = 0,
               std::uint8_t faces = all_faces, bool mirror = false) {
    ModelCube c;
    c.texture_u = u;
    c.texture_v = v;
    c.origin = origin;
    c.size = size;
    c.inflation = {inflation, inflation, inflation};
    c.faces = faces;
    c.mirror = mirror;
    return c;
}

// The offset is also the pivot: cubes are placed relative to it and the rotation, in radians,
// turns them about it.
ModelPart part(std::string_view name, Float3 offset, std::vector<ModelCube> cubes,
               Float3 rotation = {}) {
    ModelPart p;
    p.name = name;
    p.pose.x = offset.x;
    p.pose.y = offset.y;
    p.pose.z = offset.z;
    p.pose.x_rotation = rotation.x;
    p.pose.y_rotation = rotation.y;
    p.pose.z_rotation = rotation.z;
    p.cubes = std::move(cubes);
    return p;
}

ModelDefinition definition(float texture_width, float texture_height) {
    ModelDefinition d;
    d.root.name = "root";
    d.texture_width = texture_width;
    d.texture_height = texture_height;
    return d;
}

}  // namespace

ModelDefinition build_chest_model(std::uint8_t chest_type) {
    struct TypeValues {
        float body_x, body_width, lock_x, lock_width;
        std::uint8_t faces;
    };
    // Single bodies span x 1 to 15. The halves span 0 to 15 and 1 to 16, reaching the block edge
    // on the side whose face is dropped, and each carries one pixel of the two-pixel lock there.
    static constexpr TypeValues types[] = {
        {1, 14, 7, 2, all_faces},
        {0, 15, 0, 1, all_faces & ~face_west},
        {1, 15, 15, 1, all_faces & ~face_east},
    };
    // Types above 2 fall back to the single chest instead of reading past the table.
    const auto& t = types[chest_type < 3 ? chest_type : 0];
    auto d = definition(64, 64);
    put_model_part(
        d.root,
        part("bottom", {}, {cube(0, 19, {t.body_x, 0, 1}, {t.body_width, 10, 14}, 0, t.faces)}));
    put_model_part(d.root, part("lid", {0, 9, 1},
                                {cube(0, 0, {t.body_x, 0, 0}, {t.body_width, 5, 14}, 0, t.faces)}));
    // Shares the lid's offset, so turning both parts by the same angle about that hinge keeps the
    // lock on the lid.
    put_model_part(d.root,
                   part("lock", {0, 9, 1},
                        {cube(0, 0, {t.lock_x, -2, 14}, {t.lock_width, 4, 1}, 0, t.faces)}));
    return d;
}

ModelDefinition build_shulker_box_model() {
    auto d = definition(64, 64);
    // With the offset of 24 the lid spans y 8 to 20 and the base 16 to 24, so the closed lid
    // overlaps the base by 4 pixels.
    put_model_part(d.root, part("lid", {0, 24, 0}, {cube(0, 0, {-8, -16, -8}, {16, 12, 16})}));
    put_model_part(d.root, part("base", {0, 24, 0}, {cube(0, 28, {-8, -8, -8}, {16, 8, 16})}));
    return d;
}

ModelDefinition build_banner_base_model(std::uint8_t variant) {
    auto d = definition(64, 64);
    if (variant == 0) {
        put_model_part(d.root, part("bar", {}, {cube(0, 42, {-10, -20.5f, 9.5f}, {20, 2, 2})}));
    } else {
        // The pole spans y -42 to 0 and the bar sits directly on its end, at -44 to -42.
        put_model_part(d.root, part("pole", {}, {cube(44, 0, {-1, -42, -1}, {2, 42, 2})}));
        put_model_part(d.root, part("bar", {}, {cube(0, 42, {-10, -44, -1}, {20, 2, 2})}));
    }
    return d;
}

ModelDefinition build_banner_flag_model(std::uint8_t variant) {
    auto d = definition(64, 64);
    // Each offset matches the bar's y in build_banner_base_model, and the cloth's back touches the
    // bar's front: z 9.5 on the wall, -1 when standing. This tests bit 0 while the base tests for
    // zero; the two agree for the listed variants 0 and 1.
    const Float3 offset = (variant & 1) != 0 ? Float3{0, -44, 0} : Float3{0, -20.5f, 10.5f};
    put_model_part(d.root, part("flag", offset, {cube(0, 0, {-10, 0, -2}, {20, 40, 1})}));
    return d;
}

ModelDefinition build_player_head_model() {
    auto d = definition(64, 64);
    ModelPart& head =
        put_model_part(d.root, part("head", {}, {cube(0, 0, {-4, -8, -4}, {8, 8, 8})}));
    // A child of the head, so it follows the head's pose; the 0.25 inflation keeps its faces
    // outside the head's own.
    put_model_part(head, part("hat", {}, {cube(32, 0, {-4, -8, -4}, {8, 8, 8}, 0.25f)}));
    return d;
}

ModelDefinition build_decorated_pot_base_model() {
    auto d = definition(32, 32);
    // The half turn about x negates y and z, and the offset puts the cubes back in place: y 17 to
    // 20 becomes 37 - 20 to 37 - 17, again 17 to 20, but upside down.
    put_model_part(d.root, part("neck", {0, 37, 16},
                                {cube(0, 0, {4, 17, 4}, {8, 3, 8}, -0.1f),
                                 cube(0, 5, {5, 20, 5}, {6, 1, 6}, 0.2f)},
                                {pi, 0, 0}));
    // Top and bottom are sheets without height at y 16 and 0, both covering x and z from 1 to 15.
    put_model_part(d.root, part("top", {1, 16, 1}, {cube(-14, 13, {0, 0, 0}, {14, 0, 14})}));
    put_model_part(d.root, part("bottom", {1, 0, 1}, {cube(-14, 13, {0, 0, 0}, {14, 0, 14})}));
    return d;
}

ModelDefinition build_decorated_pot_side_model(std::uint8_t variant) {
    struct Pose {
        Float3 offset, rotation;
    };
    // The poses stand the same sheet on the four edges of that 1 to 15 square: z = 1, x = 1, x =
    // 15 and z = 15. For variant 0 the half turn about z maps x 0 to 14 onto 15 - 14 to 15, and y
    // 0 to 16 onto 16 down to 0.
    static constexpr Pose poses[] = {
        {{15, 16, 1}, {0, 0, pi}},
        {{1, 16, 1}, {0, -half_pi, pi}},
        {{15, 16, 15}, {0, half_pi, pi}},
        {{1, 16, 15}, {pi, 0, 0}},
    };
    const Pose& p = poses[variant < 4 ? variant : 0];
    auto d = definition(16, 16);
    // The sheet has no depth, so a single face is enough; the rotation decides which way it looks.
    put_model_part(d.root, part("side", p.offset,
                                {cube(1, 0, {0, 0, 0}, {14, 16, 0}, 0, face_north)}, p.rotation));
    return d;
}

ModelDefinition build_armor_stand_model() {
    auto d = definition(64, 64);
    const auto add = [&](std::string_view name, Float3 offset, float u, float v, Float3 origin,
                         Float3 size, bool mirror = false) {
        put_model_part(d.root,
                       part(name, offset, {cube(u, v, origin, size, 0, all_faces, mirror)}));
    };
    add("head", {0, 1, 0}, 0, 0, {-1, -7, -1}, {2, 7, 2});
    add("body", {0, 0, 0}, 0, 26, {-6, 0, -1.5f}, {12, 3, 3});
    // Arms and legs hang from their own offsets so that each can turn about its joint; the left
    // ones mirror their texture.
    add("right_arm", {-5, 2, 0}, 24, 0, {-2, -2, -1}, {2, 12, 2});
    add("left_arm", {5, 2, 0}, 32, 16, {0, -2, -1}, {2, 12, 2}, true);
    add("right_leg", {-1.9f, 12, 0}, 8, 0, {-1, 0, -1}, {2, 11, 2});
    add("left_leg", {1.9f, 12, 0}, 40, 16, {-1, 0, -1}, {2, 11, 2}, true);
    // The sticks bridge body and legs: they span y 3 to 10, the shoulder stick 10 to 12, and the
    // legs start at 12 and end at 23 on the base plate.
    add("right_body_stick", {0, 0, 0}, 16, 0, {-3, 3, -1}, {2, 7, 2});
    add("left_body_stick", {0, 0, 0}, 48, 16, {1, 3, -1}, {2, 7, 2});
    add("shoulder_stick", {0, 0, 0}, 0, 48, {-4, 10, -1}, {8, 2, 2});
    add("base_plate", {0, 12, 0}, 0, 32, {-6, 11, -6}, {12, 1, 12});
    return d;
}

ModelDefinition build_chicken_model(std::uint8_t variant) {
    auto d = definition(64, 32);
    std::vector<ModelCube> head{cube(0, 0, {-2, -6, -2}, {4, 6, 3})};
    std::vector<ModelCube> body{cube(0, 9, {-3, -4, -3}, {6, 8, 6})};
    if (variant != 0) {
        // Starts 0.015 in front of the head cube's z = -2 face; in the same plane the two
        // overlapping faces would fight over depth.
        head.push_back(cube(44, 0, {-3, -7, -2.015f}, {6, 3, 4}));
        body.push_back(cube(38, 9, {0, 3, -1}, {0, 3, 5}));
    }
    ModelPart& head_part = put_model_part(d.root, part("head", {0, 15, -4}, std::move(head)));
    // Beak and red_thing are children of the head with no offset of their own, so they use its
    // coordinates and turn with it.
    put_model_part(head_part, part("beak", {}, {cube(14, 0, {-2, -4, -4}, {4, 2, 2})}));
    put_model_part(head_part, part("red_thing", {}, {cube(14, 4, {-1, -2, -3}, {2, 2, 2})}));
    // The quarter turn about x lays the 8-pixel side of the cube along z. The body then spans y 13
    // to 19, and the legs start at 19.
    put_model_part(d.root, part("body", {0, 16, 0}, std::move(body), {half_pi, 0, 0}));
    put_model_part(d.root, part("right_leg", {-2, 19, 1}, {cube(26, 0, {-1, 0, -3}, {3, 5, 3})}));
    put_model_part(d.root, part("left_leg", {1, 19, 1}, {cube(26, 0, {-1, 0, -3}, {3, 5, 3})}));
    put_model_part(d.root, part("right_wing", {-4, 13, 0}, {cube(24, 13, {0, 0, -3}, {1, 4, 6})}));
    put_model_part(d.root, part("left_wing", {4, 13, 0}, {cube(24, 13, {-1, 0, -3}, {1, 4, 6})}));
    return d;
}

ModelDefinition build_baby_chicken_model() {
    auto d = definition(16, 16);
    // The small front cube belongs to the body part, since this model has no separate head to
    // turn.
    put_model_part(d.root, part("body", {0, 20.25f, -1.25f},
                                {cube(0, 0, {-2, -2.25f, -0.75f}, {4, 4, 4}),
                                 cube(10, 8, {-1, -0.25f, -1.75f}, {2, 1, 1})}));
    // The leg is a flat upright sheet from y 22 to 24, with a flat foot lying at 24.
    put_model_part(d.root, part("left_leg", {1, 22, 0.5f},
                                {cube(2, 2, {-0.5f, 0, 0}, {1, 2, 0}),
                                 cube(0, 1, {-0.5f, 2, -1}, {1, 0, 1})}));
    put_model_part(d.root, part("right_leg", {-1, 22, 0.5f},
                                {cube(0, 2, {-0.5f, 0, 0}, {1, 2, 0}),
                                 cube(0, 0, {-0.5f, 2, -1}, {1, 0, 1})}));
    put_model_part(d.root, part("right_wing", {2, 20, 0}, {cube(6, 8, {0, 0, -1}, {1, 0, 2})}));
    put_model_part(d.root, part("left_wing", {-2, 20, 0}, {cube(4, 8, {-1, 0, -1}, {1, 0, 2})}));
    return d;
}

// Accepts any byte: the enum has a fixed underlying type, so the cast is valid for values without
// a name, and these leave the switch and get the shulker box.
ModelDefinition block_entity_model_for_kind(std::uint8_t kind, std::uint8_t variant) {
    switch (static_cast<EntityModelKind>(kind)) {
        case EntityModelKind::Chest:
            return build_chest_model(variant);
        case EntityModelKind::BannerBase:
            return build_banner_base_model(variant);
        case EntityModelKind::BannerFlag:
            return build_banner_flag_model(variant);
        case EntityModelKind::PlayerHead:
            return build_player_head_model();
        case EntityModelKind::DecoratedPotBase:
            return build_decorated_pot_base_model();
        case EntityModelKind::DecoratedPotSide:
            return build_decorated_pot_side_model(variant);
        case EntityModelKind::ArmorStand:
            return build_armor_stand_model();
        case EntityModelKind::Chicken:
            return build_chicken_model(variant);
        case EntityModelKind::BabyChicken:
            return build_baby_chicken_model();
        case EntityModelKind::ShulkerBox:
            break;
    }
    return build_shulker_box_model();
}

std::uint32_t block_entity_model_rank(BlockEntityModelKey key) {
    const bool by_variant = kind_uses_variant(key.kind);
    // Kinds from 9 upwards share the last rank. The key is a copy, so the caller's stays
    // unchanged. As examples, {6, 2} ranks 12, {4, 7} ranks 8 because its variant is ignored, and
    // {8, 5} finds no entry and ranks 0.
    if (key.kind >= 9) key.kind = 9;
    for (std::uint32_t i = 0; i < block_entity_model_keys.size(); ++i) {
        const auto& listed = block_entity_model_keys[i];
        if (listed.kind == key.kind && (!by_variant || listed.variant == key.variant)) return i;
    }
    return 0;
}

BakedPartModel bake_block_entity_model(BlockEntityModelKey key) {
    const ModelDefinition d = block_entity_model_for_kind(key.kind, key.variant);
    BakedPartModel baked;
    bake_model_part(baked, d.root, std::nullopt, d.texture_width, d.texture_height);
    return baked;
}

BlockEntityModelTable bake_block_entity_models() {
    BlockEntityModelTable table;
    table.reserve(block_entity_model_keys.size());
    for (const BlockEntityModelKey key : block_entity_model_keys)
        table.insert_or_assign(model_key(key.kind, key.variant), bake_block_entity_model(key));
    return table;
}

const BakedPartModel* find_block_entity_model(const BlockEntityModelTable& table, std::uint8_t kind,
                                              std::uint8_t variant) {
    // There is no fallback here, unlike in the builders: chest variant 3 or kind 200 gives null. A
    // returned pointer refers into the table and stays valid until that entry or the table is
    // destroyed, even if the table grows.
    const auto found = table.find(model_key(kind, variant));
    return found != table.end() ? &found->second : nullptr;
}

}  // namespace client::render
