#pragma once
// The proxy's own reader of network NBT inside packets, and the one value
// tree it builds, which the text, dialog, block-entity and item readers
// read: lengths checked against the data before anything is allocated,
// nesting limited, every failure a short Turkish text.

#include "calyra-buf/cursor.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace client_net {

struct NbtTree;
struct NbtEntry;
using NbtList = std::vector<NbtTree>;
// Entries in arrival order; a repeated name is a second entry.
using NbtCompound = std::vector<NbtEntry>;

// One value: twelve kinds in tag order (the index is the NBT tag number
// minus one). Lists hold full values (mixed-kind lists arrive with each
// element wrapped in a one-entry compound under the empty name). A value
// owns all it holds; copying it copies deeply.
struct NbtTree {
    enum class Kind : std::uint8_t {
        Byte,
        Short,
        Int,
        Long,
        Float,
        Double,
        ByteArray,
        String,
        List,
        Compound,
        IntArray,
        LongArray
    };
    using Data = std::variant<std::int8_t, std::int16_t, std::int32_t, std::int64_t, float, double,
                              std::vector<std::int8_t>, std::string, NbtList, NbtCompound,
                              std::vector<std::int32_t>, std::vector<std::int64_t>>;
    Data data;

    Kind kind() const { return static_cast<Kind>(data.index()); }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&data);
    }
    const NbtCompound* compound() const { return as<NbtCompound>(); }
    const std::string* string() const { return as<std::string>(); }
    const NbtList* list() const { return as<NbtList>(); }
    // The first entry under exactly this name; nothing on a non-compound.
    const NbtTree* get(std::string_view name) const;
    // Byte, short, int, long, float or double.
    bool is_numeric() const { return data.index() <= 5; }
    // A numeric value as a double.
    std::optional<double> number() const;
    // A one-entry compound under the empty name stands for its value (once).
    const NbtTree& unwrapped() const;
    // This value and all it holds, counted up to `limit` + 1.
    std::size_t count_values(std::size_t limit) const;
    bool operator==(const NbtTree& other) const;
};

struct NbtEntry {
    std::string name;
    NbtTree value;
    bool operator==(const NbtEntry& other) const;
};

}  // namespace client_net

namespace client_net::proxy {

inline constexpr std::uint32_t kMaxNbtDepth = 512;

enum class NbtError : std::uint8_t {
    truncated,
    string_truncated,
    bad_character,
    negative_length,
    impossible_length,
    list_without_type,
    unknown_tag,
    too_deep,
};

std::string_view nbt_error_text(NbtError e);

// Reads the value of `tag` (already read by the caller) at `depth`.
tl::expected<NbtTree, NbtError> proxy_read_nbt(calyra_buf::Cursor& c, std::uint8_t tag,
                                               std::uint32_t depth);
// A tag byte, then its value at depth 0; nothing for tag 0. No byte left is
// "NBT kesik".
tl::expected<std::optional<NbtTree>, NbtError> proxy_read_optional_nbt(calyra_buf::Cursor& c);
// A 2-byte length and modified UTF-8, as UTF-8 text.
tl::expected<std::string, NbtError> proxy_read_nbt_string(calyra_buf::Cursor& c);
// A 4-byte list or array length, checked against the bytes that remain.
tl::expected<std::uint32_t, NbtError> proxy_read_nbt_length(calyra_buf::Cursor& c);

}  // namespace client_net::proxy
