#pragma once
// Block-entity models: small trees of named parts made of textured boxes,
// built once per model key before the first frame and then baked.
//
// Coordinates are model pixels (sixteenths of a block). The chest and the
// decorated pot are built upright (+Y up, the block's minimum corner at the
// origin), since their draw transforms do not flip them; the shulker box,
// banners, heads, the armor stand and the chickens are built the way entity
// models are drawn, with +Y pointing down, because their draw transforms
// flip Y.
//
// Only the chest's boxes are fixed by its design. The other kinds are the
// least that serves: the named parts the drawing animates, each one plain
// box of a sensible size for what it shows, with texture offsets laid out for
// the usual entity texture sheets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace client::render {

struct Float3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Float3&) const = default;
};

struct PartPose {
    Float3 offset;
    Float3 rotation;  // radians
    Float3 scale{1, 1, 1};
    bool operator==(const PartPose&) const = default;
};

// Face bits of `PartCube::visible_faces`, in the cube baker's face order.
enum CubeFace : std::uint8_t {
    face_neg_y = 1 << 0,
    face_pos_y = 1 << 1,
    face_neg_x = 1 << 2,
    face_neg_z = 1 << 3,
    face_pos_x = 1 << 4,
    face_pos_z = 1 << 5,
};
inline constexpr std::uint8_t all_faces = 0x3F;

struct PartCube {
    float texture_u = 0, texture_v = 0;  // corner of the unfolded box, in texels
    float texture_scale_u = 1, texture_scale_v = 1;
    Float3 origin;  // minimum corner, relative to the part's pivot
    Float3 size;
    Float3 grow;
    std::uint8_t visible_faces = all_faces;
    bool mirror = false;
    bool operator==(const PartCube&) const = default;
};

struct ModelPart {
    std::string name;
    PartPose pose;
    std::vector<PartCube> cubes;
    std::vector<ModelPart> children;
};

struct BlockEntityModel {
    ModelPart root;
    float texture_width = 64, texture_height = 64;
};

// Adds `part` under `parent`; a child of the same name takes the new cubes
// and pose and keeps its own children, followed by the new part's.
ModelPart& put_model_part(ModelPart& parent, ModelPart part);

// Chest type: 0 single, 1 the "_left" half, 2 the "_right" half. Other
// values build the single chest.
BlockEntityModel build_chest_model(std::uint8_t chest_type);

// Kinds: 0 shulker box, 1 chest, 2 banner pole and bar, 3 banner flag,
// 4 head, 5 decorated pot base, 6 decorated pot side, 7 armor stand,
// 8 chicken, 9 the second chicken model. Any other kind gives the default,
// the shulker box.
BlockEntityModel block_entity_model_for_kind(std::uint8_t kind, std::uint8_t variant);

struct BlockEntityModelKey {
    std::uint8_t kind = 0;
    std::uint8_t variant = 0;
    bool operator==(const BlockEntityModelKey&) const = default;
};

struct BlockEntityModelKeyHash {
    std::size_t operator()(BlockEntityModelKey k) const noexcept {
        return (std::size_t{k.kind} << 8) | k.variant;
    }
};

// Every model key the renderer bakes, in draw rank order. Kinds whose
// variant is not used are listed with variant 0.
inline constexpr std::array<BlockEntityModelKey, 18> block_entity_model_keys{{
    {0, 0},
    {1, 0},
    {1, 1},
    {1, 2},
    {2, 1},
    {2, 0},
    {3, 1},
    {3, 0},
    {4, 0},
    {5, 0},
    {6, 0},
    {6, 1},
    {6, 2},
    {6, 3},
    {7, 0},
    {8, 0},
    {8, 1},
    {9, 0},
}};

// The draw rank of a model key: its place in `block_entity_model_keys`;
// kinds 0, 4, 5, 7 and 9 upwards rank by kind alone, and an unlisted variant
// of the other kinds ranks 0.
std::uint32_t block_entity_model_rank(BlockEntityModelKey key);

}  // namespace client::render
