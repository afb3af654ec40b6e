/*
 * Pins down the default components that items have when a stack's patch says nothing: durability,
 * tool rules, attribute modifiers, equipment, consumables, food, blocking and spears. The tests
 * call the lookups by item and compare the results with tables of expected values, and several
 * also walk the whole item registry and count the hits, so that a change to an item outside the
 * table is noticed too. The last test joins these defaults with patches through the effective
 * lookups. Float results are compared exactly, so the expected numbers have to be the stored ones.
 */
#include "calyra-inventory/defaults.hpp"

#include "calyra-inventory/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace calyra_inventory {
namespace {

using namespace test;
using registries::BlockKind;
using registries::EntityKind;
using registries::SoundEvent;
using K = DataComponentKind;

// Lets loops visit the registry by number and lets a table use an item by its id alone.
Item item(std::uint32_t id) {
    return static_cast<Item>(id);
}

// How block breaking consults the rules: the first rule that covers the
// block and has an answer gives it.
float speed_on(const components::Tool& tool, BlockKind block) {
    // Rule order matters, and a rule that covers the block but has no speed is passed over. Speed
    // and drops are looked up separately, so the two answers for one block may come from different
    // rules.
    for (const ToolRule& r : tool.rules)
        if (r.speed && r.blocks.contains(block)) return *r.speed;
    // Reached when no rule gives a speed, as for IronHoe on Stone, which gets 1.0.
    return tool.default_mining_speed;
}
// An empty result means that no rule has a say and is not the same as false, which is a rule's
// explicit refusal of drops.
std::optional<bool> correct_on(const components::Tool& tool, BlockKind block) {
    for (const ToolRule& r : tool.rules)
        if (r.correct_for_drops && r.blocks.contains(block)) return *r.correct_for_drops;
    return std::nullopt;
}

// Checks a sample of items across tools, armor and materials by value, then the whole registry by
// count.
TEST(Defaults, Durability) {
    struct Case {
        Item item;
        // None for an item that cannot wear out.
        std::optional<std::int32_t> durability;
    };
    const Case cases[] = {
        {item(886), {}},
        {item(1458), {}},
        {Item::Air, {}},
        {Item::Stick, {}},
        {Item::CarrotOnAStick, 25},
        {Item::Brush, 64},
        {Item::Shield, 336},
        {Item::Elytra, 432},
        {Item::GoldenSpear, 32},
        {Item::Trident, 250},
        {Item::WolfArmor, 64},
        {Item::TurtleHelmet, 275},
        {Item::LeatherHelmet, 55},
        {Item::GoldenChestplate, 112},
        {Item::CopperLeggings, 165},
        {Item::ChainmailBoots, 195},
        {Item::DiamondHelmet, 363},
        {Item::NetheriteBoots, 481},
        {Item::NetheriteSpear, 2031},
        {Item::Mace, 500},
        {Item::Crossbow, 465},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(item_default_max_damage(tc.item), tc.durability)
            << registries::registry_text(tc.item);
        // item_is_damageable answers with an optional number and not a bool: 0 for an item with
        // durability, and nothing for one without. Testing the contained number as a truth value
        // would give the wrong answer.
        EXPECT_EQ(item_is_damageable(tc.item),
                  tc.durability ? std::optional<std::int32_t>(0) : std::nullopt);
    }
    // Adds one for each item that has a durability. An item that gains or loses one without being
    // in the table above changes this total.
    int damageable = 0;
    for (std::uint32_t id = 0; id < registries::RegistryTraits<Item>::count; ++id)
        damageable += item_default_max_damage(item(id)).has_value();
    EXPECT_EQ(damageable, 84);
}

TEST(Defaults, ToolRules) {
    EXPECT_FALSE(item_default_tool(Item::Stick));
    EXPECT_FALSE(item_default_tool(Item::Air));

    // These weapons do have a tool component, but one without rules, so speed_on would give the
    // default speed of 1.0 for every block.
    for (Item weapon : {Item::Mace, Item::Trident}) {
        const auto t = *item_default_tool(weapon);
        EXPECT_TRUE(t.rules.empty());
        EXPECT_EQ(t.default_mining_speed, 1.0f);
        EXPECT_EQ(t.damage_per_block, 2);
        EXPECT_FALSE(t.can_destroy_blocks_in_creative);
    }

    struct Case {
        Item tool;
        BlockKind block;
        float speed;
        std::optional<bool> correct;
    };
    // The obsidian rows show that speed and drops are separate: WoodenPickaxe gets its speed of
    // 2.0 and is still refused the drops, while DiamondPickaxe gets both. The value for
    // DiamondSword on Bamboo is the largest finite float. An empty last column, as for Shears on
    // WhiteWool, means that no rule speaks about drops.
    const Case cases[] = {
        {Item::WoodenPickaxe, BlockKind::Obsidian, 2.0f, false},
        {Item::DiamondPickaxe, BlockKind::Obsidian, 8.0f, true},
        {Item::IronPickaxe, BlockKind::Obsidian, 6.0f, false},
        {Item::StonePickaxe, BlockKind::IronOre, 4.0f, true},
        {Item::GoldenPickaxe, BlockKind::IronOre, 12.0f, false},
        {Item::CopperPickaxe, BlockKind::DiamondOre, 5.0f, false},
        {Item::NetheriteShovel, BlockKind::Dirt, 9.0f, true},
        {Item::WoodenAxe, BlockKind::OakLog, 2.0f, true},
        {Item::IronHoe, BlockKind::HayBlock, 6.0f, true},
        {Item::IronHoe, BlockKind::Stone, 1.0f, std::nullopt},
        {Item::DiamondSword, BlockKind::Bamboo, 3.4028235e38f, std::nullopt},
        {Item::WoodenSword, BlockKind::Cobweb, 15.0f, true},
        {Item::StoneSword, BlockKind::OakLeaves, 1.5f, std::nullopt},
        {Item::Shears, BlockKind::OakLeaves, 15.0f, std::nullopt},
        {Item::Shears, BlockKind::WhiteWool, 5.0f, std::nullopt},
        {Item::Shears, BlockKind::Vine, 2.0f, std::nullopt},
        {Item::Shears, BlockKind::Cobweb, 15.0f, true},
    };
    for (const Case& tc : cases) {
        // Both names go into the failure message, since one item appears with several blocks.
        SCOPED_TRACE(fmt::format("{} on {}", registries::registry_text(tc.tool),
                                 registries::registry_text(tc.block)));
        const auto t = item_default_tool(tc.tool);
        // The checks below dereference the tool, so a missing one has to end the test here.
        ASSERT_TRUE(t);
        EXPECT_EQ(speed_on(*t, tc.block), tc.speed);
        EXPECT_EQ(correct_on(*t, tc.block), tc.correct);
    }
    // Two separate lookups have to give equal tools, rules included.
    EXPECT_EQ(item_default_tool(Item::IronPickaxe), item_default_tool(Item::IronPickaxe));
    EXPECT_EQ(item_default_tool(Item::WoodenSword)->damage_per_block, 2);
    EXPECT_TRUE(item_default_tool(Item::WoodenSpear) == std::nullopt);
}

// Fixes the size and order of the block id lists. The counts catch a block that was added or
// dropped, though not one that was swapped for another.
TEST(Defaults, ToolBlockLists) {
    struct Case {
        std::span<const std::uint32_t> list;
        std::size_t size;
    };
    const Case cases[] = {
        {tool_blocks::sword_instant(), 2},
        {tool_blocks::sword_fast(), 22},
        {tool_blocks::shears_leaves(), 11},
        {tool_blocks::wool(), 16},
        {tool_blocks::vines(), 2},
        {tool_blocks::shovel(), 36},
        {tool_blocks::hoe(), 29},
        {tool_blocks::axe(), 286},
        {tool_blocks::pickaxe(), 520},
        {tool_blocks::wooden_denied(), 108},
        {tool_blocks::golden_denied(), 108},
        {tool_blocks::stone_denied(), 17},
        {tool_blocks::copper_denied(), 17},
        {tool_blocks::iron_denied(), 5},
        {tool_blocks::diamond_denied(), 0},
        {tool_blocks::netherite_denied(), 0},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(tc.list.size(), tc.size);
        // Ascending order is what a binary search needs. is_sorted accepts equal neighbors, so
        // this check allows the repeated ids below.
        EXPECT_TRUE(std::is_sorted(tc.list.begin(), tc.list.end()));
    }
    const auto pick = tool_blocks::pickaxe();
    // These two ids are in the list twice, so its 520 entries stand for at most 518 different
    // blocks. Removing the repeats would also change the size expected above.
    EXPECT_EQ(std::count(pick.begin(), pick.end(), 379u), 2);
    EXPECT_EQ(std::count(pick.begin(), pick.end(), 1023u), 2);
    // The blocks refused to wooden pickaxes are a subset of the pickaxe blocks; the search relies
    // on the order checked above.
    for (std::uint32_t id : tool_blocks::wooden_denied())
        EXPECT_TRUE(std::binary_search(pick.begin(), pick.end(), id)) << id;
}

TEST(Defaults, AttributeModifiers) {
    EXPECT_TRUE(item_default_attribute_modifiers(Item::Stick).empty());

    const auto chest = item_default_attribute_modifiers(Item::NetheriteChestplate);
    // The loop below indexes three entries, so a different count must stop the test first.
    ASSERT_EQ(chest.size(), 3u);
    const registries::Attribute kinds[] = {registries::Attribute::Armor,
                                           registries::Attribute::ArmorToughness,
                                           registries::Attribute::KnockbackResistance};
    // The last amount is 0.1 as a float widened to double. The literal 0.1 would not compare equal
    // to it.
    const double amounts[] = {8, 3, 0.10000000149011612};
    // The index ties the expectations to the order of the list: armor, then toughness, then
    // knockback resistance.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chest[i].kind, kinds[i]);
        EXPECT_EQ(chest[i].modifier.amount, amounts[i]);
        EXPECT_EQ(chest[i].modifier.id, Identifier("minecraft:armor.chestplate"));
        EXPECT_EQ(chest[i].slot, SlotGroup::Chest);
        EXPECT_EQ(chest[i].modifier.operation, ModifierOperation::AddValue);
    }

    struct Case {
        Item item;
        double damage, speed;
    };
    // DiamondHoe has amounts of 0 but still carries both modifiers. The long fractions are float
    // values held as doubles, such as -2.4000000953674316 for -2.4.
    const Case weapons[] = {
        {Item::DiamondHoe, 0, 0},
        {Item::WoodenSword, 3, -2.4000000953674316},
        {Item::IronAxe, 8, -3.0999999046325684},
        {Item::GoldenShovel, 1.5, -3},
        {Item::StoneSpear, 1, -2.666666626930237},
        {Item::NetheriteSpear, 4, -3.13043475151062},
        {Item::Mace, 5, -3.4000000953674316},
        {Item::Trident, 8, -2.9000000953674316},
    };
    for (const Case& tc : weapons) {
        const auto m = item_default_attribute_modifiers(tc.item);
        // Damage comes first and speed second, and both entries have to exist before they are
        // indexed.
        ASSERT_EQ(m.size(), 2u) << registries::registry_text(tc.item);
        EXPECT_EQ(m[0].kind, registries::Attribute::AttackDamage);
        EXPECT_EQ(m[0].modifier.id, Identifier("minecraft:base_attack_damage"));
        EXPECT_EQ(m[0].modifier.amount, tc.damage);
        EXPECT_EQ(m[1].kind, registries::Attribute::AttackSpeed);
        EXPECT_EQ(m[1].modifier.amount, tc.speed);
        EXPECT_EQ(m[1].slot, SlotGroup::Mainhand);
    }

    const auto wolf = item_default_attribute_modifiers(Item::WolfArmor);
    ASSERT_EQ(wolf.size(), 2u);
    EXPECT_EQ(wolf[0].modifier.amount, 11);
    EXPECT_EQ(wolf[0].slot, SlotGroup::Body);
    EXPECT_EQ(item_default_attribute_modifiers(Item::NetheriteHorseArmor).size(), 3u);

    // The modifier multiplies the total by 1 + amount, so -1.0 brings the transmit range down to
    // zero. Its display is hidden.
    const auto head = item_default_attribute_modifiers(Item::CarvedPumpkin);
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].kind, registries::Attribute::WaypointTransmitRange);
    EXPECT_EQ(head[0].modifier.operation, ModifierOperation::AddMultipliedTotal);
    EXPECT_EQ(head[0].modifier.amount, -1.0);
    EXPECT_EQ(head[0].display, ModifierDisplay{ModifierDisplay::Hidden{}});
}

// Looks at one or more items of each equipment family, then walks the registry for what all
// defaults have in common.
TEST(Defaults, Equippable) {
    EXPECT_FALSE(item_default_equippable(Item::Air));
    const auto shield = *item_default_equippable(Item::Shield);
    EXPECT_EQ(shield.slot, EquipmentSlot::Offhand);
    EXPECT_FALSE(shield.swappable);

    const auto elytra = *item_default_equippable(Item::Elytra);
    EXPECT_EQ(elytra.slot, EquipmentSlot::Chest);
    EXPECT_TRUE(elytra.swappable);
    EXPECT_FALSE(elytra.damage_on_hurt);
    // No entity list at all, as opposed to the horse and wolf armor below, which name the entities
    // that may wear them.
    EXPECT_FALSE(elytra.allowed_entities);

    const auto helmet = *item_default_equippable(Item::GoldenHelmet);
    EXPECT_EQ(helmet.asset_id, Identifier("minecraft:gold"));
    EXPECT_EQ(helmet.equip_sound, SoundEvent::ItemArmorEquipGold);
    EXPECT_EQ(helmet.slot, EquipmentSlot::Head);
    EXPECT_EQ(item_default_equippable(Item::IronBoots)->slot, EquipmentSlot::Feet);

    const auto horse = *item_default_equippable(Item::LeatherHorseArmor);
    EXPECT_EQ(horse.asset_id, Identifier("minecraft:leather"));
    EXPECT_EQ(horse.allowed_entities,
              HolderSet<EntityKind>::direct({EntityKind::Horse, EntityKind::ZombieHorse}));
    EXPECT_FALSE(horse.damage_on_hurt);

    const auto wolf = *item_default_equippable(Item::WolfArmor);
    EXPECT_EQ(wolf.allowed_entities, HolderSet<EntityKind>::direct({EntityKind::Wolf}));
    EXPECT_EQ(wolf.shearing_sound, SoundEvent::ItemArmorUnequipWolf);

    // Carpets and harnesses have an asset per color, named after the item itself, while the armor
    // items above use the material's name.
    const auto carpet = *item_default_equippable(Item::LightBlueCarpet);
    EXPECT_EQ(carpet.asset_id, Identifier("minecraft:light_blue_carpet"));
    EXPECT_EQ(carpet.allowed_entities,
              HolderSet<EntityKind>::direct({EntityKind::Llama, EntityKind::TraderLlama}));
    EXPECT_EQ(item_default_equippable(Item::BlackHarness)->asset_id,
              Identifier("minecraft:black_harness"));
    EXPECT_TRUE(item_default_equippable(Item::BlackHarness)->equip_on_interact);

    const auto saddle = *item_default_equippable(Item::Saddle);
    EXPECT_EQ(saddle.slot, EquipmentSlot::Saddle);
    EXPECT_EQ(std::get<0>(saddle.allowed_entities->value).size(), 11u);
    // A second lookup has to equal the first, the entity list included.
    EXPECT_EQ(saddle, *item_default_equippable(Item::Saddle));
    EXPECT_EQ(item_default_equippable(Item::CopperNautilusArmor)->asset_id,
              Identifier("minecraft:copper"));

    // Counts items with an equippable default and, among them, those with a camera overlay. Each
    // of them must also be dispensable.
    int defaults = 0, overlays = 0;
    for (std::uint32_t id = 0; id < registries::RegistryTraits<Item>::count; ++id) {
        const auto e = item_default_equippable(item(id));
        defaults += e.has_value();
        // The test of e comes first because the overlay can only be read when there is a default.
        overlays += e && e->camera_overlay;
        if (e) {
            EXPECT_TRUE(e->dispensable);
        }
    }
    EXPECT_EQ(defaults, 84);
    EXPECT_EQ(overlays, 1);
    // With the count of one above, this shows that CarvedPumpkin is the only item with an overlay.
    EXPECT_EQ(item_default_equippable(Item::CarvedPumpkin)->camera_overlay,
              Identifier("minecraft:misc/pumpkinblur"));
}

TEST(Defaults, ConsumablesAndFood) {
    // The two defaults are counted separately because neither implies the other's number:
    // PufferfishBucket has food values but no consumable.
    int consumables = 0, foods = 0;
    for (std::uint32_t id = 0; id < registries::RegistryTraits<Item>::count; ++id) {
        consumables += item_default_consumable(item(id)).has_value();
        foods += item_default_food(item(id)).has_value();
    }
    EXPECT_EQ(consumables, 43);
    EXPECT_EQ(foods, 44);

    // Potion and SuspiciousStew have no effects in their defaults, as theirs are carried by other
    // components of the stack.
    EXPECT_TRUE(item_default_consumable(Item::Potion)->on_consume_effects.empty());
    EXPECT_EQ(item_default_consumable(Item::Potion)->animation, ItemUseAnimation::Drink);
    EXPECT_TRUE(item_default_consumable(Item::SuspiciousStew)->on_consume_effects.empty());
    EXPECT_FALSE(item_default_consumable(Item::Cake));
    EXPECT_EQ(item_default_consumable(Item::DriedKelp)->consume_seconds, 0.8f);
    // at(0) and get both throw on a mismatch, so an empty effect list or an effect of another type
    // fails the test.
    const auto chicken = std::get<ApplyEffects>(
        item_default_consumable(Item::Chicken)->on_consume_effects.at(0).value);
    const auto flesh = std::get<ApplyEffects>(
        item_default_consumable(Item::RottenFlesh)->on_consume_effects.at(0).value);
    EXPECT_EQ(chicken.probability, 0.3f);
    EXPECT_EQ(flesh.probability, 0.8f);
    // Both foods apply the same effects and differ only in the chance, 0.3 against 0.8.
    EXPECT_EQ(chicken.effects, flesh.effects);
    const auto apple = std::get<ApplyEffects>(
        item_default_consumable(Item::EnchantedGoldenApple)->on_consume_effects.at(0).value);
    // Guards the access to index 3, the last of the four effects.
    ASSERT_EQ(apple.effects.size(), 4u);
    EXPECT_EQ(apple.effects[3].id, registries::MobEffect::Absorption);
    // Amplifiers count from zero, so 3 is the fourth level of the effect.
    EXPECT_EQ(apple.effects[3].details.amplifier, 3);
    const auto honey = *item_default_consumable(Item::HoneyBottle);
    EXPECT_EQ(honey.consume_seconds, 2.0f);
    EXPECT_FALSE(honey.has_consume_particles);
    EXPECT_EQ(std::get<RemoveEffects>(honey.on_consume_effects.at(0).value).effects,
              HolderSet<registries::MobEffect>::direct({registries::MobEffect::Poison}));

    struct Case {
        Item item;
        std::int32_t nutrition;
        float saturation;
        bool always;
    };
    // Saturation is not capped by nutrition: GoldenApple restores 4 and has 9.6. The last column
    // marks food that can be eaten on a full stomach.
    const Case cases[] = {
        {Item::GoldenApple, 4, 9.6f, true},       {Item::RottenFlesh, 4, 0.8f, false},
        {Item::PufferfishBucket, 1, 0.2f, false}, {Item::RabbitStew, 10, 12.0f, false},
        {Item::HoneyBottle, 6, 1.2f, true},       {Item::CodBucket, 2, 0.4f, false}};
    for (const Case& tc : cases) {
        // Every item in the table needs food values, since the result is dereferenced directly.
        const auto f = *item_default_food(tc.item);
        EXPECT_EQ(f.nutrition, tc.nutrition);
        EXPECT_EQ(f.saturation, tc.saturation);
        EXPECT_EQ(f.can_always_eat, tc.always);
    }
    EXPECT_FALSE(item_default_food(Item::MilkBucket));
    EXPECT_FALSE(item_default_food(Item::Cake));
    EXPECT_FALSE(item_default_consumable(Item::PufferfishBucket));
}

// Covers the blocking default of the shield and the kinetic weapon default of the spears,
// including two weapons that must not have one.
TEST(Defaults, ShieldAndSpears) {
    const auto shield = *item_default_blocks_attacks(Item::Shield);
    EXPECT_EQ(shield.block_delay_seconds, 0.25f);
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(shield.item_damage, (ItemDamageFunction{3.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(is_sound_reference(*shield.block_sound, SoundEvent::ItemShieldBlock));
    // Writes the field alone to see its exact form: the first 01 says that a value is present, and
    // the second is a direct list sent as its size + 1, so the list is empty.
    WriteBuf bytes;
    ASSERT_TRUE(form::Optional<form::DamageKinds>::write(shield.bypassed_by, bytes));
    EXPECT_EQ(bytes, hex("01 01"));

    const auto wooden = *item_default_kinetic_weapon(Item::WoodenSpear);
    EXPECT_EQ(wooden.delay_ticks, 15);
    EXPECT_EQ(wooden.damage_multiplier, 0.7f);
    EXPECT_TRUE(is_sound_reference(*wooden.sound, SoundEvent::ItemSpearWoodUse));
    EXPECT_TRUE(is_sound_reference(*wooden.hit_sound, SoundEvent::ItemSpearWoodHit));
    // The two ends of the material range: from wood to netherite the delay falls from 15 to 8
    // ticks and the multiplier rises from 0.7 to 1.2. The use sound differs as well.
    const auto netherite = *item_default_kinetic_weapon(Item::NetheriteSpear);
    EXPECT_EQ(netherite.delay_ticks, 8);
    EXPECT_EQ(netherite.damage_multiplier, 1.2f);
    EXPECT_EQ(netherite.dismount_conditions, (KineticWeaponCondition{50, 9.0f, 0.0f}));
    EXPECT_EQ(netherite.knockback_conditions, (KineticWeaponCondition{110, 5.1f, 0.0f}));
    EXPECT_EQ(netherite.damage_conditions, (KineticWeaponCondition{175, 0.0f, 4.6f}));
    EXPECT_TRUE(is_sound_reference(*netherite.sound, SoundEvent::ItemSpearUse));
    EXPECT_EQ(item_default_kinetic_weapon(Item::GoldenSpear)->delay_ticks, 14);
    EXPECT_FALSE(item_default_kinetic_weapon(Item::Trident));
    EXPECT_FALSE(item_default_kinetic_weapon(Item::Mace));
}

// Goes through the three states of an effective component: the patch's value, the item's default,
// and nothing.
TEST(Defaults, EffectiveComponents) {
    const ItemStackData shield{Item::Shield, 1, {}};
    EXPECT_TRUE(effective_blocks_attacks(shield).is_default());
    EXPECT_EQ(effective_equippable(shield)->slot, EquipmentSlot::Offhand);

    // A removal in the patch gives the item's default here, just as if the patch had no entry for
    // the kind.
    DataComponentPatch removes;
    removes.remove(K::BlocksAttacks);
    EXPECT_TRUE(
        effective_blocks_attacks(ItemStackData{Item::Shield, 1, PatchBox(removes)}).is_default());

    // Stone has no blocking default, so a result can only come from the patch.
    DataComponentPatch adds;
    components::BlocksAttacks custom;
    custom.block_delay_seconds = 9;
    adds.set(custom);
    const ItemStackData stone_with_blocking{Item::Stone, 1, PatchBox(adds)};
    const auto stored = effective_blocks_attacks(stone_with_blocking);
    ASSERT_TRUE(stored.is_stored());
    // Comparing addresses shows that a stored result points into the patch and is not a copy. It
    // must therefore not outlive the stack that it was taken from.
    EXPECT_EQ(stored.get(),
              data_component_patch_get<components::BlocksAttacks>(stone_with_blocking.patch()));

    // With neither an entry nor a default the result is empty and converts to false; dereferencing
    // it is not allowed.
    const ItemStackData stone{Item::Stone, 1, {}};
    EXPECT_FALSE(effective_blocks_attacks(stone));
    EXPECT_FALSE(effective_kinetic_weapon(stone));
    EXPECT_FALSE(effective_food(stone));

    // A stored value replaces the default as a whole. Food{} has nutrition 0, and GoldenApple's
    // default of 4 does not fill it in.
    DataComponentPatch hungry;
    hungry.set(components::Food{});
    const ItemStackData apple{Item::GoldenApple, 1, PatchBox(hungry)};
    const auto food = effective_food(apple);
    ASSERT_TRUE(food.is_stored());
    EXPECT_EQ(food->nutrition, 0);
}

}  // namespace
}  // namespace calyra_inventory
