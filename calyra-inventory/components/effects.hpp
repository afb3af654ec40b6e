/*
 * Defines the records for mob effects, attribute modifiers and consume effects, with the forms
 * that carry the less regular ones. A record lists its fields once, in fields, where a visitor
 * gets the form, the name, the member and sometimes a rule for each; the order of those calls is
 * part of the format. Values that a plain field list cannot express, namely the optional hidden
 * effect, the modifier display and the choice of consume effect, have forms with their own read,
 * write, hash and describe. Those forms return to the record functions for the records inside
 * them.
 */
#pragma once
// Mob effects, attribute modifiers and consume effects: the sub-records that
// several component kinds and the item defaults build on.

#include "calyra-inventory/components/holder.hpp"
#include "calyra-inventory/field_variant.hpp"
#include "calyra-inventory/nesting.hpp"

#include "calyra-core/box.hpp"
#include "registries/generated/attributes.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace calyra_inventory {

struct MobEffectDetails {
    static constexpr std::string_view record_name = "MobEffectDetails";
    std::int32_t amplifier = 0;
    std::int32_t duration = 0;
    bool ambient = false;
    bool show_particles = true;
    bool show_icon = true;
    // Details that take over when these run out; chains nest to any depth
    // the nesting limit allows.
    std::optional<calyra_core::Box<MobEffectDetails>> hidden_effect;

    // Only declared here: the body names form::HiddenEffect, which itself needs the complete
    // MobEffectDetails, so the definition follows that form.
    template <class Self, class V>
    static void fields(Self& self, V& v);
    friend bool operator==(const MobEffectDetails&, const MobEffectDetails&) = default;
};

namespace form {
// A presence byte and, when present, nested details in their own storage.
struct HiddenEffect {
    using value_type = std::optional<calyra_core::Box<MobEffectDetails>>;
    // The shortest encoding is a lone false, which ends a chain.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        if (!TRY(calyra_buf::read_bool(c))) return value_type{};
        // Taken only once the presence byte is true, so the end of a chain opens no level. The
        // check has to come before read_fields, which returns to this function for the next link;
        // without it the input alone would decide how deep the recursion goes. The guard lives
        // until the nested details are read.
        NestingGuard guard;
        if (guard.too_deep()) [[unlikely]]
            return tl::unexpected(NestingGuard::error());
        return value_type{
            calyra_core::Box<MobEffectDetails>(TRY(calyra_buf::read_fields<MobEffectDetails>(c)))};
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        if (!v) return calyra_buf::write_bool(false, b), WriteResult{};
        // Details A hiding details B are written as A's other fields, true, B's other fields,
        // false. The first star below opens the optional, the second the Box.
        calyra_buf::write_bool(true, b);
        return calyra_buf::write_fields(**v, b);
    }
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v) {
        if (!v) return hash_empty(h), HashResult{};
        return hash_record(h, ctx, **v);
    }
    static void describe(Describer& d, const value_type& v) {
        if (!v) return d.put("None");
        describe_tuple(d, "Some", [&](Describer& id) { describe_record(id, **v); });
    }
};
}  // namespace form

template <class Self, class V>
void MobEffectDetails::fields(Self& self, V& v) {
    // The hidden effect stays last, so a link's own five values come before the next link begins.
    // Moving a line here changes the format for every level of the chain at once.
    v(form::VarInt{}, "amplifier", self.amplifier, rule::omit_eq(0));
    v(form::VarInt{}, "duration", self.duration, rule::omit_eq(0));
    v(form::Bool{}, "ambient", self.ambient, rule::only_true);
    v(form::Bool{}, "show_particles", self.show_particles, rule::only_true);
    v(form::Bool{}, "show_icon", self.show_icon);
    v(form::HiddenEffect{}, "hidden_effect", self.hidden_effect, rule::omit_absent);
}

struct MobEffectInstance {
    static constexpr std::string_view record_name = "MobEffectInstance";
    registries::MobEffect id = registries::MobEffect::Speed;
    MobEffectDetails details;

    static void fields(auto& self, auto& v) {
        v(form::Reg<registries::MobEffect>{}, "id", self.id);
        // The details are a separate struct so that a hidden effect can repeat them without an id;
        // flatten sets their fields beside "id" instead of under a key of their own.
        v(form::Rec<MobEffectDetails>{}, "details", self.details, rule::flatten);
    }
    friend bool operator==(const MobEffectInstance&, const MobEffectInstance&) = default;
};

// How an attribute modifier shows in the tooltip.
struct ModifierDisplay {
    // Has no members, so two of them compare equal, and only the variant's index tells Default
    // from Hidden.
    struct Default {
        friend bool operator==(Default, Default) = default;
    };
    struct Hidden {
        friend bool operator==(Hidden, Hidden) = default;
    };
    struct Override {
        FormattedText text;
        friend bool operator==(const Override&, const Override&) = default;
    };
    // The position is the wire number, since form::Display writes index() and tests for 1 and 2
    // when reading. Default has to stay first, because is_default checks for index 0.
    FieldVariant<Default, Hidden, Override> value;

    bool is_default() const { return value.index() == 0; }
    friend bool operator==(const ModifierDisplay&, const ModifierDisplay&) = default;
};

namespace form {
// VarInt type: 1 Hidden, 2 Override followed by its text, anything else
// Default.
struct Display {
    using value_type = ModifierDisplay;
    // Default and Hidden are the type number alone.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v);
};
}  // namespace form

struct AttributeModifier {
    static constexpr std::string_view record_name = "AttributeModifier";
    Identifier id;
    double amount = 0;
    ModifierOperation operation = ModifierOperation::AddValue;

    static void fields(auto& self, auto& v) {
        v(form::Ident{}, "id", self.id);
        v(form::F64{}, "amount", self.amount);
        v(form::Enum<ModifierOperation>{}, "operation", self.operation);
    }
    friend bool operator==(const AttributeModifier&, const AttributeModifier&) = default;
};

struct AttributeModifiersEntry {
    static constexpr std::string_view record_name = "AttributeModifiersEntry";
    registries::Attribute kind = registries::Attribute::AirDragModifier;
    AttributeModifier modifier;
    SlotGroup slot = SlotGroup::Any;
    ModifierDisplay display;

    // A visitor meets the kind, then the modifier as one record with its id, amount and operation,
    // then the slot and the display.
    static void fields(auto& self, auto& v) {
        // The key is "type" although the member is called kind, so renaming the member leaves the
        // key as it is.
        v(form::Reg<registries::Attribute>{}, "kind", self.kind, rule::Key{"type"});
        v(form::Rec<AttributeModifier>{}, "modifier", self.modifier, rule::flatten);
        v(form::Enum<SlotGroup>{}, "slot", self.slot);
        // The test looks at the variant's index alone: Hidden is kept, and so is an Override whose
        // text is empty.
        v(form::Display{}, "display", self.display,
          rule::OmitIf{[](const ModifierDisplay& d) { return d.is_default(); }});
    }
    friend bool operator==(const AttributeModifiersEntry&,
                           const AttributeModifiersEntry&) = default;
};

// The effects of consuming an item.
struct ApplyEffects {
    static constexpr std::string_view record_name = "ApplyEffects";
    std::vector<MobEffectInstance> effects;
    float probability = 1.0f;

    static void fields(auto& self, auto& v) {
        v(form::List<form::Rec<MobEffectInstance>>{}, "effects", self.effects, rule::omit_empty);
        // The rule compares with 0, not with the initial value of 1.0f, so a probability of 1 is
        // not omitted. The diameter of TeleportRandomly follows the same pattern, with 16 as its
        // initial value.
        v(form::F32{}, "probability", self.probability, rule::omit_eq(0.0f));
    }
    friend bool operator==(const ApplyEffects&, const ApplyEffects&) = default;
};

struct RemoveEffects {
    static constexpr std::string_view record_name = "RemoveEffects";
    HolderSet<registries::MobEffect> effects;

    static void fields(auto& self, auto& v) {
        v(form::MobEffectSet{}, "effects", self.effects,
          rule::OmitIf{[](const HolderSet<registries::MobEffect>& s) {
              // For a tag ids() is nullptr, so the pointer is tested before it is followed. Only a
              // direct list without entries is omitted; a tag is kept, as its entries are not
              // known here.
              return s.ids() && s.ids()->empty();
          }});
    }
    friend bool operator==(const RemoveEffects&, const RemoveEffects&) = default;
};

// Has no fields, so its type number 2 is its whole encoding and the reader builds it without
// taking anything more from the cursor.
struct ClearAllEffects {
    static constexpr std::string_view record_name = "ClearAllEffects";
    static void fields(auto&, auto&) {}
    friend bool operator==(const ClearAllEffects&, const ClearAllEffects&) = default;
};

struct TeleportRandomly {
    static constexpr std::string_view record_name = "TeleportRandomly";
    float diameter = 16.0f;
    static void fields(auto& self, auto& v) {
        v(form::F32{}, "diameter", self.diameter, rule::omit_eq(0.0f));
    }
    friend bool operator==(const TeleportRandomly&, const TeleportRandomly&) = default;
};

// Names a registered sound event only. The field uses form::Reg, not form::Sound, so an inline
// sound has no place here and the number is not shifted by one.
struct PlaySound {
    static constexpr std::string_view record_name = "PlaySound";
    registries::SoundEvent sound = static_cast<registries::SoundEvent>(0);
    static void fields(auto& self, auto& v) {
        v(form::Reg<registries::SoundEvent>{}, "sound", self.sound);
    }
    friend bool operator==(const PlaySound&, const PlaySound&) = default;
};

// A new effect needs its alternative at the end here, a case in Consume::read, a name in the table
// of Consume::hash and a place in the explicit instantiation in consume.cpp. Without its own case,
// its number would be read as ApplyEffects.
struct ConsumeEffect {
    // In the order of their wire numbers 0 to 4.
    FieldVariant<ApplyEffects, RemoveEffects, ClearAllEffects, TeleportRandomly, PlaySound> value;
    friend bool operator==(const ConsumeEffect&, const ConsumeEffect&) = default;
};

namespace form {
// VarInt type 1 to 4 as listed; every other number is apply_effects.
struct Consume {
    using value_type = ConsumeEffect;
    static constexpr std::size_t min_size = 1;
    // A type of 9 is read as ApplyEffects and written back as 0, so such input does not return
    // byte for byte.
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    // A map of "type" (the effect's serialised name) and its own fields.
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v);
};
}  // namespace form

}  // namespace calyra_inventory
