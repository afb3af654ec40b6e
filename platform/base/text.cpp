/*
 * Walks text one UTF-8 sequence at a time to validate, repair or quote it, and converts between
 * bytes and hexadecimal. Validation and repair call decode_utf8 on the remaining text and advance
 * by the length it reports. Quoting goes through quote_to, which asks the escape functions here
 * what to print for a code point or a stray byte. Nothing is kept between calls: escapes that need
 * building go into a buffer the caller owns.
 */
#include "platform/base/text.hpp"

namespace platform::text {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

bool shown_escaped(char32_t cp) noexcept {
    // Control characters and the invisible ones that could hide or reorder
    // text in a log line: soft hyphen, zero-width and direction marks, line
    // and paragraph separators, embeddings and overrides, the byte-order mark.
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || cp == 0xFEFF;
}

}  // namespace

bool is_valid_utf8(std::string_view s) noexcept {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            while (i + 8 <= n) {
                std::uint64_t w;
                std::memcpy(&w, p + i, 8);
                // The mask picks the top bit of each of the eight bytes, so the test does not
                // depend on byte order. A word with a non-ASCII byte is left to the bytewise loop
                // below, which stops exactly on that byte.
                if (w & 0x8080808080808080ull) break;
                i += 8;
            }
            while (i < n && p[i] < 0x80) ++i;
            continue;
        }
        const Decoded d = decode_utf8(s.substr(i));
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    // Only a first estimate: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Decoded d = decode_utf8(bytes.substr(i));
        if (d.valid)
            out.append(bytes.substr(i, d.length));
        else
            out.append(replacement_utf8);
        // An invalid step still has a length of at least 1, so the loop ends. The byte that broke
        // a sequence is not counted in it and is decoded afresh.
        i += d.length;
    }
    return out;
}

// The lead byte carries the length and the top bits, each later byte six more. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Steps back over continuation bytes (10xxxxxx) to the start of their sequence; an offset at or
// past the end gives the full size.
std::size_t utf8_floor(std::string_view text, std::size_t at) noexcept {
    if (at >= text.size()) return text.size();
    std::size_t cut = at;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string_view escape_code_point(char32_t cp, EscapeBuffer& buf) noexcept {
    switch (cp) {
        case '\0':
            return "\\0";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        default:
            break;
    }
    if (!shown_escaped(cp)) return {};
    char* o = buf.bytes;
    *o++ = '\\';
    *o++ = 'u';
    *o++ = '{';
    bool started = false;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const unsigned digit = (cp >> shift) & 0xF;
        // Leading zeros are dropped, but zeros after the first digit stay: 0x200B gives 200b. The
        // last digit is written in any case, so the braces are never empty.
        if (digit || started || shift == 0) {
            *o++ = kDigits[digit];
            started = true;
        }
    }
    *o++ = '}';
    return {buf.bytes, static_cast<std::size_t>(o - buf.bytes)};
}

std::string_view escape_byte(std::uint8_t b, EscapeBuffer& buf) noexcept {
    buf.bytes[0] = '\\';
    buf.bytes[1] = 'x';
    buf.bytes[2] = kDigits[b >> 4];
    buf.bytes[3] = kDigits[b & 0xF];
    return {buf.bytes, 4};
}

void append_quoted(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + 2);
    // The callback accepts every piece, so the result of quote_to carries no information here.
    quote_to(text, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
}

std::string quoted(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

void append_hex(std::string& out, std::span<const std::uint8_t> bytes) {
    out.reserve(out.size() + bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
}

std::string hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    append_hex(out, bytes);
    return out;
}

int hex_digit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<std::uint8_t>> unhex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hex_digit(text[i]);
        const int lo = hex_digit(text[i + 1]);
        // Checked before the digits are combined, as -1 would yield a wrong byte. One bad digit
        // discards the bytes decoded so far.
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

}  // namespace platform::text
