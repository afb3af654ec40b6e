#pragma once
// Typed reads of registry entries from the borrowed NBT view: the errors,
// the rule for required fields, and the small field forms the entry
// readers share.

#include "calyra-buf/error.hpp"
#include "calyra-core/position.hpp"
#include "nbt/tape.hpp"
#include "platform/base/try.hpp"
#include "registries/identifier.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace calyra_core {

using DeserializeError = calyra_buf::DeserializeError;
template <class T>
using DeResult = tl::expected<T, DeserializeError>;

// The error of one entry of a server-sent registry.
struct RegistryEntryError {
    std::variant<nbt::NbtReadError, DeserializeError> value;
    // NbtError(UnexpectedEof), DeserializeError(MissingField), ...
    std::string debug() const;
    friend bool operator==(const RegistryEntryError&, const RegistryEntryError&) = default;
};

// Longest NBT debug text written into one log line.
inline constexpr std::size_t max_logged_nbt_bytes = 4096;

namespace detail {
template <class R>
bool read_ok(const R& r) {
    return static_cast<bool>(r);
}
template <class R>
auto read_value(R&& r) {
    return std::move(*r);
}
}  // namespace detail

// A required field: the first entry of that name, read by `read` (a
// TapeTag -> optional or expected). Absent, or a failing read whatever its
// error, gives MissingField.
template <class F>
auto read_required_field(const nbt::TapeCompound& c, std::string_view name, F&& read)
    -> DeResult<std::decay_t<decltype(*read(std::declval<nbt::TapeTag>()))>> {
    auto tag = nbt::tape_compound_get(c, name);
    if (!tag) return tl::unexpected(DeserializeError::missing_field());
    auto r = read(*tag);
    if (!detail::read_ok(r)) return tl::unexpected(DeserializeError::missing_field());
    return detail::read_value(std::move(r));
}

// The same for value types that take only a compound: a value of another
// kind is MissingField too.
template <class F>
auto read_required_compound_field(const nbt::TapeCompound& c, std::string_view name, F&& read)
    -> DeResult<std::decay_t<decltype(*read(std::declval<nbt::TapeCompound>()))>> {
    auto tag = nbt::tape_compound_get(c, name);
    if (!tag) return tl::unexpected(DeserializeError::missing_field());
    auto compound = tag->as_compound();
    if (!compound) return tl::unexpected(DeserializeError::missing_field());
    auto r = read(*compound);
    if (!detail::read_ok(r)) return tl::unexpected(DeserializeError::missing_field());
    return detail::read_value(std::move(r));
}

// A required field with a context text: absent gives MissingField, present
// but unreadable MismatchedFieldType carrying the context.
template <class F>
auto read_field(const nbt::TapeCompound& c, std::string_view key, std::string_view context,
                F&& read) -> DeResult<std::decay_t<decltype(*read(std::declval<nbt::TapeTag>()))>> {
    auto tag = nbt::tape_compound_get(c, key);
    if (!tag) return tl::unexpected(DeserializeError::missing_field());
    auto r = read(*tag);
    if (!detail::read_ok(r))
        return tl::unexpected(DeserializeError::mismatched_field_type(std::string(context)));
    return detail::read_value(std::move(r));
}

// An optional field: absent or unreadable leaves it absent.
template <class F>
auto read_optional_field(const nbt::TapeCompound& c, std::string_view key, F&& read)
    -> std::optional<std::decay_t<decltype(*read(std::declval<nbt::TapeTag>()))>> {
    auto tag = nbt::tape_compound_get(c, key);
    if (!tag) return std::nullopt;
    auto r = read(*tag);
    if (!detail::read_ok(r)) return std::nullopt;
    return detail::read_value(std::move(r));
}

// Field forms.
std::optional<float> read_float_tag(const nbt::TapeTag& t);
// A Byte: true when not 0.
std::optional<bool> read_byte_flag(const nbt::TapeTag& t);
// A String made an identifier (bytes that are not modified UTF-8 give the
// empty text).
std::optional<registries::Identifier> read_identifier_tag(const nbt::TapeTag& t);
// The decoded texts of a list of element kind String; none for any other
// value, an empty list of element kind End included.
std::optional<std::vector<std::string>> read_string_list(const nbt::TapeTag& t);
// A String gives one identifier, a list of Strings one per element.
std::optional<std::vector<registries::Identifier>> read_identifier_list(const nbt::TapeTag& t);
// A list of exactly three Ints: x, y, z.
std::optional<BlockPos> read_block_offset(const nbt::TapeTag& t);
// A compound whose every entry is a String: name -> text; a later entry of
// the same name replaces an earlier one.
std::optional<std::map<std::string, std::string>> read_nbt_string_map(const nbt::TapeTag& t);

}  // namespace calyra_core
