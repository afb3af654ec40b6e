/*
 * Describes each record through a static field list that hands a visitor the form, name, member
 * and, for some fields, a rule for leaving the entry out. Records in the components namespace
 * carry a component kind; the three structs before it have only a record name and are nested in
 * BlocksAttacks and KineticWeapon through form::Rec. Order within a list matters, because fields
 * are visited in that order. Where a rule compares with a default, the rule and the member's
 * initialiser have to be changed together.
 */
#pragma once
// The records of the kinds whose values hold holders, holder sets or sounds
// (equipment, blocking and weapons), and the sub-records that only they
// use.

#include "calyra-inventory/components/holder.hpp"
#include "calyra-inventory/components/kind_record.hpp"

#include "registries/generated/sound_events.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace calyra_inventory {

// Can have a member called kind only because it does not use QUENK_KIND, which already declares a
// static constant of that name.
struct DamageReduction {
    static constexpr std::string_view record_name = "DamageReduction";
    float horizontal_blocking_angle = 90.0f;
    std::optional<DamageKindSet> kind;
    float base = 0;
    float factor = 0;

    static void fields(auto& self, auto& v) {
        // A reduction left at 90 degrees drops this entry, while base and factor have no rule and
        // stay even at 0.
        v(form::F32{}, "horizontal_blocking_angle", self.horizontal_blocking_angle,
          rule::omit_eq(90.0f));
        v(form::Optional<form::DamageKinds>{}, "kind", self.kind, rule::omit_absent);
        v(form::F32{}, "base", self.base);
        v(form::F32{}, "factor", self.factor);
    }
    friend bool operator==(const DamageReduction&, const DamageReduction&) = default;
};

struct ItemDamageFunction {
    static constexpr std::string_view record_name = "ItemDamageFunction";
    float threshold = 1.0f;
    float base = 0.0f;
    float factor = 1.0f;

    // Must repeat the three initialisers above, since BlocksAttacks uses it to decide whether
    // item_damage is left out. With threshold 1, base 0 and factor 1 it is true; changing factor
    // to 0.5 makes it false and all three numbers are kept. A base of -0.0f also counts as
    // default, because it compares equal to 0.0f.
    bool is_default() const { return threshold == 1.0f && base == 0.0f && factor == 1.0f; }
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "threshold", self.threshold);
        v(form::F32{}, "base", self.base);
        v(form::F32{}, "factor", self.factor);
    }
    friend bool operator==(const ItemDamageFunction&, const ItemDamageFunction&) = default;
};

// One shape for all three conditions of KineticWeapon, so a field added here changes each of them.
struct KineticWeaponCondition {
    static constexpr std::string_view record_name = "KineticWeaponCondition";
    std::int32_t max_duration_ticks = 0;
    float min_speed = 0;
    float min_relative_speed = 0;

    static void fields(auto& self, auto& v) {
        v(form::VarInt{}, "max_duration_ticks", self.max_duration_ticks);
        v(form::F32{}, "min_speed", self.min_speed);
        v(form::F32{}, "min_relative_speed", self.min_relative_speed);
    }
    friend bool operator==(const KineticWeaponCondition&, const KineticWeaponCondition&) = default;
};

namespace components {

// Although it has one field, it is hashed as a map with the key "types". Turning it into a
// QUENK_LEAF would hash the bare set and give a different result; the same goes for Repairable and
// its "items".
struct DamageResistant {
    QUENK_KIND(DamageResistant, true)
    DamageKindSet types;
    static void fields(auto& self, auto& v) { v(form::DamageKinds{}, "types", self.types); }
    friend bool operator==(const DamageResistant&, const DamageResistant&) = default;
};

struct Equippable {
    QUENK_KIND(Equippable, true)
    EquipmentSlot slot = EquipmentSlot::Head;
    registries::SoundEvent equip_sound = registries::SoundEvent::ItemArmorEquipGeneric;
    std::optional<Identifier> asset_id;
    std::optional<Identifier> camera_overlay;
    // An absent set and a present but empty one are different values; only the absent one is
    // omitted.
    std::optional<HolderSet<registries::EntityKind>> allowed_entities;
    bool dispensable = true;
    bool swappable = false;
    bool damage_on_hurt = true;
    bool equip_on_interact = false;
    bool can_be_sheared = false;
    registries::SoundEvent shearing_sound = registries::SoundEvent::ItemShearsSnip;
    // The slot has no rule and is always passed on as an entry. Every other rule matches its
    // member's initial value, so a new record with only the slot set to Chest is reduced to that
    // one entry.
    static void fields(auto& self, auto& v) {
        v(form::Enum<EquipmentSlot>{}, "slot", self.slot);
        v(form::Reg<registries::SoundEvent>{}, "equip_sound", self.equip_sound,
          rule::omit_eq(registries::SoundEvent::ItemArmorEquipGeneric));
        v(form::Optional<form::Ident>{}, "asset_id", self.asset_id, rule::omit_absent);
        v(form::Optional<form::Ident>{}, "camera_overlay", self.camera_overlay, rule::omit_absent);
        v(form::Optional<form::EntitySet>{}, "allowed_entities", self.allowed_entities,
          rule::omit_absent);
        // The flags that start as true use only_false and those that start as false use only_true,
        // so a flag appears only once it differs from its initial value. Flipping an initialiser
        // means swapping its rule too.
        v(form::Bool{}, "dispensable", self.dispensable, rule::only_false);
        v(form::Bool{}, "swappable", self.swappable, rule::only_false);
        v(form::Bool{}, "damage_on_hurt", self.damage_on_hurt, rule::only_false);
        v(form::Bool{}, "equip_on_interact", self.equip_on_interact, rule::only_true);
        v(form::Bool{}, "can_be_sheared", self.can_be_sheared, rule::only_true);
        v(form::Reg<registries::SoundEvent>{}, "shearing_sound", self.shearing_sound,
          rule::omit_eq(registries::SoundEvent::ItemShearsSnip));
    }
    friend bool operator==(const Equippable&, const Equippable&) = default;
};

struct Repairable {
    QUENK_KIND(Repairable, true)
    HolderSet<registries::Item> items;
    static void fields(auto& self, auto& v) { v(form::ItemSet{}, "items", self.items); }
    friend bool operator==(const Repairable&, const Repairable&) = default;
};

// Each rule in the list corresponds to the member's initial state, so a new record omits all of
// its entries. Setting disable_cooldown_scale to 0 brings that entry back, because the omitted
// value is 1 and not 0.
struct BlocksAttacks {
    QUENK_KIND(BlocksAttacks, true)
    float block_delay_seconds = 0;
    float disable_cooldown_scale = 1.0f;
    std::vector<DamageReduction> damage_reductions;
    ItemDamageFunction item_damage;
    std::optional<DamageKindSet> bypassed_by;
    std::optional<SoundEventHolder> block_sound;
    std::optional<SoundEventHolder> disabled_sound;
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "block_delay_seconds", self.block_delay_seconds, rule::omit_eq(0.0f));
        v(form::F32{}, "disable_cooldown_scale", self.disable_cooldown_scale, rule::omit_eq(1.0f));
        v(form::List<form::Rec<DamageReduction>>{}, "damage_reductions", self.damage_reductions,
          rule::omit_empty);
        v(form::Rec<ItemDamageFunction>{}, "item_damage", self.item_damage,
          rule::OmitIf{[](const ItemDamageFunction& f) { return f.is_default(); }});
        v(form::Optional<form::DamageKinds>{}, "bypassed_by", self.bypassed_by, rule::omit_absent);
        v(form::Optional<form::Sound>{}, "block_sound", self.block_sound, rule::omit_absent);
        v(form::Optional<form::Sound>{}, "disabled_sound", self.disabled_sound, rule::omit_absent);
    }
    friend bool operator==(const BlocksAttacks&, const BlocksAttacks&) = default;
};

struct PiercingWeapon {
    QUENK_KIND(PiercingWeapon, true)
    bool deals_knockback = false;
    bool dismounts = false;
    std::optional<SoundEventHolder> sound;
    std::optional<SoundEventHolder> hit_sound;
    // The two flags share one form and so do the two sounds. Swapping such a pair would still
    // compile and read without an error, but would exchange their values.
    static void fields(auto& self, auto& v) {
        v(form::Bool{}, "deals_knockback", self.deals_knockback);
        v(form::Bool{}, "dismounts", self.dismounts);
        v(form::Optional<form::Sound>{}, "sound", self.sound);
        v(form::Optional<form::Sound>{}, "hit_sound", self.hit_sound);
    }
    friend bool operator==(const PiercingWeapon&, const PiercingWeapon&) = default;
};

struct KineticWeapon {
    QUENK_KIND(KineticWeapon, true)
    std::int32_t contact_cooldown_ticks = 0;
    std::int32_t delay_ticks = 0;
    std::optional<KineticWeaponCondition> dismount_conditions;
    std::optional<KineticWeaponCondition> knockback_conditions;
    std::optional<KineticWeaponCondition> damage_conditions;
    float forward_movement = 0;
    float damage_multiplier = 0;
    std::optional<SoundEventHolder> sound;
    std::optional<SoundEventHolder> hit_sound;
    static void fields(auto& self, auto& v) {
        using Condition = form::Optional<form::Rec<KineticWeaponCondition>>;
        // Neighbouring fields of the same form are told apart by position alone: the two tick
        // counts, the three conditions, the two floats and the two sounds. Keep the order when
        // editing.
        v(form::VarInt{}, "contact_cooldown_ticks", self.contact_cooldown_ticks);
        v(form::VarInt{}, "delay_ticks", self.delay_ticks);
        v(Condition{}, "dismount_conditions", self.dismount_conditions);
        v(Condition{}, "knockback_conditions", self.knockback_conditions);
        v(Condition{}, "damage_conditions", self.damage_conditions);
        v(form::F32{}, "forward_movement", self.forward_movement);
        v(form::F32{}, "damage_multiplier", self.damage_multiplier);
        v(form::Optional<form::Sound>{}, "sound", self.sound);
        v(form::Optional<form::Sound>{}, "hit_sound", self.hit_sound);
    }
    friend bool operator==(const KineticWeapon&, const KineticWeapon&) = default;
};

// The record's name must match an enumerator of DataComponentKind, or the macro does not compile.
// The member's name also becomes the field name given to the visitor, so renaming it changes more
// than the C++ code.
QUENK_LEAF(Instrument, form::InstrumentHolder, value);

QUENK_LEAF(ProvidesTrimMaterial, form::TrimMaterialHolder, value);

QUENK_LEAF(JukeboxPlayable, form::JukeboxSongHolder, value);

// Holds a set of references to server registry entries, even though the member is called key.
QUENK_LEAF(ProvidesBannerPatterns, form::Set<form::ServerRef<server_registry::BannerPattern>>, key);

QUENK_LEAF(BreakSound, form::Sound, sound);

QUENK_LEAF(PaintingVariant, form::PaintingVariantHolder, variant);

}  // namespace components

}  // namespace calyra_inventory
