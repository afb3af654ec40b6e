/*
 * Reads block states out of packed chunk sections, singly or a whole section at once, and measures
 * what a record keeps on the heap. A record answers from its single state when uniform and
 * otherwise forwards to the shared container. Reads report no errors: an index out of range, an
 * absent container or a raw value beyond the palette gives 0, which stands for air.
 */
#include "client-net/relay/world_records.hpp"

#include <algorithm>

namespace client_net {

std::uint16_t PalettedSection::state(std::uint32_t index) const {
    if (index >= entries) return 0;
    std::uint64_t raw = 0;
    // With zero bits, raw stays 0 and each entry reads the first palette value, so no words are
    // needed.
    if (bits != 0 && per_word != 0) {
        const std::uint32_t w = index / per_word;
        if (w >= words.size()) return 0;
        // Shifting a 64-bit value by 64 is undefined, so that width gets its full mask separately.
        const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
        // With 5 bits and 12 per word, index 30 is slot 6 of word 2, shifted down by 30.
        raw = (words[w] >> ((index % per_word) * bits)) & mask;
    }
    if (global) return raw < global_states ? static_cast<std::uint16_t>(raw) : 0;
    return raw < palette.size() ? palette[raw] : 0;
}

void PalettedSection::unpack(std::span<std::uint32_t, kSectionBlocks> out) const {
    const auto value_of = [&](std::uint64_t raw) -> std::uint32_t {
        if (global) return raw < global_states ? static_cast<std::uint32_t>(raw) : 0;
        return raw < palette.size() ? palette[raw] : 0;
    };
    std::fill(out.begin(), out.end(), 0u);
    // Clamped because entries can exceed 4096, which would write past the span.
    const std::uint32_t n = std::min<std::uint32_t>(entries, kSectionBlocks);
    if (bits == 0 || per_word == 0 || words.empty()) {
        std::fill(out.begin(), out.begin() + n, value_of(0));
        return;
    }
    const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    std::uint32_t i = 0;
    for (const std::uint64_t word : words) {
        std::uint64_t w = word;
        for (std::uint32_t k = 0; k < per_word && i < n; ++k, ++i) {
            out[i] = value_of(w & mask);
            w = bits < 64 ? w >> bits : 0;
        }
        if (i >= n) break;
    }
}

std::uint16_t SectionRecord::state_at(std::uint32_t index) const {
    if (const auto* u = std::get_if<Uniform>(&states)) return index < kSectionBlocks ? u->state : 0;
    const auto& p = std::get<Paletted>(states);
    return p.section ? p.section->state(index) : 0;
}

std::uint16_t SectionRecord::state_at(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    // Without this check x 16, z 0 would alias x 0, z 1.
    if (x > 15 || y > 15 || z > 15) return 0;
    return state_at(y * 256 + z * 16 + x);
}

std::size_t SectionRecord::heap_bytes() const {
    const auto* p = std::get_if<Paletted>(&states);
    if (p == nullptr || !p->section) return 0;
    // Counts sizes, not capacities, and charges a shared container in full to each record holding
    // it.
    return sizeof(PalettedSection) + p->section->palette.size() * sizeof(std::uint16_t) +
           p->section->words.size() * sizeof(std::uint64_t);
}

BlockEntityLook::BlockEntityLook(const BlockEntityLook&) = default;
BlockEntityLook::BlockEntityLook(BlockEntityLook&&) noexcept = default;
BlockEntityLook& BlockEntityLook::operator=(const BlockEntityLook&) = default;
BlockEntityLook& BlockEntityLook::operator=(BlockEntityLook&&) noexcept = default;
BlockEntityLook::~BlockEntityLook() = default;

}  // namespace client_net
