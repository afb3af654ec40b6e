/*
 * Declares records as plain data plus one static field list, which a visitor walks to process the
 * value. Because self is a deduced type, the same list serves constant and mutable records. The
 * order of the calls in a list is the order in which fields are visited. Equality compares the
 * members directly, so a member missing from the list would still count there.
 */
#pragma once
// The records of the kinds whose values hold mob effects, attribute
// modifiers or consume effects.

#include "calyra-inventory/components/effects.hpp"
#include "calyra-inventory/components/kind_record.hpp"

#include "registries/generated/potions.hpp"
#include "registries/generated/sound_events.hpp"

#include <optional>
#include <string>
#include <vector>

namespace calyra_inventory {

namespace components {

// The macro takes three arguments, so a form with a comma between its template arguments would
// need an alias first.
QUENK_LEAF(AttributeModifiers, form::List<form::Rec<AttributeModifiersEntry>>, modifiers);

struct Consumable {
    QUENK_KIND(Consumable, true)
    float consume_seconds = 1.6f;
    ItemUseAnimation animation = ItemUseAnimation::Eat;
    SoundEventHolder sound{registries::SoundEvent::EntityGenericEat};
    bool has_consume_particles = true;
    std::vector<ConsumeEffect> on_consume_effects;
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "consume_seconds", self.consume_seconds, rule::omit_eq(0.0f));
        v(form::Enum<ItemUseAnimation>{}, "animation", self.animation,
          rule::omit_eq(ItemUseAnimation::None));
        // A holder is tested with a predicate instead of omit_eq. The sound a new record starts
        // with is the one tested for, so it is left out until another is set.
        v(form::Sound{}, "sound", self.sound, rule::OmitIf{[](const SoundEventHolder& s) {
              return is_sound_reference(s, registries::SoundEvent::EntityGenericEat);
          }});
        v(form::Bool{}, "has_consume_particles", self.has_consume_particles, rule::only_true);
        v(form::List<form::Consume>{}, "on_consume_effects", self.on_consume_effects,
          rule::omit_empty);
    }
    friend bool operator==(const Consumable&, const Consumable&) = default;
};

struct DeathProtection {
    QUENK_KIND(DeathProtection, true)
    std::vector<ConsumeEffect> death_effects;
    static void fields(auto& self, auto& v) {
        v(form::List<form::Consume>{}, "death_effects", self.death_effects);
    }
    friend bool operator==(const DeathProtection&, const DeathProtection&) = default;
};

struct PotionContents {
    QUENK_KIND(PotionContents, true)
    std::optional<registries::Potion> potion;
    // Optional keeps a colour of 0 apart from no colour at all; only the latter is omitted. In the
    // same way an empty custom_name differs from an absent one.
    std::optional<std::int32_t> custom_color;
    std::vector<MobEffectInstance> custom_effects;
    std::optional<std::string> custom_name;
    static void fields(auto& self, auto& v) {
        v(form::Optional<form::Reg<registries::Potion>>{}, "potion", self.potion,
          rule::omit_absent);
        v(form::Optional<form::I32>{}, "custom_color", self.custom_color, rule::omit_absent);
        v(form::List<form::Rec<MobEffectInstance>>{}, "custom_effects", self.custom_effects,
          rule::omit_empty);
        v(form::Optional<form::String>{}, "custom_name", self.custom_name, rule::omit_absent);
    }
    friend bool operator==(const PotionContents&, const PotionContents&) = default;
};

}  // namespace components

}  // namespace calyra_inventory
