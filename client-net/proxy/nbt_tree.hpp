#pragma once
// The proxy's own reader of network NBT inside packets: a plain owned tree,
// lengths checked against the data before anything is allocated, nesting
// limited, every failure a short Turkish text.

#include "calyra-buf/cursor.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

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

struct NbtTree;
struct NbtEntry;
using NbtList = std::vector<NbtTree>;
using NbtEntries = std::vector<NbtEntry>;

// One value; its index in `value` is the tag byte minus 1.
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
    using Value = std::variant<std::int8_t, std::int16_t, std::int32_t, std::int64_t, float, double,
                               std::vector<std::uint8_t>, std::string, NbtList, NbtEntries,
                               std::vector<std::int32_t>, std::vector<std::int64_t>>;
    Value value;

    Kind kind() const { return static_cast<Kind>(value.index()); }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&value);
    }
    // The first compound entry of that name; nothing for other kinds.
    const NbtTree* find(std::string_view key) const;
    // A compound of one entry with an empty name stands for that entry's
    // value (how lists of mixed kinds arrive).
    const NbtTree& unwrapped() const;
    bool operator==(const NbtTree&) const;
};

struct NbtEntry {
    std::string name;
    NbtTree value;
    bool operator==(const NbtEntry&) const = default;
};

// Reads the value of `tag` (already read by the caller) at `depth`.
tl::expected<NbtTree, NbtError> proxy_read_nbt(calyra_buf::Cursor& c, std::uint8_t tag,
                                               std::uint32_t depth);
// A 2-byte length and modified UTF-8, as UTF-8 text.
tl::expected<std::string, NbtError> proxy_read_nbt_string(calyra_buf::Cursor& c);
// A 4-byte list or array length, checked against the bytes that remain.
tl::expected<std::uint32_t, NbtError> proxy_read_nbt_length(calyra_buf::Cursor& c);

}  // namespace client_net::proxy
