#pragma once
// The mechanism shared by every fixed registry. Each registry is an enum
// class whose value is its u32 registry id; its traits (generated) give the
// count, the text of every id (the identifier text "minecraft:<path>", or the
// value name for registries without an identifier form), the CamelCase value
// names and a perfect-hash table over the paths (or value names), so that
// id -> text is one array read and text -> id one hash and one compare.

#include "registries/identifier.hpp"
#include "registries/perfect_hash.hpp"

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"

#include <fmt/format.h>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace registries {

template <class T>
struct RegistryTraits;

template <class T>
concept Registry = std::is_enum_v<T> && requires {
    { RegistryTraits<T>::count } -> std::convertible_to<std::uint32_t>;
};

template <class T>
concept IdentifierRegistry = Registry<T> && RegistryTraits<T>::identifier_form;

template <Registry T>
constexpr std::uint32_t registry_id(T v) noexcept {
    return static_cast<std::uint32_t>(v);
}

// The registries' reading rule: an id past the last reads as id 0.
template <Registry T>
constexpr T registry_from_id(std::uint32_t id) noexcept {
    return id < RegistryTraits<T>::count ? static_cast<T>(id) : static_cast<T>(0);
}

// The id if it names a value, else none.
template <Registry T>
constexpr std::optional<T> registry_from_id_checked(std::uint32_t id) noexcept {
    if (id < RegistryTraits<T>::count) return static_cast<T>(id);
    return std::nullopt;
}

// The identifier text ("minecraft:stone") or, for registries without an
// identifier form, the value name ("Generic9x1"): static text.
template <Registry T>
std::string_view registry_text(T v) noexcept {
    return RegistryTraits<T>::texts()[registry_id(v)];
}

// The path of a value's identifier ("stone").
template <IdentifierRegistry T>
std::string_view registry_path(T v) noexcept {
    return registry_text(v).substr(default_namespace.size() + 1);
}

// The CamelCase name of a value, as descriptions of packets show it
// ("PolishedGranite", "EntityAllayAmbientWithItem", "Generic9x1").
template <Registry T>
std::string_view registry_value_name(T v) noexcept {
    return RegistryTraits<T>::value_names()[registry_id(v)];
}

// The value whose path (identifier registries) or value name (the others)
// is exactly `key`.
template <Registry T>
std::optional<T> registry_from_key(std::string_view key) noexcept {
    if (auto id = perfect_hash_find(RegistryTraits<T>::table(), key)) return static_cast<T>(*id);
    return std::nullopt;
}

// The value named by an identifier: the namespace, when stored, must be
// exactly "minecraft"; the path must equal a value's path byte for byte.
template <IdentifierRegistry T>
std::optional<T> registry_from_identifier(const Identifier& id) noexcept {
    if (id.has_namespace() && id.ns() != default_namespace) return std::nullopt;
    return registry_from_key<T>(id.path());
}

// The value named by identifier text, read as Identifier's constructor
// reads it (a leading colon means no namespace), without building one.
template <IdentifierRegistry T>
std::optional<T> registry_from_identifier_text(std::string_view text) noexcept {
    const auto colon = text.find(':');
    if (colon == 0) return registry_from_key<T>(text.substr(1));
    if (colon == std::string_view::npos) return registry_from_key<T>(text);
    if (text.substr(0, colon) != default_namespace) return std::nullopt;
    return registry_from_key<T>(text.substr(colon + 1));
}

// The NBT string form: a String value naming a value, with or without the
// namespace; any other tag, or bytes that are not modified UTF-8, give none.
// The id of the value in `table` that a String tag names, as
// registry_from_identifier_text reads the decoded text; compiled once rather
// than for every registry.
std::optional<std::uint32_t> registry_id_from_nbt(const nbt::TapeTag& tag,
                                                  const PerfectHashTable& table);

template <IdentifierRegistry T>
std::optional<T> registry_from_nbt(const nbt::TapeTag& tag) {
    if (auto id = registry_id_from_nbt(tag, RegistryTraits<T>::table())) return static_cast<T>(*id);
    return std::nullopt;
}

// The id of an entry of a server-sent registry: a VarInt taken as u32, with
// no range check.
inline calyra_buf::BufResult<std::uint32_t> read_varint_raw(calyra_buf::Cursor& cur) {
    return calyra_buf::read_varint_u32(cur);
}

// A VarInt id. An id past the last, every negative one included, reads as
// id 0 and is no error; the only failure is the end of data inside the
// VarInt.
template <Registry T>
calyra_buf::BufResult<T> read_registry_id(calyra_buf::Cursor& cur) {
    return registry_from_id<T>(TRY(calyra_buf::read_varint_u32(cur)));
}

template <Registry T>
void write_registry_id(T v, calyra_buf::WriteBuf& buf) {
    calyra_buf::write_varint_u32(registry_id(v), buf);
}

namespace wire {
// A registry value as a field of a wire record: the VarInt of its id.
template <Registry T>
struct RegistryId {
    using value_type = T;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufResult<T> read(calyra_buf::Cursor& c) { return read_registry_id<T>(c); }
    static calyra_buf::WriteResult write(T v, calyra_buf::WriteBuf& b) {
        return write_registry_id(v, b), calyra_buf::WriteResult{};
    }
};
}  // namespace wire

}  // namespace registries

// Registry values print their text; a width, precision or alignment has no
// effect.
template <class T>
struct fmt::formatter<T, char, std::enable_if_t<registries::Registry<T>>> {
    constexpr auto parse(format_parse_context& ctx) {
        auto it = ctx.begin();
        while (it != ctx.end() && *it != '}') ++it;
        return it;
    }
    template <class Ctx>
    auto format(T v, Ctx& ctx) const {
        const auto text = registries::registry_text(v);
        return std::copy(text.begin(), text.end(), ctx.out());
    }
};
