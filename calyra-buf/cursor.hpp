#pragma once
// The read cursor and the write buffer every wire reader and writer works on.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace calyra_buf {

// Bytes being read (borrowed, never modified) and the current position.
// Readers start at the position and move it past what they consumed; they
// never look behind it. The position may stand past the end of the data
// (a caller may set it there); everything then reads as end of data.
class Cursor {
public:
    constexpr Cursor() = default;
    constexpr Cursor(const std::uint8_t* data, std::size_t size, std::uint64_t position = 0)
        : data_(data), size_(size), pos_(position) {}
    constexpr Cursor(std::span<const std::uint8_t> bytes, std::uint64_t position = 0)
        : Cursor(bytes.data(), bytes.size(), position) {}
    Cursor(std::string_view bytes, std::uint64_t position = 0)
        : Cursor(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), position) {}

    constexpr const std::uint8_t* data() const { return data_; }
    constexpr std::size_t size() const { return size_; }
    constexpr std::uint64_t position() const { return pos_; }
    constexpr void set_position(std::uint64_t position) { pos_ = position; }

    constexpr std::size_t remaining() const {
        return pos_ < size_ ? size_ - static_cast<std::size_t>(pos_) : 0;
    }
    constexpr bool at_end() const { return pos_ >= size_; }
    // The bytes from the position on (empty when at or past the end).
    constexpr std::span<const std::uint8_t> rest() const {
        return at_end() ? std::span<const std::uint8_t>{} : std::span(data_ + pos_, remaining());
    }
    // Pointer to the byte at the position; only valid while !at_end() or for
    // a read of zero bytes.
    constexpr const std::uint8_t* here() const { return data_ + (at_end() ? size_ : pos_); }

    // Moves past n bytes; n must be at most remaining().
    constexpr void advance(std::size_t n) { pos_ += n; }
    constexpr void skip_to_end() {
        if (pos_ < size_) pos_ = size_;
    }
    // Claims n bytes: returns where they start and moves past them, or
    // nullptr (position unchanged) when fewer remain.
    constexpr const std::uint8_t* take(std::size_t n) {
        if (n > remaining()) return nullptr;
        const std::uint8_t* p = here();
        pos_ += n;
        return p;
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::uint64_t pos_ = 0;
};

// The growable byte vector that writers append to; running out of room is
// never an error.
using WriteBuf = std::vector<std::uint8_t>;

inline void append_bytes(WriteBuf& buf, const void* bytes, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    buf.insert(buf.end(), p, p + n);
}

}  // namespace calyra_buf
