#pragma once
// The one home of text handling below every library: UTF-8 decoding with one
// lossy policy, the debug quoting used in descriptions and error texts, and
// hexadecimal.
//
// Lossy decoding follows the Unicode "maximal subpart" practice (the one the
// WHATWG decoder uses): each maximal prefix of a sequence that could still
// have become well-formed is replaced by one U+FFFD, so `E2 82` gives one
// U+FFFD and `C0 80` gives two.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

inline constexpr std::string_view replacement_utf8 = "\xEF\xBF\xBD";

// One step of decoding: a well-formed sequence gives its code point and
// length; an ill-formed one gives U+FFFD and the length of its maximal
// subpart (at least 1).
struct Decoded {
    char32_t code_point = 0;
    std::uint8_t length = 1;
    bool valid = false;
};

// Decodes the sequence at the front of `bytes`, which must not be empty.
inline Decoded decode_utf8(std::string_view bytes) noexcept {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    const std::uint8_t b = p[0];
    if (b < 0x80) return {b, 1, true};
    std::uint8_t len;
    std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0Fu;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07u;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return {U'\uFFFD', 1, false};
    }
    for (std::uint8_t k = 1; k < len; ++k) {
        if (k >= n) return {U'\uFFFD', k, false};
        const std::uint8_t c = p[k];
        if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return {U'\uFFFD', k, false};
        cp = (cp << 6) | (c & 0x3Fu);
    }
    return {cp, len, true};
}

// True when every byte is below 0x80. Scans a word at a time.
inline bool is_ascii(const std::uint8_t* p, std::size_t n) noexcept {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t a, b, c, d;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        std::memcpy(&c, p + i + 16, 8);
        std::memcpy(&d, p + i + 24, 8);
        if ((a | b | c | d) & 0x8080808080808080ull) return false;
    }
    for (; i + 8 <= n; i += 8) {
        std::uint64_t a;
        std::memcpy(&a, p + i, 8);
        if (a & 0x8080808080808080ull) return false;
    }
    std::uint8_t acc = 0;
    for (; i < n; ++i) acc |= p[i];
    return (acc & 0x80) == 0;
}
inline bool is_ascii(std::string_view s) noexcept {
    return is_ascii(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Strict UTF-8: no surrogates, no overlong forms, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view s) noexcept;
inline bool is_valid_utf8(const std::uint8_t* p, std::size_t n) noexcept {
    return is_valid_utf8(std::string_view(reinterpret_cast<const char*>(p), n));
}

// The bytes as UTF-8 with each maximal invalid subsequence replaced by one
// U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void append_utf8(std::string& out, char32_t cp);

// The largest cut point at or below `at` that does not split a sequence, so
// a text cut there stays valid.
std::size_t utf8_floor(std::string_view text, std::size_t at) noexcept;

// Debug quoting: the text between double quotes, with \0 \t \n \r \" \\, the
// other control and invisible format characters as \u{..} (lower-case hex),
// and every byte that is not part of valid UTF-8 as \x.. .
//
// A fixed buffer for one escape, so quoting allocates nothing per character.
struct EscapeBuffer {
    char bytes[12];
};
// The escape standing for a code point, or an empty view where it is shown as
// it is.
std::string_view escape_code_point(char32_t cp, EscapeBuffer& buf) noexcept;
// The escape of a byte that is not part of valid UTF-8.
std::string_view escape_byte(std::uint8_t b, EscapeBuffer& buf) noexcept;

// Passes the quoted form of `text` to `put(std::string_view) -> bool` in
// pieces (runs of plain text and single escapes), stopping as soon as `put`
// returns false; returns whether every piece was taken. Writing into a
// bounded output this way never builds the whole quoted text.
template <class Put>
bool quote_to(std::string_view text, Put&& put) {
    if (!put(std::string_view("\""))) return false;
    EscapeBuffer buf;
    std::size_t run = 0, i = 0;
    while (i < text.size()) {
        const Decoded d = decode_utf8(text.substr(i));
        const std::string_view esc = d.valid ? escape_code_point(d.code_point, buf)
                                             : escape_byte(static_cast<std::uint8_t>(text[i]), buf);
        if (esc.empty()) {
            i += d.length;
            continue;
        }
        if (i > run && !put(text.substr(run, i - run))) return false;
        if (!put(esc)) return false;
        i += d.valid ? d.length : 1;
        run = i;
    }
    if (i > run && !put(text.substr(run, i - run))) return false;
    return put(std::string_view("\""));
}

void append_quoted(std::string& out, std::string_view text);
std::string quoted(std::string_view text);

// Lower-case hexadecimal, two digits a byte, no separators.
void append_hex(std::string& out, std::span<const std::uint8_t> bytes);
std::string hex(std::span<const std::uint8_t> bytes);
// The value of one hexadecimal digit of either case, or -1.
int hex_digit(char c) noexcept;
// The bytes of an even-length hexadecimal text of either case; nothing when
// the length is odd or a character is not a digit.
std::optional<std::vector<std::uint8_t>> unhex(std::string_view text);

}  // namespace platform::text
