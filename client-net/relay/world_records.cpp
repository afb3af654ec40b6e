#include "client-net/relay/world_records.hpp"

namespace client_net {

std::uint16_t PalettedSection::state(std::uint32_t index) const {
    if (index >= entries) return 0;
    std::uint64_t raw = 0;
    if (bits != 0 && per_word != 0) {
        const std::uint32_t w = index / per_word;
        if (w >= words.size()) return 0;
        const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
        raw = (words[w] >> ((index % per_word) * bits)) & mask;
    }
    if (global) return raw < global_states ? static_cast<std::uint16_t>(raw) : 0;
    return raw < palette.size() ? palette[raw] : 0;
}

std::uint16_t SectionRecord::state_at(std::uint32_t index) const {
    if (const auto* u = std::get_if<Uniform>(&states)) return index < kSectionBlocks ? u->state : 0;
    const auto& p = std::get<Paletted>(states);
    return p.section ? p.section->state(index) : 0;
}

std::uint16_t SectionRecord::state_at(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    if (x > 15 || y > 15 || z > 15) return 0;
    return state_at(y * 256 + z * 16 + x);
}

std::size_t SectionRecord::heap_bytes() const {
    const auto* p = std::get_if<Paletted>(&states);
    if (p == nullptr || !p->section) return 0;
    return sizeof(PalettedSection) + p->section->palette.size() * sizeof(std::uint16_t) +
           p->section->words.size() * sizeof(std::uint64_t);
}

}  // namespace client_net
