// The samples of the kinds that say how the item is used: food, tools,
// weapons, equipment and what consuming it does.

#include "calyra-protocol/tests/component_sample_values.hpp"

#include <utility>
#include <vector>

namespace calyra_protocol::testing {

namespace {

// One effect of each of five types, in a fixed order. Both Consumable and DeathProtection take
// this list, so a change here alters two samples.
std::vector<ConsumeEffect> consume_effects() {
    return {
        ConsumeEffect{
            ApplyEffects{{MobEffectInstance{MobEffect::Regeneration, details(1, 400)}}, 0.5f}},
        ConsumeEffect{RemoveEffects{HolderSet<MobEffect>::direct({MobEffect::Poison})}},
        ConsumeEffect{ClearAllEffects{}},
        ConsumeEffect{TeleportRandomly{8.5f}},
        ConsumeEffect{PlaySound{SoundEvent::EntityPlayerHurt}},
    };
}

// Every field of a record set away from its default.
Equippable equippable() {
    // Designated initialisers let a field be left out without an error, so a field newly added to
    // Equippable keeps its default here until it is named.
    return Equippable{
        .slot = EquipmentSlot::Chest,
        .equip_sound = SoundEvent::ItemArmorEquipDiamond,
        .asset_id = Identifier("quenk:zirh"),
        .camera_overlay = Identifier("minecraft:misc/pumpkinblur"),
        .allowed_entities = HolderSet<EntityKind>::direct({EntityKind::Zombie, EntityKind::Player}),
        .dispensable = false,
        .swappable = true,
        .damage_on_hurt = false,
        .equip_on_interact = true,
        .can_be_sheared = true,
        .shearing_sound = SoundEvent::ItemTridentHit,
    };
}

// The first reduction limits itself to a set of damage kinds and the second has none, so the
// optional is covered both present and absent. The kind sets likewise come in both forms, direct
// ids and a name.
BlocksAttacks blocks_attacks() {
    return BlocksAttacks{
        .block_delay_seconds = 0.25f,
        .disable_cooldown_scale = 2.5f,
        .damage_reductions = {DamageReduction{45.0f, DamageKindSet::direct({1, 200}), 1.5f, 0.75f},
                              DamageReduction{120.0f, std::nullopt, -1.0f, 3.0f}},
        .item_damage = ItemDamageFunction{3.0f, 1.25f, 2.0f},
        .bypassed_by = DamageKindSet::named(Identifier("minecraft:bypasses_shield")),
        .block_sound = SoundEventHolder{SoundEvent::ItemTridentHit},
        .disabled_sound = custom_sound("quenk:kirildi", 24.0f),
    };
}

// The knockback conditions are absent between two present ones, so conditions read into the wrong
// field would compare unequal. 300 needs two VarInt bytes (0xAC 0x02), while 10 needs one.
KineticWeapon kinetic_weapon() {
    return KineticWeapon{
        .contact_cooldown_ticks = 10,
        .delay_ticks = 300,
        .dismount_conditions = KineticWeaponCondition{20, 1.5f, 0.5f},
        .knockback_conditions = std::nullopt,
        .damage_conditions = KineticWeaponCondition{-1, 0.25f, 4.0f},
        .forward_movement = 0.375f,
        .damage_multiplier = 1.25f,
        .sound = SoundEventHolder{SoundEvent::EntityPlayerHurt},
        .hit_sound = std::nullopt,
    };
}

}  // namespace

// Appends behind whatever v already holds, and the order of the pushes is the order of the
// samples.
void append_use_samples(std::vector<ComponentValue>& v) {
    v.push_back(ComponentValue(Food{8, 12.8f, true}));
    v.push_back(
        ComponentValue(Consumable{2.5f, ItemUseAnimation::Drink, custom_sound("quenk:icmek", 16.0f),
                                  false, consume_effects()}));
    v.push_back(ComponentValue(UseRemainder{stack(Item::Arrow, 5)}));
    v.push_back(ComponentValue(UseCooldown{1.25f, Identifier("quenk:rifle")}));
    v.push_back(ComponentValue(DamageResistant{DamageKindSet::direct({3, 150})}));
    // The first rule lists its blocks and has both a speed and a flag. The second names a tag and
    // leaves the speed out, so a present and an absent speed follow each other in one list.
    v.push_back(ComponentValue(Tool{
        {ToolRule{HolderSet<BlockKind>::direct({BlockKind::Stone, BlockKind::Chest}), 8.0f, true},
         ToolRule{HolderSet<BlockKind>::named(Identifier("minecraft:mineable/pickaxe")),
                  std::nullopt, false}},
        2.0f,
        300,
        false}));
    v.push_back(ComponentValue(Weapon{200, 5.0f}));
    // The six numbers are given by position and all differ, so two fields exchanged by the writer
    // or the reader would show up in the comparison.
    v.push_back(ComponentValue(AttackRange{0.5f, 4.5f, 0.25f, 6.0f, 0.125f, 1.5f}));
    v.push_back(ComponentValue(Enchantable{150}));
    v.push_back(ComponentValue(equippable()));
    v.push_back(
        ComponentValue(Repairable{HolderSet<Item>::direct({Item::Diamond, Item::DiamondSword})}));
    v.push_back(ComponentValue(Glider{}));
    v.push_back(ComponentValue(TooltipStyle{Identifier("quenk:ipucu")}));
    v.push_back(ComponentValue(DeathProtection{consume_effects()}));
    v.push_back(ComponentValue(blocks_attacks()));
    // One optional sound is absent and the other holds a custom sound, which covers both forms in
    // a single value.
    v.push_back(
        ComponentValue(PiercingWeapon{true, false, std::nullopt, custom_sound("quenk:vurus", {})}));
    v.push_back(ComponentValue(kinetic_weapon()));
    v.push_back(ComponentValue(SwingAnimation{SwingType::Stab, 12}));
}

}  // namespace calyra_protocol::testing
