/*
 * Turns the tape form of an enchantment effect's value into a typed variant. A constant table
 * gives each component kind a value form and a name for errors. read_effect_component_value looks
 * up the form and switches to the matching reader, some of which are defined further down.
 * Failures travel up as DeserializeError results, except for the optional sounds of a crossbow,
 * which are just left empty.
 */
#include "calyra-core/effect_component.hpp"

#include <array>

namespace calyra_core {

namespace {

using registries::EffectComponentKind;
using F = EffectValueForm;

struct KindInfo {
    EffectValueForm form;
    std::string_view type_name;
};

// Indexed by registry id, so a row's place is its key: the first row belongs to id 0. The size
// check below notices a missing row but not two swapped ones, so keep the registry's order. Names
// may repeat, as ConditionalEffect does, because the form alone picks the reader.
constexpr std::array<KindInfo, 31> kinds = {{
    {F::ConditionalValueEffect, "DamageProtection"},
    {F::ConditionalMarker, "ConditionalEffect"},
    {F::ConditionalValueEffect, "Damage"},
    {F::ConditionalValueEffect, "SmashDamagePerFallenBlock"},
    {F::ConditionalValueEffect, "Knockback"},
    {F::ConditionalValueEffect, "ArmorEffectiveness"},
    {F::ConditionalEntityEffect, "PostAttack"},
    {F::ConditionalEntityEffect, "PostPiercingAttack"},
    {F::ConditionalEntityEffect, "ConditionalEffect"},
    {F::ConditionalValueEffect, "ConditionalEffect"},
    {F::ConditionalValueEffect, "EquipmentDrops"},
    {F::ConditionalMarker, "ConditionalEffect"},
    {F::ConditionalEntityEffect, "Tick"},
    {F::ConditionalValueEffect, "AmmoUse"},
    {F::ConditionalValueEffect, "ProjectilePiercing"},
    {F::ConditionalEntityEffect, "ProjectileSpawned"},
    {F::ConditionalValueEffect, "ProjectileSpread"},
    {F::ConditionalValueEffect, "ProjectileCount"},
    {F::ConditionalValueEffect, "TridentReturnAcceleration"},
    {F::ConditionalValueEffect, "FishingTimeReduction"},
    {F::ConditionalValueEffect, "FishingLuckBonus"},
    {F::ConditionalValueEffect, "BlockExperience"},
    {F::ConditionalValueEffect, "MobExperience"},
    {F::ConditionalValueEffect, "RepairWithXp"},
    {F::Attribute, "AttributeEffect"},
    {F::ValueEffect, "CrossbowChargeTime"},
    {F::CrossbowChargingSounds, "CrossbowChargingSounds"},
    {F::TridentSound, "TridentSound"},
    {F::Marker, "PreventEquipmentDrop"},
    {F::Marker, "PreventArmorChange"},
    {F::ValueEffect, "TridentSpinAttackStrength"},
}};
static_assert(kinds.size() == registries::RegistryTraits<EffectComponentKind>::count);

DeResult<EffectComponentValue> mismatched(std::string_view what) {
    return tl::unexpected(DeserializeError::mismatched_field_type(std::string(what)));
}

}  // namespace

EffectValueForm effect_value_form(EffectComponentKind kind) noexcept {
    // The id indexes the table directly, so the kind has to be one that the registry defines.
    return kinds[registries::registry_id(kind)].form;
}

std::string_view effect_type_name(EffectComponentKind kind) noexcept {
    return kinds[registries::registry_id(kind)].type_name;
}

DeResult<EffectComponentValue> read_effect_component_value(EffectComponentKind kind,
                                                           const nbt::TapeTag& element) {
    const EffectValueForm form = effect_value_form(kind);
    // Must come before the compound check: this form reads a list of strings from the element
    // itself, which is no compound. The map wraps a success only and passes an error through.
    if (form == F::TridentSound)
        return read_trident_sound(element).map(
            [](TridentSound s) { return EffectComponentValue{std::move(s)}; });
    const auto compound = element.as_compound();
    if (!compound) return mismatched(effect_type_name(kind));
    switch (form) {
        case F::ConditionalValueEffect: {
            // Only the "effect" key is used; whatever else the compound holds beside it is not
            // kept.
            auto effect = TRY(read_required_compound_field(*compound, "effect", read_value_effect));
            return EffectComponentValue{std::move(effect)};
        }
        case F::ConditionalEntityEffect: {
            auto effect =
                TRY(read_required_compound_field(*compound, "effect", read_entity_effect));
            return EffectComponentValue{std::move(effect)};
        }
        case F::ConditionalMarker: {
            // The effect has to be there and be a compound, but its content is dropped. An effect
            // of another tag gives the same missing_field error as an absent one.
            auto effect = nbt::tape_compound_get(*compound, "effect");
            if (!effect || !effect->as_compound())
                return tl::unexpected(DeserializeError::missing_field());
            return EffectComponentValue{EffectMarker{}};
        }
        case F::Attribute: {
            auto effect = TRY(read_attribute_effect(*compound));
            return EffectComponentValue{std::move(effect)};
        }
        case F::ValueEffect: {
            // Here the compound is the effect itself, with no "effect" key around it.
            auto effect = read_value_effect(*compound);
            if (!effect) return tl::unexpected(DeserializeError::missing_field());
            return EffectComponentValue{std::move(*effect)};
        }
        case F::CrossbowChargingSounds: {
            auto sounds = TRY(read_crossbow_charging_sounds(element));
            return EffectComponentValue{std::move(sounds)};
        }
        // Any compound will do, even an empty one, as nothing in it is looked at.
        case F::Marker:
            return EffectComponentValue{EffectMarker{}};
        case F::TridentSound:
            break;  // handled above
    }
    return tl::unexpected(DeserializeError::missing_field());
}

DeResult<AttributeEffect> read_attribute_effect(const nbt::TapeCompound& c) {
    // All four fields are required. The first that is missing or unreadable returns its error, and
    // those after it are not tried.
    AttributeEffect e;
    e.id = TRY(read_field(c, "id", "AttributeEffect::id", read_identifier_tag));
    e.attribute = TRY(
        read_field(c, "attribute", "AttributeEffect::attribute", registries::read_attribute_nbt));
    e.amount = TRY(read_field(c, "amount", "AttributeEffect::amount", read_level_based_value));
    e.operation =
        TRY(read_field(c, "operation", "AttributeEffect::operation", read_attribute_operation));
    return e;
}

std::optional<AttributeOperation> read_attribute_operation(const nbt::TapeTag& tag) {
    const auto text = nbt::nbt_string_value(tag);
    if (!text) return std::nullopt;
    // The match is exact, so text in another case gives nullopt just as a tag that is not a string
    // does.
    if (*text == "add_value") return AttributeOperation::AddValue;
    if (*text == "add_multiplied_base") return AttributeOperation::AddMultipliedBase;
    if (*text == "add_multiplied_total") return AttributeOperation::AddMultipliedTotal;
    return std::nullopt;
}

CrossbowChargingSound read_crossbow_charging_sound(const nbt::TapeCompound& c) {
    // This cannot fail: a missing start, mid or end stays empty, and a compound with none of them
    // still gives a sound.
    CrossbowChargingSound s;
    s.start = read_optional_field(c, "start", registries::sound_event_from_nbt);
    s.mid = read_optional_field(c, "mid", registries::sound_event_from_nbt);
    s.end = read_optional_field(c, "end", registries::sound_event_from_nbt);
    return s;
}

DeResult<CrossbowChargingSounds> read_crossbow_charging_sounds(const nbt::TapeTag& element) {
    auto c = element.as_compound();
    if (!c)
        return tl::unexpected(DeserializeError::mismatched_field_type("CrossbowChargingSounds"));
    // One compound makes one sound. The reader of a list of compounds comes here once per element,
    // so three compounds become three values with one sound each.
    return CrossbowChargingSounds{{read_crossbow_charging_sound(*c)}};
}

DeResult<TridentSound> read_trident_sound(const nbt::TapeTag& element) {
    const auto fail = [] {
        return tl::unexpected(DeserializeError::mismatched_field_type("TridentSound"));
    };
    auto names = read_string_list(element);
    if (!names) return fail();
    TridentSound s;
    s.sounds.reserve(names->size());
    for (const auto& name : *names) {
        // One unknown name rejects the whole list, so the result never holds fewer sounds than the
        // names that were sent.
        auto event = registries::sound_event_from_identifier(registries::Identifier(name));
        if (!event) return fail();
        s.sounds.push_back(*event);
    }
    return s;
}

}  // namespace calyra_core
