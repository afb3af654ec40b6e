#pragma once
// The built-in enumerations of component values with, for each, the names
// that descriptions print and the texts that the hash form writes. Every
// hash text of an enumeration, and every hash key that follows a serialised
// name of the game, lives in this one table.

#include "registries/generated/villager_kinds.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace calyra_inventory {

enum class Rarity : std::uint8_t { Common, Uncommon, Rare, Epic };
enum class MapPostProcessing : std::uint8_t { Lock, Scale };
enum class SalmonSize : std::uint8_t { Small, Medium, Large };
enum class TropicalFishPattern : std::uint8_t {
    Kob,
    Sunstreak,
    Snooper,
    Dasher,
    Brinely,
    Spotty,
    Flopper,
    Stripey,
    Glitter,
    Blockfish,
    Betty,
    Clayfish
};
enum class DyeColor : std::uint8_t {
    White,
    Orange,
    Magenta,
    LightBlue,
    Yellow,
    Lime,
    Pink,
    Gray,
    LightGray,
    Cyan,
    Purple,
    Blue,
    Brown,
    Green,
    Red,
    Black
};
enum class FoxVariant : std::uint8_t { Red, Snow };
enum class ParrotVariant : std::uint8_t { RedBlue, Blue, Green, YellowBlue, Gray };
enum class MooshroomVariant : std::uint8_t { Red, Brown };
enum class RabbitVariant : std::uint8_t { Brown, White, Black, WhiteSplotched, Gold, Salt, Evil };
enum class HorseVariant : std::uint8_t { White, Creamy, Chestnut, Brown, Black, Gray, DarkBrown };
enum class LlamaVariant : std::uint8_t { Creamy, White, Brown, Gray };
enum class AxolotlVariant : std::uint8_t { Lucy, Wild, Gold, Cyan, Blue };
enum class ItemUseAnimation : std::uint8_t {
    None,
    Eat,
    Drink,
    BlockKind,
    Bow,
    Spear,
    Crossbow,
    Spyglass,
    TootHorn,
    Brush
};
enum class SwingType : std::uint8_t { None, Whack, Stab };
enum class EquipmentSlot : std::uint8_t {
    Mainhand,
    Offhand,
    Feet,
    Legs,
    Chest,
    Head,
    Body,
    Saddle
};
enum class SlotGroup : std::uint8_t {
    Any,
    Mainhand,
    Offhand,
    Hand,
    Feet,
    Legs,
    Chest,
    Head,
    Armor,
    Body
};
enum class ModifierOperation : std::uint8_t { AddValue, AddMultipliedBase, AddMultipliedTotal };
enum class FireworkShape : std::uint8_t { SmallBall, LargeBall, Star, Creeper, Burst };

// The trim material's asset key in the hash form: the name under which the
// game serialises that field.
inline constexpr std::string_view kTrimAssetHashKey = "asset_name";

// names: the descriptions; hash_names: the texts of the hash form. A wire
// number of names.size() or more reads as the first value.
template <class E>
struct EnumInfo;

#define QUENK_ENUM_INFO(E, N, ...)                                           \
    template <>                                                              \
    struct EnumInfo<E> {                                                     \
        static constexpr std::array<std::string_view, N> names{__VA_ARGS__}; \
        static const std::array<std::string_view, N> hash_names;             \
    }

QUENK_ENUM_INFO(Rarity, 4, "Common", "Uncommon", "Rare", "Epic");
QUENK_ENUM_INFO(MapPostProcessing, 2, "Lock", "Scale");
QUENK_ENUM_INFO(SalmonSize, 3, "Small", "Medium", "Large");
QUENK_ENUM_INFO(TropicalFishPattern, 12, "Kob", "Sunstreak", "Snooper", "Dasher", "Brinely",
                "Spotty", "Flopper", "Stripey", "Glitter", "Blockfish", "Betty", "Clayfish");
QUENK_ENUM_INFO(DyeColor, 16, "White", "Orange", "Magenta", "LightBlue", "Yellow", "Lime", "Pink",
                "Gray", "LightGray", "Cyan", "Purple", "Blue", "Brown", "Green", "Red", "Black");
QUENK_ENUM_INFO(FoxVariant, 2, "Red", "Snow");
QUENK_ENUM_INFO(ParrotVariant, 5, "RedBlue", "Blue", "Green", "YellowBlue", "Gray");
QUENK_ENUM_INFO(MooshroomVariant, 2, "Red", "Brown");
QUENK_ENUM_INFO(RabbitVariant, 7, "Brown", "White", "Black", "WhiteSplotched", "Gold", "Salt",
                "Evil");
QUENK_ENUM_INFO(HorseVariant, 7, "White", "Creamy", "Chestnut", "Brown", "Black", "Gray",
                "DarkBrown");
QUENK_ENUM_INFO(LlamaVariant, 4, "Creamy", "White", "Brown", "Gray");
QUENK_ENUM_INFO(AxolotlVariant, 5, "Lucy", "Wild", "Gold", "Cyan", "Blue");
QUENK_ENUM_INFO(ItemUseAnimation, 10, "None", "Eat", "Drink", "BlockKind", "Bow", "Spear",
                "Crossbow", "Spyglass", "TootHorn", "Brush");
QUENK_ENUM_INFO(SwingType, 3, "None", "Whack", "Stab");
QUENK_ENUM_INFO(EquipmentSlot, 8, "Mainhand", "Offhand", "Feet", "Legs", "Chest", "Head", "Body",
                "Saddle");
QUENK_ENUM_INFO(SlotGroup, 10, "Any", "Mainhand", "Offhand", "Hand", "Feet", "Legs", "Chest",
                "Head", "Armor", "Body");
QUENK_ENUM_INFO(ModifierOperation, 3, "AddValue", "AddMultipliedBase", "AddMultipliedTotal");
QUENK_ENUM_INFO(FireworkShape, 5, "SmallBall", "LargeBall", "Star", "Creeper", "Burst");
QUENK_ENUM_INFO(registries::VillagerKind, 7, "Desert", "Jungle", "Plains", "Savanna", "Snow",
                "Swamp", "Taiga");

#undef QUENK_ENUM_INFO

template <class E>
std::string_view enum_name(E v) {
    return EnumInfo<E>::names[static_cast<std::size_t>(v)];
}
template <class E>
std::string_view enum_hash_name(E v) {
    return EnumInfo<E>::hash_names[static_cast<std::size_t>(v)];
}

// The lower-case serialised names ("mainhand", "offhand", ...) that the
// equipment code formats slots with.
inline std::string_view equipment_slot_serialized_name(EquipmentSlot slot) {
    return enum_hash_name(slot);
}

}  // namespace calyra_inventory
