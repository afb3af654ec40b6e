#pragma once
// The box models that are not block models: shulker boxes, chests, banners,
// player heads, decorated pots, armor stands and chickens, built as part
// trees in model pixels and baked once for the entity renderer.

#include "client/render/model_part.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace client::render {

enum class EntityModelKind : std::uint8_t {
    ShulkerBox = 0,  // also every kind outside 1..9
    Chest = 1,
    BannerBase = 2,
    BannerFlag = 3,
    PlayerHead = 4,
    DecoratedPotBase = 5,
    DecoratedPotSide = 6,
    ArmorStand = 7,
    Chicken = 8,
    BabyChicken = 9,
};

// Chest type: 0 single, 1 the half drawn with the "_left" textures, 2 the
// "_right" half; each half leaves out the faces where it meets the other.
ModelDefinition build_chest_model(std::uint8_t chest_type);
ModelDefinition build_shulker_box_model();
// Variant 0 the wall banner's bar, any other the standing pole and bar.
ModelDefinition build_banner_base_model(std::uint8_t variant);
// Bit 0 of the variant: clear the wall pose, set the standing pose.
ModelDefinition build_banner_flag_model(std::uint8_t variant);
ModelDefinition build_player_head_model();
ModelDefinition build_decorated_pot_base_model();
// One side per variant 0..3.
ModelDefinition build_decorated_pot_side_model(std::uint8_t variant);
ModelDefinition build_armor_stand_model();
// Any variant but 0 adds a cube to the head and to the body.
ModelDefinition build_chicken_model(std::uint8_t variant);
ModelDefinition build_baby_chicken_model();

ModelDefinition block_entity_model_for_kind(std::uint8_t kind, std::uint8_t variant);

// A model named by kind and variant. Only kinds 1, 2, 3, 6 and 8 tell their
// variants apart; the others are one model whatever the variant byte says.
struct BlockEntityModelKey {
    std::uint8_t kind = 0;
    std::uint8_t variant = 0;
    bool operator==(const BlockEntityModelKey&) const = default;
};

constexpr bool kind_uses_variant(std::uint8_t kind) {
    return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 8;
}
// The key under which a model is stored: variant 0 for kinds without variants.
constexpr BlockEntityModelKey model_key(std::uint8_t kind, std::uint8_t variant) {
    return {kind, kind_uses_variant(kind) ? variant : std::uint8_t{0}};
}

struct BlockEntityModelKeyHash {
    std::size_t operator()(BlockEntityModelKey k) const noexcept {
        return (std::size_t{k.kind} << 8) | k.variant;
    }
};

using BlockEntityModelTable =
    std::unordered_map<BlockEntityModelKey, BakedPartModel, BlockEntityModelKeyHash>;

// Every model key the renderer bakes, in draw rank order.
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

// The model of one key, built and baked (root without parent, the model's
// texture size).
BakedPartModel bake_block_entity_model(BlockEntityModelKey key);
// Every key of `block_entity_model_keys`, baked.
BlockEntityModelTable bake_block_entity_models();
// The model stored for (kind, variant); the variant is compared only for the
// kinds that use it.
const BakedPartModel* find_block_entity_model(const BlockEntityModelTable& table, std::uint8_t kind,
                                              std::uint8_t variant);

}  // namespace client::render
