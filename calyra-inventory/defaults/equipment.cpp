// The default durability, equipment and food of the items.

#include "calyra-inventory/defaults_core.hpp"

#include "calyra-inventory/components/records_holder.hpp"
#include "calyra-inventory/components/records_values.hpp"

#include "registries/generated/tags.hpp"

#include <array>

namespace calyra_inventory {

using registries::EntityKind;
using registries::SoundEvent;

namespace {

// Durability of the damageable items; every one of them lies in the range
// of ids that the table covers.
constexpr std::uint32_t kFirstDamageable = 887;
// The range is half open: with the first id 887 it covers the ids 887 to 1457. An item outside it
// needs one or both constants changed.
constexpr std::uint32_t kDamageableRange = 571;

// A row of the readable source list. Lookups do not search these rows but use the tables built
// from them.
struct Durability {
    Item item;
    // Sixteen bits keep the table small; the largest value, 2031, fits easily. It widens to 32
    // bits when it is returned.
    std::uint16_t value;
};

// The order of the rows is free, since each one is placed by its item's id. An item listed twice
// would keep the value of its later row.
constexpr Durability kDurabilities[] = {
    {Item::CarrotOnAStick, 25},
    {Item::WarpedFungusOnAStick, 100},
    {Item::GoldenSword, 32},
    {Item::GoldenShovel, 32},
    {Item::GoldenPickaxe, 32},
    {Item::GoldenAxe, 32},
    {Item::GoldenHoe, 32},
    {Item::GoldenSpear, 32},
    {Item::WoodenSword, 59},
    {Item::WoodenShovel, 59},
    {Item::WoodenPickaxe, 59},
    {Item::WoodenAxe, 59},
    {Item::WoodenHoe, 59},
    {Item::WoodenSpear, 59},
    {Item::WolfArmor, 64},
    {Item::FlintAndSteel, 64},
    {Item::FishingRod, 64},
    {Item::Brush, 64},
    {Item::StoneSword, 131},
    {Item::StoneShovel, 131},
    {Item::StonePickaxe, 131},
    {Item::StoneAxe, 131},
    {Item::StoneHoe, 131},
    {Item::StoneSpear, 131},
    {Item::CopperSword, 190},
    {Item::CopperShovel, 190},
    {Item::CopperPickaxe, 190},
    {Item::CopperAxe, 190},
    {Item::CopperHoe, 190},
    {Item::CopperSpear, 190},
    {Item::Shears, 238},
    {Item::IronSword, 250},
    {Item::IronShovel, 250},
    {Item::IronPickaxe, 250},
    {Item::IronAxe, 250},
    {Item::IronHoe, 250},
    {Item::IronSpear, 250},
    {Item::Trident, 250},
    {Item::TurtleHelmet, 275},
    {Item::Shield, 336},
    {Item::Bow, 384},
    {Item::Elytra, 432},
    {Item::Crossbow, 465},
    {Item::Mace, 500},
    {Item::DiamondSword, 1561},
    {Item::DiamondShovel, 1561},
    {Item::DiamondPickaxe, 1561},
    {Item::DiamondAxe, 1561},
    {Item::DiamondHoe, 1561},
    {Item::DiamondSpear, 1561},
    {Item::NetheriteSword, 2031},
    {Item::NetheriteShovel, 2031},
    {Item::NetheritePickaxe, 2031},
    {Item::NetheriteAxe, 2031},
    {Item::NetheriteHoe, 2031},
    {Item::NetheriteSpear, 2031},
    {Item::LeatherHelmet, 55},
    {Item::LeatherChestplate, 80},
    {Item::LeatherLeggings, 75},
    {Item::LeatherBoots, 65},
    {Item::GoldenHelmet, 77},
    {Item::GoldenChestplate, 112},
    {Item::GoldenLeggings, 105},
    {Item::GoldenBoots, 91},
    {Item::CopperHelmet, 121},
    {Item::CopperChestplate, 176},
    {Item::CopperLeggings, 165},
    {Item::CopperBoots, 143},
    {Item::ChainmailHelmet, 165},
    {Item::ChainmailChestplate, 240},
    {Item::ChainmailLeggings, 225},
    {Item::ChainmailBoots, 195},
    {Item::IronHelmet, 165},
    {Item::IronChestplate, 240},
    {Item::IronLeggings, 225},
    {Item::IronBoots, 195},
    {Item::DiamondHelmet, 363},
    {Item::DiamondChestplate, 528},
    {Item::DiamondLeggings, 495},
    {Item::DiamondBoots, 429},
    {Item::NetheriteHelmet, 407},
    {Item::NetheriteChestplate, 592},
    {Item::NetheriteLeggings, 555},
    {Item::NetheriteBoots, 481},
};
// Guards against a row lost or added by accident; change the number together with the list.
static_assert(std::size(kDurabilities) == 84);

// Two arrays with the same index, the item's id less kFirstDamageable. Most lookups need just one
// of them to decide that an item has no durability.
struct DurabilityTables {
    // Marks the filled slots, so that an id inside the range without a row is told apart by its
    // mark and not by a zero value.
    std::array<std::uint8_t, kDamageableRange> present{};
    std::array<std::uint16_t, kDamageableRange> value{};
};

// Filled at compile time, so a lookup costs two array reads and nothing has to be set up at start.
constexpr DurabilityTables kDurabilityTables = [] {
    DurabilityTables t;
    for (const Durability& d : kDurabilities) {
        // An item with id 900 would land in slot 13. An id outside the range would index past the
        // arrays, which a constant expression does not allow, so such a row stops the build.
        const std::uint32_t i = registries::registry_id(d.item) - kFirstDamageable;
        t.present[i] = 1;
        t.value[i] = d.value;
    }
    return t;
}();

// Gives the index into kDurabilityTables, or nothing for an item without durability. Both public
// lookups rest on it and so agree on which items are damageable.
std::optional<std::uint32_t> durability_slot(Item item) {
    // Unsigned on purpose: an id below the first one wraps round to a huge number. Id 886 gives
    // 4294967295, so the single comparison below rejects both sides of the range.
    const std::uint32_t i = registries::registry_id(item) - kFirstDamageable;
    // The range test has to come first, as it keeps the array read within bounds.
    if (i >= kDamageableRange || kDurabilityTables.present[i] == 0) return std::nullopt;
    return i;
}

}  // namespace

std::optional<std::int32_t> item_default_max_damage(Item item) {
    if (auto i = durability_slot(item)) return kDurabilityTables.value[*i];
    return std::nullopt;
}

// The answer lies in whether there is a value, not in the number, which is 0 for every damageable
// item. Test the optional itself; testing its content would read as false.
std::optional<std::int32_t> item_is_damageable(Item item) {
    if (durability_slot(item)) return 0;
    return std::nullopt;
}

namespace {

// Turns the raw ids of a generated tag into a direct list of entity kinds. The cast checks
// nothing, so the ids must come from a tag of entity types.
HolderSet<EntityKind> entities_of(std::span<const std::uint32_t> ids) {
    std::vector<EntityKind> out;
    out.reserve(ids.size());
    for (std::uint32_t id : ids) out.push_back(static_cast<EntityKind>(id));
    return HolderSet<EntityKind>::direct(std::move(out));
}

// The base for every equippable here. It sets slot and sound, and the asset when one is given; all
// other fields keep their defaults until a caller changes them.
components::Equippable worn(EquipmentSlot slot, SoundEvent sound,
                            std::optional<std::string_view> asset) {
    components::Equippable e;
    e.slot = slot;
    e.equip_sound = sound;
    // Without an asset the field is left untouched, as for heads, the carved pumpkin and the
    // shield.
    if (asset) e.asset_id = Identifier(*asset);
    return e;
}

// Body equipment of animals: swapped by use and sheared off.
components::Equippable animal_gear(SoundEvent sound, std::string_view asset,
                                   HolderSet<EntityKind> wearers, SoundEvent shearing_sound) {
    // Starts in the Body slot. Gear for another slot overwrites it afterwards, as the saddle does.
    components::Equippable e = worn(EquipmentSlot::Body, sound, asset);
    e.allowed_entities = std::move(wearers);
    e.swappable = true;
    e.can_be_sheared = true;
    e.shearing_sound = shearing_sound;
    return e;
}

// One row stands for four items. Only the helmet is named, and the chestplate, leggings and boots
// must have the three ids right after it, in that order.
struct ArmorSet {
    Item helmet;
    SoundEvent sound;
    std::string_view asset;
};

// The turtle helmet does not belong here: a row for it would also claim the three ids that follow
// it. It has a case of its own in the switch.
constexpr ArmorSet kArmorSets[] = {
    {Item::LeatherHelmet, SoundEvent::ItemArmorEquipLeather, "minecraft:leather"},
    {Item::CopperHelmet, SoundEvent::ItemArmorEquipCopper, "minecraft:copper"},
    {Item::ChainmailHelmet, SoundEvent::ItemArmorEquipChain, "minecraft:chainmail"},
    {Item::IronHelmet, SoundEvent::ItemArmorEquipIron, "minecraft:iron"},
    {Item::DiamondHelmet, SoundEvent::ItemArmorEquipDiamond, "minecraft:diamond"},
    {Item::GoldenHelmet, SoundEvent::ItemArmorEquipGold, "minecraft:gold"},
    {Item::NetheriteHelmet, SoundEvent::ItemArmorEquipNetherite, "minecraft:netherite"},
};

// These items are matched one by one, so neither the order of the rows nor that of the ids
// matters.
constexpr std::pair<Item, std::string_view> kHorseArmor[] = {
    {Item::CopperHorseArmor, "minecraft:copper"},
    {Item::IronHorseArmor, "minecraft:iron"},
    {Item::GoldenHorseArmor, "minecraft:gold"},
    {Item::DiamondHorseArmor, "minecraft:diamond"},
    {Item::NetheriteHorseArmor, "minecraft:netherite"},
    {Item::LeatherHorseArmor, "minecraft:leather"},
};

constexpr std::pair<Item, std::string_view> kNautilusArmor[] = {
    {Item::IronNautilusArmor, "minecraft:iron"},
    {Item::GoldenNautilusArmor, "minecraft:gold"},
    {Item::DiamondNautilusArmor, "minecraft:diamond"},
    {Item::NetheriteNautilusArmor, "minecraft:netherite"},
    {Item::CopperNautilusArmor, "minecraft:copper"},
};

// Heads that share one value, with the generic sound and no asset. The carved pumpkin stands apart
// because it also sets a camera overlay.
constexpr Item kHeads[] = {Item::SkeletonSkull, Item::WitherSkeletonSkull, Item::PlayerHead,
                           Item::ZombieHead,    Item::CreeperHead,         Item::DragonHead,
                           Item::PiglinHead};

// The 16 carpets and harnesses run through the dye colours in order.
std::optional<std::uint32_t> colour_offset(Item item, Item first) {
    // The subtraction is unsigned, so an item before the first one gives a huge offset and fails
    // the same test as one that lies 16 or more after it.
    const std::uint32_t offset = registries::registry_id(item) - registries::registry_id(first);
    // The first colour gives offset 0, which still counts as a match, since callers ask only
    // whether the optional holds a value.
    if (offset < 16) return offset;
    return std::nullopt;
}

}  // namespace

// Tries the groups found by id first, then the tables, then the single items of the switch, and
// returns at the first match. Fields that a helper does not set are changed on the local value
// just before it is returned.
std::optional<components::Equippable> item_default_equippable(Item item) {
    // In the order of the ids within a set, since the offset from the helmet is the index.
    static constexpr EquipmentSlot kPieceSlots[] = {EquipmentSlot::Head, EquipmentSlot::Chest,
                                                    EquipmentSlot::Legs, EquipmentSlot::Feet};
    for (const ArmorSet& set : kArmorSets) {
        const std::uint32_t offset =
            registries::registry_id(item) - registries::registry_id(set.helmet);
        // Also drops items before the helmet, whose offset wraps to a huge number. For the leather
        // leggings the offset is 2, which selects Legs; only 0 to 3 may index kPieceSlots.
        if (offset >= 4) continue;
        components::Equippable e = worn(kPieceSlots[offset], set.sound, set.asset);
        e.swappable = true;
        return e;
    }
    // The asset is the item's own registry name, so the sixteen colours need no table of assets.
    if (colour_offset(item, Item::WhiteCarpet))
        return animal_gear(
            SoundEvent::EntityLlamaSwag, registries::registry_text(item),
            HolderSet<EntityKind>::direct({EntityKind::Llama, EntityKind::TraderLlama}),
            SoundEvent::ItemLlamaCarpetUnequip);
    if (colour_offset(item, Item::WhiteHarness)) {
        components::Equippable e =
            animal_gear(SoundEvent::EntityHappyGhastEquip, registries::registry_text(item),
                        entities_of(registries::HARNESS_WEARERS.members()),
                        SoundEvent::EntityHappyGhastUnequip);
        // Set here because animal_gear leaves this field alone; the carpets above keep its
        // default.
        e.equip_on_interact = true;
        return e;
    }
    for (const auto& [armor, asset] : kHorseArmor) {
        if (item != armor) continue;
        components::Equippable e =
            animal_gear(SoundEvent::EntityHorseArmor, asset,
                        entities_of(registries::HORSE_ARMOR_WEARERS.members()),
                        SoundEvent::ItemHorseArmorUnequip);
        // Horse armour has no row in kDurabilities, so there is no durability for a hit to use up.
        // The helper does not touch this flag, which is why it is cleared here.
        e.damage_on_hurt = false;
        return e;
    }
    for (const auto& [armor, asset] : kNautilusArmor) {
        if (item != armor) continue;
        components::Equippable e =
            animal_gear(SoundEvent::ItemArmorEquipNautilus, asset,
                        entities_of(registries::NAUTILUS_ARMOR_WEARERS.members()),
                        SoundEvent::ItemArmorUnequipNautilus);
        // Like horse armour it has no durability, but it is also put on by interacting with the
        // animal.
        e.damage_on_hurt = false;
        e.equip_on_interact = true;
        return e;
    }
    if (std::find(std::begin(kHeads), std::end(kHeads), item) != std::end(kHeads))
        return worn(EquipmentSlot::Head, SoundEvent::ItemArmorEquipGeneric, std::nullopt);
    switch (item) {
        case Item::CarvedPumpkin: {
            components::Equippable e =
                worn(EquipmentSlot::Head, SoundEvent::ItemArmorEquipGeneric, std::nullopt);
            // The one item here that sets an overlay; apart from it the value equals that of the
            // heads.
            e.camera_overlay = Identifier("minecraft:misc/pumpkinblur");
            return e;
        }
        case Item::Shield:
            return worn(EquipmentSlot::Offhand, SoundEvent::ItemArmorEquipGeneric, std::nullopt);
        case Item::TurtleHelmet: {
            components::Equippable e = worn(EquipmentSlot::Head, SoundEvent::ItemArmorEquipTurtle,
                                            "minecraft:turtle_scute");
            // Needed because worn does not set it; the armour sets do the same in their loop.
            e.swappable = true;
            return e;
        }
        case Item::Elytra: {
            components::Equippable e =
                worn(EquipmentSlot::Chest, SoundEvent::ItemArmorEquipElytra, "minecraft:elytra");
            e.swappable = true;
            // Turned off although the elytra does have a durability, 432.
            e.damage_on_hurt = false;
            return e;
        }
        case Item::WolfArmor:
            // Keeps the default of damage_on_hurt, unlike horse and nautilus armour; wolf armour
            // has a durability of 64.
            return animal_gear(SoundEvent::ItemArmorEquipWolf, "minecraft:armadillo_scute",
                               HolderSet<EntityKind>::direct({EntityKind::Wolf}),
                               SoundEvent::ItemArmorUnequipWolf);
        case Item::Saddle: {
            components::Equippable e = animal_gear(
                SoundEvent::EntityHorseSaddle, "minecraft:saddle",
                entities_of(registries::SADDLE_WEARERS.members()), SoundEvent::ItemSaddleUnequip);
            // Replaces the Body slot that animal_gear has just set, so it must come after that
            // call.
            e.slot = EquipmentSlot::Saddle;
            e.equip_on_interact = true;
            return e;
        }
        default:
            return std::nullopt;
    }
}

namespace {

// A row holds the complete food value; item_default_food copies its fields without any
// calculation.
struct FoodRow {
    Item item;
    std::int32_t nutrition;
    // The amount itself, not a factor to be multiplied by the nutrition: bread has nutrition 5 and
    // saturation 6.0.
    float saturation;
    bool can_always_eat;
};

// Searched from the top, and the first row for an item wins, so each item should have just one.
constexpr FoodRow kFoods[] = {
    {Item::Apple, 4, 2.4f, false},
    {Item::MushroomStew, 6, 7.2f, false},
    {Item::CookedChicken, 6, 7.2f, false},
    {Item::BeetrootSoup, 6, 7.2f, false},
    {Item::Bread, 5, 6.0f, false},
    {Item::CookedCod, 5, 6.0f, false},
    {Item::BakedPotato, 5, 6.0f, false},
    {Item::CookedRabbit, 5, 6.0f, false},
    {Item::Porkchop, 3, 1.8f, false},
    {Item::Beef, 3, 1.8f, false},
    {Item::Rabbit, 3, 1.8f, false},
    {Item::CookedPorkchop, 8, 12.8f, false},
    {Item::CookedBeef, 8, 12.8f, false},
    {Item::GoldenApple, 4, 9.6f, true},
    {Item::EnchantedGoldenApple, 4, 9.6f, true},
    {Item::PufferfishBucket, 1, 0.2f, false},
    {Item::TropicalFishBucket, 1, 0.2f, false},
    {Item::TropicalFish, 1, 0.2f, false},
    {Item::Pufferfish, 1, 0.2f, false},
    {Item::SalmonBucket, 2, 0.4f, false},
    {Item::CodBucket, 2, 0.4f, false},
    {Item::Cod, 2, 0.4f, false},
    {Item::Salmon, 2, 0.4f, false},
    {Item::Cookie, 2, 0.4f, false},
    {Item::SweetBerries, 2, 0.4f, false},
    {Item::GlowBerries, 2, 0.4f, false},
    {Item::CookedSalmon, 6, 9.6f, false},
    {Item::CookedMutton, 6, 9.6f, false},
    {Item::MelonSlice, 2, 1.2f, false},
    {Item::Chicken, 2, 1.2f, false},
    {Item::PoisonousPotato, 2, 1.2f, false},
    {Item::Mutton, 2, 1.2f, false},
    {Item::DriedKelp, 1, 0.6f, false},
    {Item::Potato, 1, 0.6f, false},
    {Item::RottenFlesh, 4, 0.8f, false},
    {Item::SpiderEye, 2, 3.2f, false},
    {Item::Carrot, 3, 3.6f, false},
    {Item::GoldenCarrot, 6, 14.4f, false},
    {Item::PumpkinPie, 8, 4.8f, false},
    {Item::RabbitStew, 10, 12.0f, false},
    {Item::ChorusFruit, 4, 2.4f, true},
    {Item::Beetroot, 1, 1.2f, false},
    {Item::SuspiciousStew, 6, 7.2f, true},
    {Item::HoneyBottle, 6, 1.2f, true},
};
// As with the durabilities, the count must change together with the list.
static_assert(std::size(kFoods) == 44);

// Resolves a component in three steps: the value stored in the stack's patch, else the item's
// default, else absent. The result records which step it came from. R is deduced from the return
// type of the fallback, so callers need not name it.
template <class R>
EffectiveComponent<R> effective(const ItemStackData& stack, std::optional<R> (*fallback)(Item)) {
    if (const R* stored = data_component_patch_get<R>(stack.patch()))
        return EffectiveComponent<R>::stored(*stored);
    // The default is built only when the patch holds no value. It is a local of this function, so
    // it can be moved into the result.
    if (auto d = fallback(stack.kind)) return EffectiveComponent<R>::from_default(std::move(*d));
    return EffectiveComponent<R>::absent();
}

}  // namespace

// A linear search over the 44 rows; an item without a row is no food by default and gives nothing.
std::optional<components::Food> item_default_food(Item item) {
    for (const FoodRow& row : kFoods)
        if (row.item == item) {
            components::Food f;
            f.nutrition = row.nutrition;
            f.saturation = row.saturation;
            f.can_always_eat = row.can_always_eat;
            return f;
        }
    return std::nullopt;
}

// This function and the three after it differ only in the default lookup they pass. A further
// component needs a lookup of the same shape, from an item to an optional value.
EffectiveComponent<components::Equippable> effective_equippable(const ItemStackData& stack) {
    return effective(stack, &item_default_equippable);
}
EffectiveComponent<components::BlocksAttacks> effective_blocks_attacks(const ItemStackData& stack) {
    return effective(stack, &item_default_blocks_attacks);
}
EffectiveComponent<components::KineticWeapon> effective_kinetic_weapon(const ItemStackData& stack) {
    return effective(stack, &item_default_kinetic_weapon);
}
EffectiveComponent<components::Food> effective_food(const ItemStackData& stack) {
    return effective(stack, &item_default_food);
}

}  // namespace calyra_inventory
