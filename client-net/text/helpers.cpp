/*
 * Cleans up server strings and reads numbers and strings out of NBT compounds. Text is walked one
 * UTF-8 sequence at a time, so multi-byte characters are dropped or kept whole. The compound
 * getters look a key up through NbtRef::get and give nothing for a missing entry or an unsuitable
 * kind, which leaves the default to the caller. The saturating functions keep out-of-range values
 * and NaN away from the integer cast.
 */
#include "client-net/text/helpers.hpp"

#include "platform/base/text.hpp"

#include <cmath>
#include <limits>

namespace client_net::text {

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The result is a view into s, so the bytes behind s must outlive it. An invalid sequence counts
// as text and stops the trimming.
std::string_view trim_unicode_white_space(std::string_view s) {
    // Leading: decode forwards.
    std::size_t begin = 0;
    while (begin < s.size()) {
        const auto d = platform::text::decode_utf8(s.substr(begin));
        if (!d.valid || !is_unicode_white_space(d.code_point)) break;
        begin += d.length;
    }
    // Trailing: every white-space character is at most 3 bytes; try each
    // sequence length ending at the end.
    std::size_t end = s.size();
    while (end > begin) {
        bool trimmed = false;
        // U+3000 is E3 80 80: the lengths 1 and 2 see only continuation bytes and fail, length 3
        // matches. The bound end - begin keeps the search out of what the first loop trimmed.
        for (std::size_t len = 1; len <= 3 && len <= end - begin; ++len) {
            const auto d = platform::text::decode_utf8(s.substr(end - len, len));
            if (d.valid && d.length == len && is_unicode_white_space(d.code_point)) {
                end -= len;
                trimmed = true;
                break;
            }
        }
        if (!trimmed) break;
    }
    return s.substr(begin, end - begin);
}

std::string strip_section_codes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool skip_next = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto d = platform::text::decode_utf8(text.substr(i));
        const std::string_view raw = text.substr(i, d.length);
        // Moved on before the branches, so the continue below cannot leave the loop on the same
        // sequence.
        i += d.length;
        // The whole sequence after a section sign goes, whatever it is, even a second section
        // sign. A sign at the very end just disappears.
        if (skip_next) {
            skip_next = false;
            continue;
        }
        const char32_t c = d.code_point;
        if (d.valid && c == 0xA7) {
            skip_next = true;
        } else if (c == 0x09 || c == 0x0A) {
            // Tested before the control characters below, whose range includes both and would drop
            // them.
            out.push_back(' ');
        } else if (d.valid && (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))) {
        } else if (d.valid) {
            out.append(raw);
        } else {
            out.append(platform::text::replacement_utf8);
        }
    }
    // Trimmed last, so white space that stood behind a code goes too. The view points into out,
    // hence the copy.
    return std::string(trim_unicode_white_space(out));
}

std::string with_default_namespace(std::string_view text) {
    if (text.find(':') != std::string_view::npos) return std::string(text);
    std::string out = "minecraft:";
    out.append(text);
    return out;
}

// NaN is tested first because it fails both comparisons and would reach the cast, which is
// undefined for it. In range the cast cuts toward zero: -2.9 gives -2.
std::int32_t saturating_i32(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

std::int64_t saturating_i64(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exact as a double; anything at or above it clamps.
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Longs and floating kinds differ out of range: the long 5000000000 gives nothing, the double
// 5000000000.0 gives 2147483647.
std::optional<std::int32_t> compound_get_int(NbtRef value, std::string_view key) {
    auto v = value.get(key);
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case nbt::TagKind::Byte:
            return *v->as<std::int8_t>();
        case nbt::TagKind::Short:
            return *v->as<std::int16_t>();
        case nbt::TagKind::Int:
            return *v->as<std::int32_t>();
        case nbt::TagKind::Long: {
            const std::int64_t l = *v->as<std::int64_t>();
            if (l < std::numeric_limits<std::int32_t>::min() ||
                l > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return static_cast<std::int32_t>(l);
        }
        case nbt::TagKind::Float:
            return saturating_i32(*v->as<float>());
        case nbt::TagKind::Double:
            return saturating_i32(*v->as<double>());
        default:
            return std::nullopt;
    }
}

std::optional<float> compound_get_float(NbtRef value, std::string_view key) {
    auto v = value.get(key);
    if (!v) return std::nullopt;
    // A float is returned as it is; other kinds go through double and are rounded, so the int
    // 16777217 becomes 16777216.
    if (const auto f = v->as<float>()) return *f;
    if (const auto n = v->number()) return static_cast<float>(*n);
    return std::nullopt;
}

std::optional<std::string> compound_get_string(NbtRef value, std::string_view key) {
    auto v = value.get(key);
    if (!v) return std::nullopt;
    return v->string();
}

}  // namespace client_net::text
