#include "client/render/block_entity_model.hpp"

#include <algorithm>
#include <numbers>
#include <utility>

namespace client::render {
namespace {

PartCube box(float u, float v, Float3 origin, Float3 size, std::uint8_t faces = all_faces) {
    PartCube c;
    c.texture_u = u;
    c.texture_v = v;
    c.origin = origin;
    c.size = size;
    c.visible_faces = faces;
    return c;
}

PartCube mirrored(PartCube c) {
    c.mirror = true;
    return c;
}

PartCube grown(PartCube c, float by) {
    c.grow = {by, by, by};
    return c;
}

ModelPart part(std::string name, Float3 offset, std::vector<PartCube> cubes, Float3 rotation = {}) {
    ModelPart p;
    p.name = std::move(name);
    p.pose.offset = offset;
    p.pose.rotation = rotation;
    p.cubes = std::move(cubes);
    return p;
}

BlockEntityModel model(float texture_width, float texture_height) {
    BlockEntityModel m;
    m.root.name = "root";
    m.texture_width = texture_width;
    m.texture_height = texture_height;
    return m;
}

// A 16-pixel box whose lid pivots at the box's bottom, so that raising the
// lid's pivot by 8 pixels opens it.
BlockEntityModel build_shulker_model() {
    auto m = model(64, 64);
    put_model_part(m.root, part("lid", {0, 24, 0}, {box(0, 0, {-8, -16, -8}, {16, 12, 16})}));
    put_model_part(m.root, part("base", {0, 24, 0}, {box(0, 28, {-8, -8, -8}, {16, 8, 16})}));
    return m;
}

// The flip and 2/3 scale of the banner transform make 24 model pixels one
// block: a standing banner stands two blocks tall, a wall banner hangs from
// the top of the block it is on.
BlockEntityModel build_banner_base_model(bool standing) {
    auto m = model(64, 64);
    if (standing) {
        put_model_part(m.root, part("pole", {}, {box(44, 0, {-1, -44, -1}, {2, 44, 2})}));
        put_model_part(m.root, part("bar", {}, {box(0, 42, {-10, -44, -1}, {20, 2, 2})}));
    } else {
        put_model_part(m.root, part("bar", {}, {box(0, 42, {-10, -24, 10}, {20, 2, 2})}));
    }
    return m;
}

BlockEntityModel build_banner_flag_model(bool standing) {
    auto m = model(64, 64);
    const Float3 pivot = standing ? Float3{0, -42, 0} : Float3{0, -22, 10.5f};
    put_model_part(m.root, part("flag", pivot, {box(0, 0, {-10, 0, -1.5f}, {20, 40, 1})}));
    return m;
}

// Drawn from a player skin sheet: the head and its slightly larger hat layer.
BlockEntityModel build_head_model() {
    auto m = model(64, 64);
    put_model_part(m.root, part("head", {}, {box(0, 0, {-4, -8, -4}, {8, 8, 8})}));
    put_model_part(m.root, part("hat", {}, {grown(box(32, 0, {-4, -8, -4}, {8, 8, 8}), 0.25f)}));
    return m;
}

// Upright in block pixels: the pot spans x and z 1 to 15 and y 0 to 16; the
// lid and floor are flat boxes that show only their outer face.
BlockEntityModel build_pot_base_model() {
    auto m = model(32, 32);
    put_model_part(m.root, part("neck", {}, {box(0, 0, {4, 16, 4}, {8, 4, 8})}));
    put_model_part(m.root, part("top", {}, {box(-14, 13, {1, 16, 1}, {14, 0, 14}, face_pos_y)}));
    put_model_part(m.root, part("bottom", {}, {box(-14, 13, {1, 0, 1}, {14, 0, 14}, face_neg_y)}));
    return m;
}

// One flat face of the pot per side index: 0 -Z, 1 -X, 2 +X, 3 +Z. Each
// shows the 14 x 16 middle of its 16 x 16 sheet.
BlockEntityModel build_pot_side_model(std::uint8_t side) {
    auto m = model(16, 16);
    PartCube c;
    switch (side) {
        case 1:
            c = box(1, 0, {1, 0, 1}, {0, 16, 14}, face_neg_x);
            break;
        case 2:
            c = box(-13, 0, {15, 0, 1}, {0, 16, 14}, face_pos_x);
            break;
        case 3:
            c = box(-13, 0, {1, 0, 15}, {14, 16, 0}, face_pos_z);
            break;
        default:
            c = box(1, 0, {1, 0, 1}, {14, 16, 0}, face_neg_z);
            break;
    }
    put_model_part(m.root, part("side", {}, {c}));
    return m;
}

// Feet at model y 24, which the entity transform puts on the ground.
BlockEntityModel build_armor_stand_model() {
    auto m = model(64, 64);
    put_model_part(m.root, part("head", {0, 1, 0}, {box(0, 0, {-1, -7, -1}, {2, 7, 2})}));
    put_model_part(m.root, part("body", {}, {box(0, 26, {-6, 0, -1.5f}, {12, 3, 3})}));
    put_model_part(m.root, part("right_arm", {-5, 2, 0}, {box(24, 0, {-2, -2, -1}, {2, 12, 2})}));
    put_model_part(m.root,
                   part("left_arm", {5, 2, 0}, {mirrored(box(32, 16, {0, -2, -1}, {2, 12, 2}))}));
    put_model_part(m.root, part("right_leg", {-1.9f, 12, 0}, {box(8, 0, {-1, 0, -1}, {2, 11, 2})}));
    put_model_part(
        m.root, part("left_leg", {1.9f, 12, 0}, {mirrored(box(40, 16, {-1, 0, -1}, {2, 11, 2}))}));
    put_model_part(m.root, part("right_body_stick", {}, {box(16, 0, {-3, 3, -1}, {2, 7, 2})}));
    put_model_part(m.root, part("left_body_stick", {}, {box(48, 16, {1, 3, -1}, {2, 7, 2})}));
    put_model_part(m.root, part("shoulder_stick", {}, {box(0, 48, {-4, 10, -1}, {8, 2, 2})}));
    put_model_part(m.root, part("base_plate", {0, 12, 0}, {box(0, 32, {-6, 11, -6}, {12, 1, 12})}));
    return m;
}

// Every chicken variant shares one shape; the variant picks only the texture
// the drawing passes.
BlockEntityModel build_chicken_model() {
    auto m = model(64, 32);
    const Float3 neck{0, 15, -4};
    put_model_part(m.root, part("head", neck, {box(0, 0, {-2, -6, -2}, {4, 6, 3})}));
    put_model_part(m.root, part("beak", neck, {box(14, 0, {-2, -4, -4}, {4, 2, 2})}));
    put_model_part(m.root, part("red_thing", neck, {box(14, 4, {-1, -2, -3}, {2, 2, 2})}));
    put_model_part(m.root, part("body", {0, 16, 0}, {box(0, 9, {-3, -4, -3}, {6, 8, 6})},
                                {std::numbers::pi_v<float> / 2, 0, 0}));
    put_model_part(m.root, part("right_leg", {-2, 19, 1}, {box(26, 0, {-1, 0, -3}, {3, 5, 3})}));
    put_model_part(m.root, part("left_leg", {1, 19, 1}, {box(26, 0, {-1, 0, -3}, {3, 5, 3})}));
    put_model_part(m.root, part("right_wing", {-4, 13, 0}, {box(24, 13, {0, 0, -3}, {1, 4, 6})}));
    put_model_part(m.root, part("left_wing", {4, 13, 0}, {box(24, 13, {-1, 0, -3}, {1, 4, 6})}));
    return m;
}

// A chick: one round body with the head drawn on it, short legs and wings.
BlockEntityModel build_small_chicken_model() {
    auto m = model(32, 32);
    put_model_part(m.root, part("body", {0, 22, 0}, {box(0, 0, {-2, -5, -2.5f}, {4, 5, 5})}));
    put_model_part(m.root,
                   part("right_leg", {-1, 22, 0}, {box(0, 10, {-0.5f, 0, -0.5f}, {1, 2, 1})}));
    put_model_part(m.root,
                   part("left_leg", {1, 22, 0}, {box(4, 10, {-0.5f, 0, -0.5f}, {1, 2, 1})}));
    put_model_part(m.root,
                   part("right_wing", {-2, 18, 0}, {box(18, 0, {-1, 0, -1.5f}, {1, 2, 3})}));
    put_model_part(m.root, part("left_wing", {2, 18, 0}, {box(18, 5, {0, 0, -1.5f}, {1, 2, 3})}));
    return m;
}

}  // namespace

ModelPart& put_model_part(ModelPart& parent, ModelPart part) {
    const auto same = std::find_if(parent.children.begin(), parent.children.end(),
                                   [&](const ModelPart& c) { return c.name == part.name; });
    if (same == parent.children.end()) return parent.children.emplace_back(std::move(part));
    same->cubes = std::move(part.cubes);
    same->pose = part.pose;
    for (auto& child : part.children) same->children.push_back(std::move(child));
    return *same;
}

BlockEntityModel build_chest_model(std::uint8_t chest_type) {
    struct TypeValues {
        float body_x, body_width, lock_x, lock_width;
        std::uint8_t faces;
    };
    // The halves of a double chest leave out the faces where they meet.
    static constexpr TypeValues types[] = {
        {1, 14, 7, 2, all_faces},
        {0, 15, 0, 1, all_faces & ~face_neg_x},
        {1, 15, 15, 1, all_faces & ~face_pos_x},
    };
    const auto& t = types[chest_type < 3 ? chest_type : 0];
    auto m = model(64, 64);
    put_model_part(m.root, part("bottom", {},
                                {box(0, 19, {t.body_x, 0, 1}, {t.body_width, 10, 14}, t.faces)}));
    put_model_part(m.root, part("lid", {0, 9, 1},
                                {box(0, 0, {t.body_x, 0, 0}, {t.body_width, 5, 14}, t.faces)}));
    put_model_part(m.root, part("lock", {0, 9, 1},
                                {box(0, 0, {t.lock_x, -2, 14}, {t.lock_width, 4, 1}, t.faces)}));
    return m;
}

BlockEntityModel block_entity_model_for_kind(std::uint8_t kind, std::uint8_t variant) {
    switch (kind) {
        case 1:
            return build_chest_model(variant);
        case 2:
            return build_banner_base_model(variant != 0);
        case 3:
            return build_banner_flag_model(variant != 0);
        case 4:
            return build_head_model();
        case 5:
            return build_pot_base_model();
        case 6:
            return build_pot_side_model(variant);
        case 7:
            return build_armor_stand_model();
        case 8:
            return build_chicken_model();
        case 9:
            return build_small_chicken_model();
        default:
            return build_shulker_model();
    }
}

std::uint32_t block_entity_model_rank(BlockEntityModelKey key) {
    const bool by_variant =
        key.kind == 1 || key.kind == 2 || key.kind == 3 || key.kind == 6 || key.kind == 8;
    if (key.kind >= 9) key.kind = 9;
    for (std::uint32_t i = 0; i < block_entity_model_keys.size(); ++i) {
        const auto& listed = block_entity_model_keys[i];
        if (listed.kind == key.kind && (!by_variant || listed.variant == key.variant)) return i;
    }
    return 0;
}

}  // namespace client::render
