#pragma once
// Palette-compressed values of one chunk section: block states (4096) and
// biome ids (64). A packed word array whose values never span two words, and
// a palette that maps stored values to the values they stand for.

#include "blocks/block_state.hpp"
#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-world/word_pool.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calyra_world {

// The word index of value i is (i * mul + add) >> shift, which equals
// floor(i / values_per_word) for every index below 2^16 without a division.
struct DivisionConstants {
    std::uint32_t mul = 0;
    std::uint32_t add = 0;
    std::uint32_t shift = 0;
};

constexpr std::array<DivisionConstants, 64> make_division_constants() {
    std::array<DivisionConstants, 64> rows{};
    for (std::uint32_t v = 1; v <= 64; ++v) {
        std::uint32_t k = 0;
        while ((1u << k) < v) ++k;
        if ((1u << k) == v) {
            rows[v - 1] = {1, 0, k};
        } else {
            const std::uint32_t m = 0xFFFFFFFFu / v;
            rows[v - 1] = {m, m, 32};
        }
    }
    return rows;
}

// Indexed by values_per_word - 1.
inline constexpr std::array<DivisionConstants, 64> DIVISION_CONSTANTS = make_division_constants();

struct BitStorageError {
    struct InvalidLength {
        std::size_t got = 0;
        std::size_t expected = 0;
        friend bool operator==(const InvalidLength&, const InvalidLength&) = default;
    };
    InvalidLength value;
    // "InvalidLength { got: 341, expected: 342 }".
    std::string debug() const;
    friend bool operator==(const BitStorageError&, const BitStorageError&) = default;
};

struct BitStorage {
    Words data;
    std::uint8_t bits = 0;
    std::uint64_t mask = 0;
    std::uint32_t size = 0;
    std::uint32_t values_per_word = 0;
    std::uint32_t index_mul = 0;
    std::uint32_t index_add = 0;
    std::uint32_t index_shift = 0;

    std::uint32_t word_of(std::uint32_t i) const {
        return static_cast<std::uint32_t>((std::uint64_t{i} * index_mul + index_add) >>
                                          index_shift);
    }
    // Index must be below size.
    std::uint64_t get(std::uint32_t i) const {
        if (data.empty()) return 0;
        const std::uint32_t w = word_of(i);
        return (data[w] >> ((i - w * values_per_word) * bits)) & mask;
    }
    // Writes the value's low bits and returns the old field; dropped without words.
    std::uint64_t get_and_set(std::uint32_t i, std::uint64_t value) {
        if (data.empty()) return 0;
        const std::uint32_t w = word_of(i);
        const std::uint32_t shift = (i - w * values_per_word) * bits;
        std::uint64_t& word = data[w];
        const std::uint64_t old = (word >> shift) & mask;
        word = (word & ~(mask << shift)) | ((value & mask) << shift);
        return old;
    }
    void set(std::uint32_t i, std::uint64_t value) { (void)get_and_set(i, value); }
    friend bool operator==(const BitStorage&, const BitStorage&) = default;
};

// Words needed for `size` values of `bits` bits (0 for 0 bits).
std::size_t bit_storage_word_count(std::uint32_t bits, std::uint32_t size);

// Without words: zero-filled. An empty word array gives a storage without
// words. Otherwise the words must number exactly the required count. Bits
// must be at most 64.
tl::expected<BitStorage, BitStorageError> bit_storage_new(
    std::uint32_t bits, std::uint32_t size, std::optional<std::vector<std::uint64_t>> words);

enum class PaletteKind : std::uint8_t { SingleValue = 0, Linear = 1, Hashmap = 2, Global = 3 };

struct Palette {
    PaletteKind kind = PaletteKind::SingleValue;
    // The one value of a SingleValue palette.
    std::uint32_t single = 0;
    // The ordered distinct values of a Linear or Hashmap palette.
    std::vector<std::uint32_t> list;
    friend bool operator==(const Palette&, const Palette&) = default;
};

enum class ContainerKind : std::uint8_t { BlockStates, Biomes };

// The palette kind of an entry width.
PaletteKind palette_kind_for(ContainerKind container, std::uint32_t bits_per_entry);

// "SingleValue(BlockState(...))", "Linear([...])", "Global"; block states in
// their debug form, biomes as numbers.
std::string palette_debug(const Palette& palette, ContainerKind container);

struct PalettedContainer {
    ContainerKind container = ContainerKind::BlockStates;
    std::uint8_t bits_per_entry = 0;
    Palette palette;
    BitStorage storage;

    static constexpr std::uint32_t block_positions = 4096;
    static constexpr std::uint32_t biome_positions = 64;
    std::uint32_t positions() const {
        return container == ContainerKind::BlockStates ? block_positions : biome_positions;
    }

    // A container of 4096 block states (or 64 biomes) all holding one value.
    static PalettedContainer single_value(ContainerKind container, std::uint32_t value);
    friend bool operator==(const PalettedContainer&, const PalettedContainer&) = default;
};

// Positions inside a section; each coordinate 0..15 (blocks) or 0..3 (biomes).
struct SectionBlockPos {
    std::uint8_t x = 0, y = 0, z = 0;
    constexpr std::uint32_t index() const { return (y * 256u) + (z * 16u) + x; }
};
struct SectionBiomePos {
    std::uint8_t x = 0, y = 0, z = 0;
    constexpr std::uint32_t index() const { return (y * 16u) + (z * 4u) + x; }
};

// The value a raw stored entry stands for, by the container's palette.
inline std::uint32_t palette_value_of(const PalettedContainer& c, std::uint64_t raw) {
    switch (c.palette.kind) {
        case PaletteKind::SingleValue:
            return c.palette.single;
        case PaletteKind::Linear:
        case PaletteKind::Hashmap:
            return raw < c.palette.list.size() ? c.palette.list[raw] : 0;
        case PaletteKind::Global:
            break;
    }
    if (c.container == ContainerKind::Biomes) return static_cast<std::uint32_t>(raw);
    // Never another block by truncation: an id past the table is air.
    return raw < blocks::BLOCK_STATE_COUNT ? static_cast<std::uint32_t>(raw) : 0;
}

// A position past the container is a caller's fault; it stops the program.
[[noreturn]] void palette_index_fault(std::uint32_t index, std::uint32_t size);

inline blocks::BlockState palette_container_get(const PalettedContainer& c, SectionBlockPos pos) {
    const std::uint32_t i = pos.index();
    if (i >= c.storage.size) [[unlikely]]
        palette_index_fault(i, c.storage.size);
    return blocks::BlockState::from_id_or_air(palette_value_of(c, c.storage.get(i)));
}
inline std::uint32_t biome_container_get(const PalettedContainer& c, SectionBiomePos pos) {
    const std::uint32_t i = pos.index();
    if (i >= c.storage.size) [[unlikely]]
        palette_index_fault(i, c.storage.size);
    return palette_value_of(c, c.storage.get(i));
}

// The stored value that stands for the state; may resize the container.
std::uint64_t palette_index_or_insert(PalettedContainer& c, blocks::BlockState state);
// Re-encodes every position at the new width; returns the stored value of the state.
std::uint64_t palette_container_resize(PalettedContainer& c, std::uint32_t new_bits,
                                       blocks::BlockState state);
// Returns the state that was at the position.
blocks::BlockState palette_container_get_and_set(PalettedContainer& c, SectionBlockPos pos,
                                                 blocks::BlockState state);

// Wire form: a width byte, the palette, then the words (their number follows
// from the width).
calyra_buf::BufResult<Palette> read_block_state_palette(PaletteKind kind, calyra_buf::Cursor& c);
calyra_buf::BufResult<Palette> read_biome_palette(PaletteKind kind, calyra_buf::Cursor& c);
calyra_buf::BufResult<PalettedContainer> read_block_state_container(calyra_buf::Cursor& c);
calyra_buf::BufResult<PalettedContainer> read_biome_container(calyra_buf::Cursor& c);

}  // namespace calyra_world
