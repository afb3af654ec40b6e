/*
 * Converts chat and damage kinds to and from identifiers, trying the built-in values first and
 * falling back to the custom kind.
 */
#include "registries/open_kinds.hpp"

namespace registries {

Identifier chat_kind_to_identifier(const ChatKind& kind) {
    if (auto b = kind.builtin()) return Identifier(registry_path(*b));
    // Not null here: a kind without a built-in value holds an identifier.
    return *kind.custom_identifier();
}

DamageKind damage_kind_of(const Identifier& id) {
    if (auto k = registry_from_identifier<BuiltinDamageKind>(id)) return *k;
    return DamageKind::custom(id);
}

std::optional<DamageKind> read_damage_kind_nbt(const nbt::TapeTag& tag) {
    auto id = identifier_from_nbt(tag);
    if (!id) return std::nullopt;
    if (auto k = registry_from_identifier<BuiltinDamageKind>(*id)) return DamageKind(*k);
    return DamageKind::custom(std::move(*id));
}

}  // namespace registries
