#pragma once
// The two open registries: chat kinds and damage kinds have built-in values
// and a custom value that carries the identifier the server used.

#include "registries/generated/chat_kinds.hpp"
#include "registries/generated/damage_kinds.hpp"
#include "registries/identifier.hpp"
#include "registries/registry.hpp"

#include <cstdint>
#include <optional>
#include <variant>

namespace registries {

template <Registry Builtin>
class OpenKind {
public:
    // The discriminant of the custom value: one past the built-in ids.
    static constexpr std::uint32_t custom_discriminant = RegistryTraits<Builtin>::count;

    OpenKind(Builtin builtin) : value_(builtin) {}  // NOLINT: a built-in kind is a kind
    static OpenKind custom(Identifier id) { return OpenKind(std::move(id)); }

    // 0 .. count-1 for a built-in kind, count for the custom one.
    std::uint32_t discriminant() const noexcept {
        if (auto* b = std::get_if<Builtin>(&value_)) return registry_id(*b);
        return custom_discriminant;
    }
    bool is_custom() const noexcept { return std::holds_alternative<Identifier>(value_); }
    std::optional<Builtin> builtin() const noexcept {
        if (auto* b = std::get_if<Builtin>(&value_)) return *b;
        return std::nullopt;
    }
    const Identifier* custom_identifier() const noexcept {
        return std::get_if<Identifier>(&value_);
    }

    friend bool operator==(const OpenKind&, const OpenKind&) = default;

private:
    explicit OpenKind(Identifier id) : value_(std::move(id)) {}
    std::variant<Builtin, Identifier> value_;
};

using ChatKind = OpenKind<BuiltinChatKind>;
using DamageKind = OpenKind<BuiltinDamageKind>;

// 0 to 6 for a built-in chat kind, 7 for any other identifier.
inline std::uint32_t chat_kind_from_identifier(const Identifier& id) noexcept {
    if (auto k = registry_from_identifier<BuiltinChatKind>(id)) return registry_id(*k);
    return ChatKind::custom_discriminant;
}

// A built-in kind gives its bare path (no stored namespace); the custom
// kind gives its identifier unchanged.
Identifier chat_kind_to_identifier(const ChatKind& kind);

// 0 to 50 for a built-in damage kind, 51 for any other identifier.
inline std::uint32_t damage_kind_from_identifier(const Identifier& id) noexcept {
    if (auto k = registry_from_identifier<BuiltinDamageKind>(id)) return registry_id(*k);
    return DamageKind::custom_discriminant;
}

// The built-in kind named by the identifier, else the custom kind carrying
// a copy of it.
DamageKind damage_kind_of(const Identifier& id);

// The NBT string form: none for a tag other than String, else the built-in
// kind or the custom kind carrying the identifier (bytes that are not
// modified UTF-8 give the custom kind "minecraft:").
std::optional<DamageKind> read_damage_kind_nbt(const nbt::TapeTag& tag);

}  // namespace registries
