#pragma once
// The 32-bit hash of an item's data-component values that container clicks
// carry: a CRC-32C over a tagged little-endian byte stream that spells out
// the value's structure. Composite values hash their parts with fresh
// hashers and feed only the parts' hashes, and records and maps sort their
// (key hash, value hash) pairs, so field order does not matter.
//
// Every operation that starts a value expects a fresh hasher; one hasher
// hashes exactly one value.

#include "calyra-buf/primitives.hpp"
#include "calyra-core/crc32c.hpp"
#include "calyra-core/position.hpp"
#include "registries/identifier.hpp"

#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace nbt {
struct NbtValue;
struct NbtCompound;
}  // namespace nbt

namespace calyra_core {

// Tag bytes of the stream.
namespace hash_tag {
inline constexpr std::uint8_t empty = 1;
inline constexpr std::uint8_t map_start = 2;
inline constexpr std::uint8_t map_end = 3;
inline constexpr std::uint8_t list_start = 4;
inline constexpr std::uint8_t list_end = 5;
inline constexpr std::uint8_t byte = 6;
inline constexpr std::uint8_t short_ = 7;
inline constexpr std::uint8_t int_ = 8;
inline constexpr std::uint8_t long_ = 9;
inline constexpr std::uint8_t float_ = 10;
inline constexpr std::uint8_t double_ = 11;
inline constexpr std::uint8_t string = 12;
inline constexpr std::uint8_t boolean = 13;
inline constexpr std::uint8_t int_array_start = 16;
inline constexpr std::uint8_t int_array_end = 17;
inline constexpr std::uint8_t long_array_start = 18;
inline constexpr std::uint8_t long_array_end = 19;
}  // namespace hash_tag

class ComponentHasher {
public:
    // The finished CRC-32C of everything fed so far (0 for nothing).
    std::uint32_t finish() const noexcept { return hasher_; }
    bool is_fresh() const noexcept { return hasher_ == 0; }

    void feed(std::span<const std::uint8_t> bytes) noexcept {
        hasher_ = crc32c_update(hasher_, bytes);
    }
    void feed_u8(std::uint8_t v) noexcept { feed(std::span(&v, 1)); }
    template <class T>
    void feed_le(T v) noexcept {
        static_assert(std::is_trivially_copyable_v<T>);
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        feed(bytes);
    }

private:
    std::uint32_t hasher_ = 0;
};

// Starting a value on a hasher that already holds one is a programming error.
inline void require_fresh(const ComponentHasher& h) {
    assert(h.is_fresh() && "assertion failed: self.hasher.finish() == 0");
    (void)h;
}

void component_hash_byte(ComponentHasher& h, std::int8_t v);
void component_hash_short(ComponentHasher& h, std::int16_t v);
void component_hash_int(ComponentHasher& h, std::int32_t v);
void component_hash_long(ComponentHasher& h, std::int64_t v);
void component_hash_float(ComponentHasher& h, float v);
void component_hash_double(ComponentHasher& h, double v);
void component_hash_bool(ComponentHasher& h, bool v);
// UTF-8 text as its UTF-16 code units (an invalid byte counts as U+FFFD).
void component_hash_str(ComponentHasher& h, std::string_view text);
// "minecraft:" written out when the identifier stores no namespace.
void component_hash_identifier(ComponentHasher& h, const registries::Identifier& id);
// The hyphenated lower-case text.
void component_hash_uuid_string(ComponentHasher& h, const calyra_buf::Uuid& uuid);
// The int-array form with x, y, z.
void component_hash_block_pos(ComponentHasher& h, const BlockPos& pos);
// A record of "dimension" and "pos".
void component_hash_global_pos(ComponentHasher& h, const GlobalPos& pos);

// Hashes one value with a fresh hasher: `hash_value(ComponentHasher&)`.
template <class F>
std::uint32_t component_hash_of(F&& hash_value) {
    ComponentHasher h;
    std::forward<F>(hash_value)(h);
    return h.finish();
}

// An absent value is the single tag byte 1; a present one its own stream.
template <class T, class F>
void component_hash_option(ComponentHasher& h, const std::optional<T>& v, F&& hash_value) {
    require_fresh(h);
    if (v)
        std::forward<F>(hash_value)(h, *v);
    else
        h.feed_u8(hash_tag::empty);
}

// A sequence: a list (element hashes collected) or, under the marker names
// "calyra:int_array" and "calyra:long_array", an int or long array (raw
// elements fed straight into the target hasher).
class SeqHasher {
public:
    enum class Mode : std::uint8_t { List, IntArray, LongArray };

    // component_hash_seq_begin.
    SeqHasher(ComponentHasher& target, std::optional<std::string_view> marker,
              std::size_t size_hint);

    Mode mode() const noexcept { return mode_; }

    // component_hash_seq_int: collected in list form, fed raw in the int-array form.
    void element_int(std::int32_t v);
    void element_long(std::int64_t v);
    // One element of the list form, hashed with a fresh hasher by
    // `hash_value(ComponentHasher&)`.
    template <class F>
    void element(F&& hash_value) {
        assert(mode_ == Mode::List && "not implemented");
        elements_.push_back(component_hash_of(std::forward<F>(hash_value)));
    }
    void element_hash(std::uint32_t hash) {
        assert(mode_ == Mode::List && "not implemented");
        elements_.push_back(hash);
    }

    // component_hash_list: closes the sequence; the target then holds its hash.
    void finish();

private:
    ComponentHasher& target_;
    Mode mode_;
    std::vector<std::uint32_t> elements_;
};

// A record or map: (key hash, value hash) pairs, sorted when finished.
class MapHasher {
public:
    explicit MapHasher(std::size_t size_hint = 0) { pairs_.reserve(size_hint); }

    // component_hash_field: a record field named by text.
    template <class F>
    void field(std::string_view name, F&& hash_value) {
        const std::uint32_t key =
            component_hash_of([&](ComponentHasher& h) { component_hash_str(h, name); });
        pairs_.emplace_back(key, component_hash_of(std::forward<F>(hash_value)));
    }
    // A map entry whose key hashes by its own type's rule.
    template <class K, class V>
    void entry(K&& hash_key, V&& hash_value) {
        const std::uint32_t key = component_hash_of(std::forward<K>(hash_key));
        pairs_.emplace_back(key, component_hash_of(std::forward<V>(hash_value)));
    }
    void entry_hashes(std::uint32_t key_hash, std::uint32_t value_hash) {
        pairs_.emplace_back(key_hash, value_hash);
    }

    // component_hash_map_finish: the fresh target then holds the map's hash.
    void finish(ComponentHasher& target);

private:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
};

// NBT values: numbers with their tags, strings as text, arrays and lists in
// the list form, compounds as maps from entry name to value (a compound of
// one empty-named entry as that entry's value alone).
void component_hash_nbt_value(ComponentHasher& h, const nbt::NbtValue& value);
void component_hash_nbt_compound(ComponentHasher& h, const nbt::NbtCompound& compound);

// component_hash_map: a whole collection of (key hash, value hash) pairs.
void component_hash_map(ComponentHasher& h,
                        std::span<const std::pair<std::uint32_t, std::uint32_t>> pairs);

}  // namespace calyra_core
