/*
 * Converts text between UTF-8 and modified UTF-8, rewriting only the sequences on which the two
 * differ. Towards modified UTF-8, a word-at-a-time scan runs first, and the byte loop is entered
 * only if it finds something to change. Towards UTF-8, input that is already valid is returned as
 * a view, and the rest goes through a strict decoder that gives up the whole text at the first bad
 * sequence. The string class's text methods and the debug form use these same two conversions. A
 * borrowed result lives only as long as the bytes it views.
 */
#include "nbt/mutf8.hpp"

#include "calyra-buf/error.hpp"
#include "platform/base/text.hpp"

#include <cstring>

namespace nbt {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// A byte of w is zero.
constexpr bool has_zero_byte(std::uint64_t w) {
    // Subtracting one sets the top bit of a zero byte, and ~w drops bytes that had it set already.
    // A borrow can wrongly flag a 01 byte above a zero byte, but only when a real zero exists, so
    // the yes or no answer is exact.
    return ((w - kOnes) & ~w & kHighs) != 0;
}

// A byte of w is 00 or F0..F7.
constexpr bool word_needs_conversion(std::uint64_t w) {
    // Masking off the low three bits and flipping F0 turns exactly F0 to F7 into zero: F4 becomes
    // F0, then 00, while E2 becomes E0, then 10.
    return has_zero_byte(w) || has_zero_byte((w & (0xF8 * kOnes)) ^ (0xF0 * kOnes));
}

inline std::uint64_t load64(const char* p) {
    std::uint64_t w;
    // memcpy allows any alignment. Byte order does not matter, as the tests only ask whether some
    // byte matches.
    std::memcpy(&w, p, 8);
    return w;
}

inline bool byte_needs_conversion(unsigned char b) {
    return b == 0 || (b & 0xF8) == 0xF0;
}

// Fits values from 0800 to FFFF, surrogates included: D83D becomes ED A0 BD.
void append_3(std::string& out, std::uint32_t cp) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

inline bool is_cont(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

bool needs_mutf8_conversion(std::string_view text) noexcept {
    const char* p = text.data();
    const std::size_t n = text.size();
    // A shorter text cannot fill even one word, so a word load would read past its end.
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            if (byte_needs_conversion(static_cast<unsigned char>(p[i]))) return true;
        return false;
    }
    // The first word, the aligned words after it, then the last word.
    if (word_needs_conversion(load64(p))) return true;
    // If the address ends in 3, the loop starts at offset 5, and the first word has covered bytes
    // 0 to 7. Overlapping loads only test some bytes twice.
    const std::size_t misalign = reinterpret_cast<std::uintptr_t>(p) & 7;
    for (std::size_t i = 8 - misalign; i + 8 <= n; i += 8)
        if (word_needs_conversion(load64(p + i))) return true;
    return word_needs_conversion(load64(p + n - 8));
}

Mutf8String to_mutf8(std::string_view text) {
    if (!needs_mutf8_conversion(text)) return Mutf8String::from_bytes(text);
    std::string out;
    // Enough for the worst case: a zero byte grows from one byte to two, a 4-byte sequence only to
    // six.
    out.reserve(text.size() * 2);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b == 0) {
            out += "\xC0\x80";
            ++i;
        } else if ((b & 0xF8) == 0xF0 && i + 3 < n && is_cont(p[i + 1]) && is_cont(p[i + 2]) &&
                   is_cont(p[i + 3])) {
            // F0 9F 98 80 gives c = 1F600 and v = F600, hence the pair D83D DE00. A lead byte
            // without three continuation bytes does not get here; it is copied as it is.
            const std::uint32_t c = ((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) |
                                    ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
            const std::uint32_t v = c - 0x10000;
            append_3(out, 0xD800 + (v >> 10));
            append_3(out, 0xDC00 + (v & 0x3FF));
            i += 4;
        } else {
            // ASCII, 2- and 3-byte sequences are the same in both encodings.
            out += static_cast<char>(b);
            ++i;
        }
    }
    return Mutf8String::from_bytes(out);
}

Utf8Text mutf8_to_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    if (platform::text::is_ascii(p, n) || platform::text::is_valid_utf8(p, n))
        return Utf8Text::borrowed(bytes);

    std::string out;
    // Decoding never lengthens the text: C0 80 shrinks to one byte, a surrogate pair from six to
    // four, and the rest keeps its length.
    out.reserve(n);
    std::size_t i = 0;
    auto malformed = [] { return Utf8Text::owned({}); };
    while (i < n) {
        const std::uint8_t b = p[i];
        if (b == 0) return malformed();
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (b == 0xC0) {
            if (i + 1 >= n || p[i + 1] != 0x80) return malformed();
            out += '\0';
            i += 2;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (i + 1 >= n || !is_cont(p[i + 1])) return malformed();
            out.append(bytes.data() + i, 2);
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (i + 2 >= n || !is_cont(p[i + 1]) || !is_cont(p[i + 2])) return malformed();
            const std::uint8_t b1 = p[i + 1];
            // After E0, a second byte below A0 would be an overlong form of a character under
            // U+0800.
            if (b == 0xE0 && b1 < 0xA0) return malformed();
            if (b == 0xED && b1 >= 0xA0) {
                // A surrogate: only a high one directly followed by a low one.
                if (b1 >= 0xB0) return malformed();
                // The low half must follow at once as ED B0..BF plus a continuation byte, so all
                // six bytes are checked before any is combined.
                if (i + 5 >= n || p[i + 3] != 0xED || p[i + 4] < 0xB0 || p[i + 4] > 0xBF ||
                    !is_cont(p[i + 5]))
                    return malformed();
                const std::uint32_t high = 0xD000u | ((b1 & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
                const std::uint32_t low = 0xD000u | ((p[i + 4] & 0x3Fu) << 6) | (p[i + 5] & 0x3Fu);
                // D83D and DE00 give 10000 + F400 + 200 = 1F600.
                const std::uint32_t cp = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
                out += static_cast<char>(0xF0 | (cp >> 18));
                out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
                i += 6;
            } else {
                out.append(bytes.data() + i, 3);
                i += 3;
            }
        } else {
            // Catches stray continuation bytes, C1 and everything from F0 up, so a raw 4-byte
            // sequence mixed with C0 80 or a surrogate pair empties the result.
            return malformed();
        }
    }
    return Utf8Text::owned(std::move(out));
}

Mutf8String Mutf8String::from_text(std::string_view text) {
    return to_mutf8(text);
}

std::string Mutf8String::to_text() const {
    // into_string copies borrowed text, so the result does not depend on this string staying
    // alive.
    return mutf8_to_utf8(bytes()).into_string();
}

void debug_mutf8_str(std::string_view bytes, std::string& out) {
    out += 'm';
    platform::text::append_quoted(out, mutf8_to_utf8(bytes).view());
}

}  // namespace nbt
