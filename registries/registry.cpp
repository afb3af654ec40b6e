/*
 * Turns a key into its registry id by way of a perfect-hash table. The seeded hash of the key
 * picks a bucket, the bucket's pilot picks a slot, and the slot names one candidate id. Unknown
 * keys land on a slot as well, so the closing text compare decides.
 */
#include "registries/registry.hpp"

#include <bit>
#include <cstring>

namespace registries {

namespace {

constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t k2 = 0xBF58476D1CE4E5B9ULL;

constexpr std::uint64_t fmix64(std::uint64_t h) noexcept {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

inline std::uint64_t load_word(const char* p) noexcept {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

inline std::uint64_t load_le(const char* p, std::size_t n) noexcept {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < n; ++i) w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    return w;
}

}  // namespace

// Must match key_hash() of tools/gen_registries.py.
std::uint64_t perfect_hash_key(std::string_view key, std::uint64_t seed) noexcept {
    const char* p = key.data();
    const std::size_t n = key.size();
    // The length goes into the start value because the tail is padded with zeros: "a" and "a\0"
    // load the same word.
    std::uint64_t h = seed ^ (n * k1);
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
        h = (h ^ load_word(p + i)) * k2;
        h ^= h >> 29;
    }
    if (i < n) {
        h = (h ^ load_le(p + i, n - i)) * k2;
        h ^= h >> 29;
    }
    return fmix64(h);
}

std::optional<std::uint32_t> perfect_hash_find(const PerfectHashTable& t, std::string_view key) noexcept {
    if (key.size() < t.min_len || key.size() > t.max_len) return std::nullopt;
    const std::uint64_t h = perfect_hash_key(key, t.seed);
    // Scales the top 32 bits to 0 .. bucket_count - 1 without a division: 0x80000000 with 10
    // buckets gives 5.
    const auto bucket = static_cast<std::uint32_t>(((h >> 32) * t.bucket_count) >> 32);
    const std::uint64_t pilot = t.pilots[bucket];
    const auto slot = fmix64(h + (pilot + 1) * k1) & t.slot_mask;
    const std::uint32_t id = t.slots[slot];
    const std::string_view text = t.texts[id];
    // Equal sizes must be settled first, since memcmp reads key.size() bytes after the prefix.
    if (text.size() != t.prefix + key.size()) return std::nullopt;
    if (std::memcmp(text.data() + t.prefix, key.data(), key.size()) != 0) return std::nullopt;
    return id;
}

}  // namespace registries
