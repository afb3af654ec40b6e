// Enchantments as the server sends them: the reader of an entry and the
// copies, moves, destructors and comparisons of its effect values. Those
// visit variants whose alternatives hold further effects, so they are
// compiled here once instead of in every file that reads, stores or passes
// an effect; the entity effects have a file of their own.

#include "calyra-core/effect_component.hpp"
#include "calyra-core/registry_holder.hpp"
#include "nbt/mutf8.hpp"
#include "nbt/tape.hpp"
#include "platform/base/text.hpp"

namespace calyra_core {

static_assert(std::is_nothrow_move_constructible_v<EffectComponentValue::Variant> &&
              std::is_nothrow_move_assignable_v<EffectComponentValue::Variant>);

EffectComponentValue::EffectComponentValue(const EffectComponentValue&) = default;
EffectComponentValue::EffectComponentValue(EffectComponentValue&&) noexcept = default;
EffectComponentValue& EffectComponentValue::operator=(const EffectComponentValue&) = default;
EffectComponentValue& EffectComponentValue::operator=(EffectComponentValue&&) noexcept = default;
EffectComponentValue::~EffectComponentValue() = default;
bool operator==(const EffectComponentValue& a, const EffectComponentValue& b) {
    return a.value == b.value;
}

Enchantment::Enchantment() : effects(RegistryValueHasher::random()) {}
Enchantment::Enchantment(const Enchantment&) = default;
Enchantment::Enchantment(Enchantment&&) noexcept = default;
Enchantment& Enchantment::operator=(const Enchantment&) = default;
Enchantment& Enchantment::operator=(Enchantment&&) noexcept = default;
Enchantment::~Enchantment() = default;

namespace {

using registries::Identifier;

// The list of values of one "effects" field.
DeResult<std::vector<EffectComponentValue>> read_effect_values(registries::EffectComponentKind kind,
                                                               const nbt::TapeTag& value) {
    std::vector<EffectComponentValue> out;
    if (auto compound = value.as_compound()) {
        if (compound->begin() == compound->end()) return out;
        out.push_back(TRY(read_effect_component_value(kind, value)));
        return out;
    }
    if (auto list = value.as_list()) {
        if (list->element_kind() == nbt::TagKind::Compound) {
            for (const nbt::TapeTag& element : list->element_tags())
                out.push_back(TRY(read_effect_component_value(kind, element)));
            return out;
        }
        out.push_back(TRY(read_effect_component_value(kind, value)));
        return out;
    }
    return tl::unexpected(DeserializeError::mismatched_field_type("effects"));
}

}  // namespace

DeResult<Enchantment> read_enchantment(const nbt::TapeCompound& compound) {
    Enchantment e;
    auto effects_tag = nbt::tape_compound_get(compound, "effects");
    if (!effects_tag) return e;
    auto effects = effects_tag->as_compound();
    if (!effects) return e;
    for (const nbt::TapeEntry& field : *effects) {
        const nbt::Utf8Text name = nbt::mutf8_to_utf8(field.name);
        std::optional<registries::EffectComponentKind> kind;
        // An empty decoding of a non-empty name means it was not modified UTF-8.
        if (!(name.view().empty() && !field.name.empty()))
            kind =
                registries::enchantment_effect_component_from_identifier(Identifier(name.view()));
        if (!kind) {
            return tl::unexpected(DeserializeError::unknown_field(
                name.view().empty() ? platform::text::utf8_lossy(field.name)
                                    : std::string(name.view())));
        }
        e.effects.insert_or_assign(*kind, TRY(read_effect_values(*kind, field.value)));
    }
    return e;
}

}  // namespace calyra_core
