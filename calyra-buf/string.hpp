#pragma once
// Length-prefixed strings and byte arrays.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/text.hpp"
#include "platform/base/try.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calyra_buf {

// The maximum of most string fields, in characters.
inline constexpr std::uint32_t kDefaultStringMax = 32767;

namespace detail {
[[gnu::cold]] BufReadError invalid_utf8(const std::uint8_t* p, std::size_t n);
}

// A VarInt byte length, then that many bytes of UTF-8; the text borrows the
// cursor's buffer. `max_chars` limits the encoded length to 4 * max_chars
// bytes; the characters themselves are not counted.
inline BufResult<std::string_view> read_string_max(Cursor& c, std::uint32_t max_chars) {
    const std::uint32_t length = TRY(read_varint_u32(c));
    const std::uint64_t max_bytes = 4ull * max_chars;
    if (length > max_bytes) [[unlikely]] {
        const auto shown =
            static_cast<std::uint32_t>(max_bytes > UINT32_MAX ? UINT32_MAX : max_bytes);
        return tl::unexpected(BufReadError{buf_error::StringLengthTooLong{length, shown}});
    }
    const std::size_t remaining = c.remaining();
    if (length > remaining) [[unlikely]]
        return tl::unexpected(unexpected_eof(length, remaining));
    const std::uint8_t* p = c.take(length);
    if (!platform::text::is_valid_utf8(p, length)) [[unlikely]]
        return tl::unexpected(detail::invalid_utf8(p, length));
    return std::string_view(reinterpret_cast<const char*>(p), length);
}

inline BufResult<std::string> read_string_max_owned(Cursor& c, std::uint32_t max_chars) {
    return read_string_max(c, max_chars).map([](std::string_view s) { return std::string(s); });
}

inline BufResult<std::string> read_string(Cursor& c) {
    return read_string_max_owned(c, kDefaultStringMax);
}

// The same as read_string; kept as its own name for the fields that hold
// their text without ever growing it.
inline BufResult<std::string> read_string_boxed(Cursor& c) {
    return read_string(c);
}

// A VarInt length (signed, so a negative one is an enormous count), then that
// many bytes, copied. There is no maximum.
inline BufResult<std::vector<std::uint8_t>> read_byte_vec(Cursor& c) {
    const std::int32_t length = TRY(read_varint(c));
    const auto count = static_cast<std::uint64_t>(static_cast<std::int64_t>(length));
    const std::size_t remaining = c.remaining();
    if (count > remaining) [[unlikely]]
        return tl::unexpected(unexpected_eof(count, remaining));
    const std::uint8_t* p = c.take(static_cast<std::size_t>(count));
    return std::vector<std::uint8_t>(p, p + count);
}

inline BufResult<std::vector<std::uint8_t>> read_byte_box(Cursor& c) {
    return read_byte_vec(c);
}

// A VarInt byte length, then the bytes. A text of more than `max_bytes` UTF-8
// bytes has no wire form for this field: it is refused and nothing appended.
[[nodiscard]] inline WriteResult write_string_max(std::string_view text, WriteBuf& buf,
                                                  std::uint32_t max_bytes) {
    if (text.size() > max_bytes) [[unlikely]]
        return tl::unexpected(WriteError::string_too_big(text.size(), max_bytes));
    write_varint_u32(static_cast<std::uint32_t>(text.size()), buf);
    append_bytes(buf, text.data(), text.size());
    return {};
}

[[nodiscard]] inline WriteResult write_string(std::string_view text, WriteBuf& buf) {
    return write_string_max(text, buf, kDefaultStringMax);
}

inline void write_byte_vec(std::span<const std::uint8_t> bytes, WriteBuf& buf) {
    write_varint_u32(static_cast<std::uint32_t>(bytes.size()), buf);
    append_bytes(buf, bytes.data(), bytes.size());
}

}  // namespace calyra_buf
