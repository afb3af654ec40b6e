#pragma once
// The minimal perfect hash of the generated registry tables. The generator
// (tools/gen_registries.py) computes the same key hash to place every key;
// the two must stay identical.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace registries {

// Lookup: h = perfect_hash_key(key, seed); the bucket comes from the top
// half of h, the slot from h and the bucket's pilot; then one compare with
// the text of the id found there.
struct PerfectHashTable {
    std::uint64_t seed;
    std::uint32_t bucket_count;
    std::uint32_t slot_shift;
    std::uint32_t min_len;
    std::uint32_t max_len;
    // Bytes before the key in each text ("minecraft:" or nothing).
    std::uint32_t prefix;
    const std::uint16_t* pilots;
    const std::uint16_t* slots;
    const std::string_view* texts;
};

namespace detail {

inline constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ULL;
inline constexpr std::uint64_t k2 = 0xBF58476D1CE4E5B9ULL;
inline constexpr std::uint64_t k3 = 0x94D049BB133111EBULL;

template <class T>
inline T load_le(const char* p) noexcept {
    T w;
    std::memcpy(&w, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 8)
            w = __builtin_bswap64(w);
        else
            w = __builtin_bswap32(w);
    }
    return w;
}

constexpr std::uint64_t mix(std::uint64_t h) noexcept {
    h *= k2;
    return h ^ (h >> 29);
}

// Byte equality for short keys: overlapping word compares, no call.
inline bool same_bytes(const char* a, const char* b, std::size_t n) noexcept {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load_le<std::uint64_t>(a + i) != load_le<std::uint64_t>(b + i)) return false;
        return load_le<std::uint64_t>(a + n - 8) == load_le<std::uint64_t>(b + n - 8);
    }
    if (n >= 4)
        return load_le<std::uint32_t>(a) == load_le<std::uint32_t>(b) &&
               load_le<std::uint32_t>(a + n - 4) == load_le<std::uint32_t>(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace detail

inline std::uint64_t perfect_hash_key(std::string_view key, std::uint64_t seed) noexcept {
    using detail::load_le;
    using detail::mix;
    const char* p = key.data();
    const std::size_t n = key.size();
    std::uint64_t h = seed ^ (n * detail::k1);
    if (n >= 8) {
        for (std::size_t i = 0; n - i > 8; i += 8) h = mix(h ^ load_le<std::uint64_t>(p + i));
        h = mix(h ^ load_le<std::uint64_t>(p + n - 8));
    } else if (n >= 4) {
        h = mix(h ^ (std::uint64_t{load_le<std::uint32_t>(p)} |
                     std::uint64_t{load_le<std::uint32_t>(p + n - 4)} << 32));
    } else if (n > 0) {
        const auto b = [&](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(p[i])};
        };
        h = mix(h ^ (b(0) | b(n >> 1) << 8 | b(n - 1) << 16));
    }
    h ^= h >> 32;
    h *= detail::k3;
    return h ^ (h >> 29);
}

inline std::optional<std::uint32_t> perfect_hash_find(const PerfectHashTable& t,
                                                      std::string_view key) noexcept {
    if (key.size() < t.min_len || key.size() > t.max_len) return std::nullopt;
    const std::uint64_t h = perfect_hash_key(key, t.seed);
    const auto bucket = static_cast<std::uint32_t>(((h >> 32) * t.bucket_count) >> 32);
    const std::uint64_t displacement = (std::uint64_t{t.pilots[bucket]} + 1) * detail::k1;
    const auto slot = static_cast<std::size_t>(((h ^ displacement) * detail::k3) >> t.slot_shift);
    const std::uint32_t id = t.slots[slot];
    const std::string_view text = t.texts[id];
    if (text.size() != t.prefix + key.size()) return std::nullopt;
    if (!detail::same_bytes(text.data() + t.prefix, key.data(), key.size())) return std::nullopt;
    return id;
}

}  // namespace registries
