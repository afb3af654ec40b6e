/*
 * Keeps the block states of a section as a palette and packed indices of 4, 8 or 16 bits, or as a
 * single state with no indices when all are equal. from_states builds this in one go, while set
 * changes one block and widens the storage when the palette is full. Reading and writing pick the
 * layout from bits_, so bits_ and data_ must change together and every index must stay below the
 * palette's size.
 */
#include "client/render/blocks/section_blocks.hpp"

#include "platform/base/text_hash.hpp"

#include <algorithm>
#include <array>

namespace client::render {

namespace {

constexpr std::size_t capacity(unsigned bits) {
    // 16 bits could index far more, but a section holds at most 4096
    // states: past this many entries the unused ones are dropped instead.
    return bits == 4 ? 16 : bits == 8 ? 256 : 8192;
}

// 16 states still fit 4 bits, 17 need 8, and 257 need 16.
constexpr unsigned bits_for(std::size_t palette_size) {
    return palette_size <= 16 ? 4 : palette_size <= 256 ? 8 : 16;
}

}  // namespace

SectionBlocks SectionBlocks::from_states(std::span<const std::uint32_t> states) {
    // A span of the wrong length gives a section filled with state 0 instead of being read past
    // its end.
    if (states.size() != volume) return SectionBlocks(0);
    const std::uint32_t first = states[0];
    if (std::all_of(states.begin(), states.end(), [&](std::uint32_t s) { return s == first; }))
        return SectionBlocks(first);

    // The palette in order of first appearance, found through a small open
    // hash table so that a section of 4096 distinct states costs no more
    // than a plain one.
    constexpr std::size_t slots = 8192;
    // Cannot clash with a real index, as the palette has at most 4096 entries here.
    constexpr std::uint16_t empty = 0xFFFF;
    const auto slot_of = [](std::uint32_t state) {
        // The mask works as a modulo because the slot count is a power of two.
        return platform::hash_combine(0, state) & (slots - 1);
    };
    std::array<std::uint16_t, slots> slot_entry;
    slot_entry.fill(empty);
    std::array<std::uint16_t, volume> indices;
    SectionBlocks out;
    std::uint32_t last_state = first;
    std::uint16_t last_index = 0;
    out.palette_.push_back(first);
    slot_entry[slot_of(first)] = 0;
    for (std::size_t i = 0; i < volume; ++i) {
        const std::uint32_t s = states[i];
        // Runs of one state reuse the last index and skip the table.
        if (s != last_state) {
            std::size_t h = slot_of(s);
            // Steps to the next slot on a clash. At least half of the slots stay empty, so the
            // search ends.
            while (slot_entry[h] != empty && out.palette_[slot_entry[h]] != s)
                h = (h + 1) & (slots - 1);
            if (slot_entry[h] == empty) {
                slot_entry[h] = static_cast<std::uint16_t>(out.palette_.size());
                out.palette_.push_back(s);
            }
            last_state = s;
            last_index = slot_entry[h];
        }
        indices[i] = last_index;
    }
    // The width is known only now, which is why the indices were gathered unpacked. The data takes
    // 2048, 4096 or 8192 bytes.
    out.bits_ = static_cast<std::uint8_t>(bits_for(out.palette_.size()));
    out.data_.assign(volume * out.bits_ / 8, 0);
    for (std::size_t i = 0; i < volume; ++i) out.write_index(i, indices[i]);
    return out;
}

void SectionBlocks::read_row(unsigned y, unsigned z, std::uint32_t* out) const {
    // y 2 and z 3 give 512 + 48 = 560. The base is a multiple of 16, so with 4 bits the row starts
    // on a whole byte, here 280.
    const std::size_t base = std::size_t{y} * 256 + std::size_t{z} * 16;
    switch (bits_) {
        case 0:
            std::fill(out, out + 16, uniform_);
            return;
        case 4:
            for (std::size_t i = 0; i < 8; ++i) {
                const std::uint8_t pair = data_[base / 2 + i];
                out[2 * i] = palette_[pair & 0xF];
                out[2 * i + 1] = palette_[pair >> 4];
            }
            return;
        default:
            for (std::size_t x = 0; x < 16; ++x) out[x] = palette_[palette_index(base + x)];
            return;
    }
}

// Needs data_ already sized for bits_, which must not be 0: that would fall into the 16-bit case.
void SectionBlocks::write_index(std::size_t index, std::size_t value) {
    switch (bits_) {
        case 4: {
            std::uint8_t& pair = data_[index >> 1];
            const unsigned shift = (index & 1) * 4;
            // The even index has the low half. Writing 0xC at index 5 changes the high half of
            // byte 2: 0x3A becomes 0xCA.
            pair = static_cast<std::uint8_t>((pair & ~(0xF << shift)) | value << shift);
            return;
        }
        case 8:
            data_[index] = static_cast<std::uint8_t>(value);
            return;
        default:
            data_[index * 2] = static_cast<std::uint8_t>(value);
            data_[index * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
            return;
    }
}

void SectionBlocks::set(std::size_t index, std::uint32_t state) {
    if (index >= volume) return;
    if (bits_ == 0) {
        if (state == uniform_) return;
        // The old state becomes entry 0, so the zeroed indices already describe the section.
        palette_.assign(1, uniform_);
        bits_ = 4;
        data_.assign(volume / 2, 0);
    }
    auto found = std::find(palette_.begin(), palette_.end(), state);
    if (found == palette_.end()) {
        // Changes can leave entries no block uses; they are dropped before
        // the palette grows, so it never holds more than the section does.
        if (palette_.size() == capacity(bits_)) compact();
        // Still full, so every entry is in use and the width doubles. At 16 bits this is not
        // reached: compacting leaves at most 4096 of 8192 entries.
        if (palette_.size() == capacity(bits_)) repack(bits_ * 2);
        palette_.push_back(state);
        found = palette_.end() - 1;
    }
    write_index(index, static_cast<std::size_t>(found - palette_.begin()));
}

void SectionBlocks::compact() {
    // 0xFFFF marks an unused entry and 0 a used one, until the new index replaces it. With the
    // middle of three entries unused, the map ends as 0, 0xFFFF, 1.
    std::vector<std::uint16_t> remap(palette_.size(), 0xFFFF);
    for (std::size_t i = 0; i < volume; ++i) remap[palette_index(i)] = 0;
    std::vector<std::uint32_t> kept;
    for (std::size_t p = 0; p < palette_.size(); ++p)
        if (remap[p] == 0) {
            remap[p] = static_cast<std::uint16_t>(kept.size());
            kept.push_back(palette_[p]);
        }
    // Done in place: each old index is read before its own cell is overwritten, and the width does
    // not change.
    for (std::size_t i = 0; i < volume; ++i) write_index(i, remap[palette_index(i)]);
    palette_ = std::move(kept);
}

void SectionBlocks::repack(unsigned bits) {
    // The old indices must be unpacked first, as they can be read only with the old width and
    // data.
    std::array<std::uint16_t, volume> indices;
    for (std::size_t i = 0; i < volume; ++i)
        indices[i] = static_cast<std::uint16_t>(palette_index(i));
    bits_ = static_cast<std::uint8_t>(bits);
    data_.assign(volume * bits / 8, 0);
    for (std::size_t i = 0; i < volume; ++i) write_index(i, indices[i]);
}

bool SectionBlocks::operator==(const SectionBlocks& other) const {
    if (is_uniform() != other.is_uniform()) return false;
    if (is_uniform()) return uniform_ == other.uniform_;
    // Compares states and not indices, since equal sections can have their palettes in a different
    // order or width.
    for (std::size_t i = 0; i < volume; ++i)
        if (at(i) != other.at(i)) return false;
    return true;
}

}  // namespace client::render
