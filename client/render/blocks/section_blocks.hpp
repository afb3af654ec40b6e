#pragma once
// The block states of one 16 x 16 x 16 chunk section as the render side
// keeps them: one state for the whole section, or a palette of the states
// it holds with 4, 8 or 16 bits per block indexing it. Blocks are numbered
// y * 256 + z * 16 + x (local coordinates 0 to 15).
//
// A section is shared read-only between the chunk store and the mesh jobs
// that read it; the store copies it before changing a shared one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace client::render {

class SectionBlocks {
public:
    static constexpr std::size_t volume = 4096;

    explicit SectionBlocks(std::uint32_t uniform_state = 0) : uniform_(uniform_state) {}
    // Any 4096 states (a shorter or longer span reads as air); a section of
    // one state stays uniform.
    static SectionBlocks from_states(std::span<const std::uint32_t> states);

    // One state for every block. A section stops being uniform at its first
    // change and never becomes uniform again.
    bool is_uniform() const { return bits_ == 0; }
    std::uint32_t uniform_state() const { return uniform_; }
    std::span<const std::uint32_t> palette() const { return palette_; }
    unsigned bits_per_block() const { return bits_; }

    std::uint32_t at(std::size_t index) const {
        return bits_ == 0 ? uniform_ : palette_[palette_index(index)];
    }
    std::uint32_t at(unsigned x, unsigned y, unsigned z) const { return at(y * 256 + z * 16 + x); }
    // The 16 states of row (y, z), x from 0 to 15.
    void read_row(unsigned y, unsigned z, std::uint32_t* out) const;

    void set(std::size_t index, std::uint32_t state);

    bool operator==(const SectionBlocks& other) const;

private:
    std::size_t palette_index(std::size_t index) const {
        switch (bits_) {
            case 4:
                return (data_[index >> 1] >> ((index & 1) * 4)) & 0xF;
            case 8:
                return data_[index];
            default:
                return std::size_t{data_[index * 2]} | std::size_t{data_[index * 2 + 1]} << 8;
        }
    }
    void write_index(std::size_t index, std::size_t value);
    // Drops palette entries no block uses.
    void compact();
    void repack(unsigned bits);

    std::uint32_t uniform_ = 0;
    std::uint8_t bits_ = 0;  // 0 (uniform), 4, 8 or 16
    std::vector<std::uint32_t> palette_;
    std::vector<std::uint8_t> data_;  // volume * bits_ / 8 bytes
};

using SharedSection = std::shared_ptr<const SectionBlocks>;

}  // namespace client::render
