#pragma once
// A test-only writer of chunk section data: containers, sections and whole
// columns in the chunk packet's layout.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace calyra_world::testing {

using Bytes = std::vector<std::uint8_t>;

// The width byte, the palette as given (none for a Global container) and
// the words as given.
inline void write_raw_container(Bytes& out, std::uint8_t bits, bool single,
                                const std::vector<std::uint32_t>& palette,
                                const std::vector<std::uint64_t>& words) {
    calyra_buf::write_u8(bits, out);
    if (single) {
        calyra_buf::write_varint_u32(palette.at(0), out);
    } else if (!palette.empty()) {
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(palette.size()), out);
        for (auto v : palette) calyra_buf::write_varint_u32(v, out);
    }
    for (auto w : words) calyra_buf::write_u64_be(w, out);
}

// Packs raw values at the width, values never spanning words.
inline std::vector<std::uint64_t> pack(std::span<const std::uint64_t> raw, std::uint32_t bits) {
    if (bits == 0) return {};
    const std::uint32_t per = 64 / bits;
    std::vector<std::uint64_t> words((raw.size() + per - 1) / per, 0);
    for (std::size_t i = 0; i < raw.size(); ++i) words[i / per] |= raw[i] << ((i % per) * bits);
    return words;
}

// A container of these values (4096 block states or 64 biomes) at the width:
// width 0 writes the first value; a list width writes the distinct values in
// order of first use; a global width writes the values themselves.
inline void write_container(Bytes& out, std::span<const std::uint32_t> values, std::uint8_t bits,
                            bool global) {
    if (bits == 0) {
        write_raw_container(out, 0, true, {values[0]}, {});
        return;
    }
    std::vector<std::uint64_t> raw(values.size());
    if (global) {
        for (std::size_t i = 0; i < values.size(); ++i) raw[i] = values[i];
        calyra_buf::write_u8(bits, out);
        for (auto w : pack(raw, bits)) calyra_buf::write_u64_be(w, out);
        return;
    }
    std::vector<std::uint32_t> palette;
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto it = std::find(palette.begin(), palette.end(), values[i]);
        if (it == palette.end()) {
            palette.push_back(values[i]);
            it = palette.end() - 1;
        }
        raw[i] = static_cast<std::uint64_t>(it - palette.begin());
    }
    write_raw_container(out, bits, false, palette, pack(raw, bits));
}

// A section: the two counts, the states (global from width 9) and the
// biomes (global from width 4).
inline void write_section(Bytes& out, std::span<const std::uint32_t> states,
                          std::uint8_t state_bits, std::span<const std::uint32_t> biomes,
                          std::uint8_t biome_bits) {
    const auto non_air = std::count_if(states.begin(), states.end(), [](auto s) { return s != 0; });
    calyra_buf::write_i16_be(static_cast<std::int16_t>(non_air), out);
    calyra_buf::write_i16_be(0, out);
    write_container(out, states, state_bits, state_bits >= 9);
    write_container(out, biomes, biome_bits, biome_bits >= 4);
}

// A section of one block state and one biome.
inline void write_uniform_section(Bytes& out, std::uint32_t state, std::uint32_t biome) {
    calyra_buf::write_i16_be(state == 0 ? 0 : 4096, out);
    calyra_buf::write_i16_be(0, out);
    write_raw_container(out, 0, true, {state}, {});
    write_raw_container(out, 0, true, {biome}, {});
}

// An overworld column: 24 sections, the lower ten varied at the widths a
// server sends (4, 5 and 8 bits), the rest air.
inline Bytes overworld_column() {
    Bytes out;
    std::mt19937 rng(7);
    for (int k = 0; k < 24; ++k) {
        if (k >= 10) {
            write_uniform_section(out, 0, 3);
            continue;
        }
        const std::uint8_t bits = k < 4 ? 4 : k < 8 ? 5 : 8;
        std::vector<std::uint32_t> states(4096), biomes(64);
        for (auto& s : states) s = 1 + static_cast<std::uint32_t>(rng()) % ((1u << bits) - 1);
        for (auto& b : biomes) b = static_cast<std::uint32_t>(rng()) % 4;
        write_section(out, states, bits, biomes, 2);
    }
    return out;
}

}  // namespace calyra_world::testing
