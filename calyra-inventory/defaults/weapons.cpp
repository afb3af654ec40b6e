// The default blocking and spears of the items.

#include "calyra-inventory/defaults_core.hpp"

#include "calyra-inventory/components/records_holder.hpp"

#include <iterator>

namespace calyra_inventory {

using registries::SoundEvent;

// The shield is the one item with a default here. The bypass set is given explicitly as an empty
// set.
std::optional<components::BlocksAttacks> item_default_blocks_attacks(Item item) {
    if (item != Item::Shield) return std::nullopt;
    components::BlocksAttacks b;
    b.block_delay_seconds = 0.25f;
    b.disable_cooldown_scale = 1.0f;
    b.damage_reductions = {DamageReduction{90.0f, std::nullopt, 0.0f, 1.0f}};
    b.item_damage = ItemDamageFunction{3.0f, 1.0f, 1.0f};
    b.bypassed_by = DamageKindSet::direct({});
    b.block_sound = SoundEventHolder{SoundEvent::ItemShieldBlock};
    b.disabled_sound = SoundEventHolder{SoundEvent::ItemShieldBreak};
    return b;
}

namespace {

// By item id from the wooden spear on.
struct SpearRow {
    std::int32_t delay_ticks;
    std::int32_t dismount_ticks;
    float dismount_speed;
    std::int32_t knockback_ticks;
    std::int32_t damage_ticks;
    float damage_multiplier;
};

// The position in this table is the item id minus the wooden spear's, so rows must stay in id
// order. Stone comes before copper here, unlike in the weapon tables.
constexpr SpearRow kSpears[] = {
    {15, 100, 14.0f, 200, 300, 0.7f},   // wooden
    {14, 90, 13.0f, 180, 275, 0.82f},   // stone
    {13, 80, 12.0f, 165, 250, 0.82f},   // copper
    {12, 50, 11.0f, 135, 225, 0.95f},   // iron
    {14, 70, 13.0f, 170, 275, 0.7f},    // golden
    {10, 60, 10.0f, 130, 200, 1.075f},  // diamond
    {8, 50, 9.0f, 110, 175, 1.2f},      // netherite
};

}  // namespace

std::optional<components::KineticWeapon> item_default_kinetic_weapon(Item item) {
    // An id below the wooden spear wraps to a large unsigned value, so the size check below
    // rejects both sides. The iron spear gives 3 and takes the row with delay 12.
    const std::uint32_t i =
        registries::registry_id(item) - registries::registry_id(Item::WoodenSpear);
    if (i >= std::size(kSpears)) return std::nullopt;
    const SpearRow& row = kSpears[i];
    components::KineticWeapon k;
    k.contact_cooldown_ticks = 10;
    k.delay_ticks = row.delay_ticks;
    // Each condition takes its tick limit from the row. The dismount speed also varies by
    // material, while 5.1 and 4.6 are common to all spears; the damage condition sets the last
    // number instead of the middle one.
    k.dismount_conditions = KineticWeaponCondition{row.dismount_ticks, row.dismount_speed, 0.0f};
    k.knockback_conditions = KineticWeaponCondition{row.knockback_ticks, 5.1f, 0.0f};
    k.damage_conditions = KineticWeaponCondition{row.damage_ticks, 0.0f, 4.6f};
    k.forward_movement = 0.38f;
    k.damage_multiplier = row.damage_multiplier;
    // Only the wooden spear has its own use and hit sounds; the other six share a pair.
    const bool wooden = item == Item::WoodenSpear;
    k.sound = SoundEventHolder{wooden ? SoundEvent::ItemSpearWoodUse : SoundEvent::ItemSpearUse};
    k.hit_sound =
        SoundEventHolder{wooden ? SoundEvent::ItemSpearWoodHit : SoundEvent::ItemSpearHit};
    return k;
}

}  // namespace calyra_inventory
