#include "calyra-world/palette.hpp"

#include "blocks/format.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace calyra_world {

namespace {

constexpr std::string_view kLogTarget = "calyra_world::palette::container";
// The width that holds every block-state id.
constexpr std::uint32_t kGlobalBlockBits = 15;

calyra_buf::BufReadError storage_failure() {
    return calyra_buf::BufReadError{calyra_buf::buf_error::Custom{"Failed to create bit storage"}};
}

// A VarInt count and that many VarInts. Room is reserved only for what the
// remaining bytes can hold (one byte per VarInt at least).
calyra_buf::BufResult<std::vector<std::uint32_t>> read_varint_list(calyra_buf::Cursor& c) {
    const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
    std::vector<std::uint32_t> out;
    out.reserve(std::min<std::size_t>({count, c.remaining(), 65536}));
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(TRY(calyra_buf::read_varint_u32(c)));
    return out;
}

std::uint32_t block_state_value(std::uint32_t raw) {
    return raw < blocks::BLOCK_STATE_COUNT ? raw : 0;
}

// A fresh container of the width, zero-filled.
PalettedContainer empty_block_container(std::uint32_t bits) {
    PalettedContainer c;
    c.container = ContainerKind::BlockStates;
    c.palette.kind = palette_kind_for(ContainerKind::BlockStates, bits);
    if (c.palette.kind == PaletteKind::Global) bits = kGlobalBlockBits;
    c.bits_per_entry = static_cast<std::uint8_t>(bits);
    c.storage = *bit_storage_new(bits, PalettedContainer::block_positions, std::nullopt);
    return c;
}

// The largest of the fields of every word, the unused fields of the last
// word included, for widths up to 8 bits. The fields are taken two lanes at
// a time: the even fields and the odd ones, each in a lane of twice the
// width, so the spare upper half of a lane lets one subtraction compare all
// lanes at once without a borrow crossing into the next lane.
std::uint64_t largest_field(const BitStorage& st) {
    const std::uint32_t b = st.bits;
    const std::uint32_t v = st.values_per_word;
    std::uint64_t even = 0;  // the low b bits of every lane of an even field
    std::uint64_t odd = 0;   // the same for the odd fields, shifted down by b
    for (std::uint32_t k = 0; k < v; ++k) {
        const std::uint64_t lane = st.mask << ((k / 2) * 2 * b);
        (k % 2 == 0 ? even : odd) |= lane;
    }
    const std::uint64_t ones = even / st.mask;  // the lowest bit of every lane
    const std::uint64_t top = ones << b;        // bit b of every lane
    const auto lane_max = [&](std::uint64_t a, std::uint64_t x) {
        // Bit b of a lane survives the subtraction exactly where a >= x.
        const std::uint64_t ge = (((a | top) - x) & top) >> b;
        const std::uint64_t keep = ge * st.mask;
        return (a & keep) | (x & ~keep);
    };
    std::uint64_t acc_even = 0;
    std::uint64_t acc_odd = 0;
    for (const std::uint64_t word : st.data) {
        acc_even = lane_max(acc_even, word & even);
        acc_odd = lane_max(acc_odd, (word >> b) & odd);
    }
    std::uint64_t acc = lane_max(acc_even, acc_odd);
    std::uint64_t largest = 0;
    for (std::uint32_t k = 0; k < v; k += 2, acc >>= 2 * b)
        largest = std::max(largest, acc & st.mask);
    return largest;
}

calyra_buf::BufResult<PalettedContainer> read_container(ContainerKind kind, calyra_buf::Cursor& c) {
    const std::uint8_t bits = TRY(calyra_buf::read_u8(c));
    if (bits > 64) return tl::unexpected(storage_failure());
    PalettedContainer out;
    out.container = kind;
    out.bits_per_entry = bits;
    const PaletteKind pkind = palette_kind_for(kind, bits);
    out.palette = kind == ContainerKind::BlockStates ? TRY(read_block_state_palette(pkind, c))
                                                     : TRY(read_biome_palette(pkind, c));
    const std::uint32_t size = out.positions();
    auto storage = bit_storage_new(
        bits, size,
        bits == 0 ? std::optional<std::vector<std::uint64_t>>(std::in_place) : std::nullopt);
    if (!storage) {
        QLOG_WARN(kLogTarget, "Failed to create bit storage: {}", storage.error().debug());
        return tl::unexpected(storage_failure());
    }
    out.storage = std::move(*storage);
    const std::size_t words = out.storage.data.size();
    if (c.remaining() / 8 < words) {
        c.skip_to_end();
        return tl::unexpected(calyra_buf::io_eof());
    }
    for (std::size_t w = 0; w < words; ++w) out.storage.data[w] = *calyra_buf::read_u64_be(c);
    if (kind == ContainerKind::BlockStates &&
        (pkind == PaletteKind::Linear || pkind == PaletteKind::Hashmap)) {
        // An index past the list reads as air. The list is padded with air up
        // to the largest index, so that a state appended later is not taken
        // up by the positions that held such an index.
        const BitStorage& st = out.storage;
        if (st.mask >= out.palette.list.size()) {
            // Whole words at a time; the unused fields of the last word at
            // most pad the list a little more.
            const std::uint64_t largest = largest_field(st);
            if (largest >= out.palette.list.size()) out.palette.list.resize(largest + 1, 0);
        }
    }
    return out;
}

}  // namespace

void palette_index_fault(std::uint32_t index, std::uint32_t size) {
    std::fprintf(stderr, "Index %u out of bounds (must be less than %u)\n", index, size);
    std::abort();
}

std::string BitStorageError::debug() const {
    return fmt::format("InvalidLength {{ got: {}, expected: {} }}", value.got, value.expected);
}

std::size_t bit_storage_word_count(std::uint32_t bits, std::uint32_t size) {
    if (bits == 0) return 0;
    const std::uint32_t per_word = 64 / bits;
    return (std::size_t{size} + per_word - 1) / per_word;
}

tl::expected<BitStorage, BitStorageError> bit_storage_new(
    std::uint32_t bits, std::uint32_t size, std::optional<std::vector<std::uint64_t>> words) {
    // Callers never ask for more than a word holds; refuse rather than misread.
    if (bits > 64) return tl::unexpected(BitStorageError{{words ? words->size() : 0, 0}});
    BitStorage s;
    s.bits = static_cast<std::uint8_t>(bits);
    s.size = size;
    if (bits == 0) {
        s.mask = 0;
        s.values_per_word = 0;
        if (words && !words->empty()) return tl::unexpected(BitStorageError{{words->size(), 0}});
        return s;
    }
    s.mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    s.values_per_word = 64 / bits;
    const DivisionConstants& k = DIVISION_CONSTANTS[s.values_per_word - 1];
    s.index_mul = k.mul;
    s.index_add = k.add;
    s.index_shift = k.shift;
    const std::size_t expected = bit_storage_word_count(bits, size);
    if (!words) {
        s.data.assign(expected, 0);
    } else if (!words->empty()) {
        if (words->size() != expected)
            return tl::unexpected(BitStorageError{{words->size(), expected}});
        s.data.assign(words->begin(), words->end());
    }
    return s;
}

PaletteKind palette_kind_for(ContainerKind container, std::uint32_t bits) {
    if (bits == 0) return PaletteKind::SingleValue;
    if (container == ContainerKind::Biomes)
        return bits <= 3 ? PaletteKind::Linear : PaletteKind::Global;
    if (bits <= 4) return PaletteKind::Linear;
    if (bits <= 8) return PaletteKind::Hashmap;
    return PaletteKind::Global;
}

std::string palette_debug(const Palette& palette, ContainerKind container) {
    auto value = [&](std::uint32_t v) {
        if (container == ContainerKind::Biomes) return fmt::to_string(v);
        return fmt::format("{}", blocks::BlockState::from_id_or_air(v));
    };
    switch (palette.kind) {
        case PaletteKind::SingleValue:
            return fmt::format("SingleValue({})", value(palette.single));
        case PaletteKind::Linear:
        case PaletteKind::Hashmap: {
            std::string out = palette.kind == PaletteKind::Linear ? "Linear([" : "Hashmap([";
            for (std::size_t i = 0; i < palette.list.size(); ++i) {
                if (i) out += ", ";
                out += value(palette.list[i]);
            }
            return out + "])";
        }
        case PaletteKind::Global:
            break;
    }
    return "Global";
}

PalettedContainer PalettedContainer::single_value(ContainerKind container, std::uint32_t value) {
    PalettedContainer c;
    c.container = container;
    c.palette.kind = PaletteKind::SingleValue;
    c.palette.single = value;
    c.storage = *bit_storage_new(0, c.positions(), std::nullopt);
    return c;
}

std::uint64_t palette_index_or_insert(PalettedContainer& c, blocks::BlockState state) {
    const std::uint32_t id = state.id();
    switch (c.palette.kind) {
        case PaletteKind::SingleValue:
            if (id == c.palette.single) return 0;
            return palette_container_resize(c, 1, state);
        case PaletteKind::Linear:
        case PaletteKind::Hashmap: {
            auto& list = c.palette.list;
            const std::uint64_t capacity =
                c.bits_per_entry >= 64 ? ~std::uint64_t{0} : std::uint64_t{1} << c.bits_per_entry;
            const auto found = std::find(list.begin(), list.end(), id);
            // A server may send a longer list than the width can address; an
            // entry past the width would be stored as another one's index.
            if (found != list.end() && static_cast<std::uint64_t>(found - list.begin()) < capacity)
                return static_cast<std::uint64_t>(found - list.begin());
            if (found == list.end() && list.size() < capacity) {
                list.push_back(id);
                return list.size() - 1;
            }
            return palette_container_resize(c, c.bits_per_entry + 1u, state);
        }
        case PaletteKind::Global:
            break;
    }
    // A Global container read narrower than the id table widens first, so
    // no state is cut to its low bits.
    if (id > c.storage.mask) return palette_container_resize(c, kGlobalBlockBits, state);
    return id;
}

std::uint64_t palette_container_resize(PalettedContainer& c, std::uint32_t new_bits,
                                       blocks::BlockState state) {
    QLOG_TRACE(kLogTarget, "Resizing PalettedContainer from {} bpe to {} for {} with palette={}",
               c.bits_per_entry, new_bits, state, palette_debug(c.palette, c.container));
    assert(c.container == ContainerKind::BlockStates);
    PalettedContainer next = empty_block_container(new_bits);
    for (std::uint32_t i = 0; i < PalettedContainer::block_positions; ++i) {
        const std::uint32_t old = palette_value_of(c, c.storage.get(i));
        next.storage.set(i, palette_index_or_insert(next, blocks::BlockState::from_id_or_air(old)));
    }
    c = std::move(next);
    return palette_index_or_insert(c, state);
}

blocks::BlockState palette_container_get_and_set(PalettedContainer& c, SectionBlockPos pos,
                                                 blocks::BlockState state) {
    const std::uint32_t index = pos.index();
    if (index >= c.storage.size) palette_index_fault(index, c.storage.size);
    const std::uint64_t value = palette_index_or_insert(c, state);
    const std::uint64_t old = c.storage.get_and_set(index, value);
    return blocks::BlockState::from_id_or_air(palette_value_of(c, old));
}

calyra_buf::BufResult<Palette> read_block_state_palette(PaletteKind kind, calyra_buf::Cursor& c) {
    Palette p;
    p.kind = kind;
    switch (kind) {
        case PaletteKind::SingleValue:
            p.single = block_state_value(TRY(calyra_buf::read_varint_u32(c)));
            break;
        case PaletteKind::Linear:
        case PaletteKind::Hashmap:
            p.list = TRY(read_varint_list(c));
            for (auto& v : p.list) v = block_state_value(v);
            break;
        case PaletteKind::Global:
            break;
    }
    return p;
}

calyra_buf::BufResult<Palette> read_biome_palette(PaletteKind kind, calyra_buf::Cursor& c) {
    Palette p;
    p.kind = kind;
    if (kind == PaletteKind::SingleValue)
        p.single = TRY(calyra_buf::read_varint_u32(c));
    else if (kind != PaletteKind::Global)
        p.list = TRY(read_varint_list(c));
    return p;
}

calyra_buf::BufResult<PalettedContainer> read_block_state_container(calyra_buf::Cursor& c) {
    return read_container(ContainerKind::BlockStates, c);
}

calyra_buf::BufResult<PalettedContainer> read_biome_container(calyra_buf::Cursor& c) {
    return read_container(ContainerKind::Biomes, c);
}

}  // namespace calyra_world
