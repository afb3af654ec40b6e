/*
 * Converts dialog input values to the text that commands carry and slider positions to numbers. A
 * slider's position is first mapped and snapped to its step, and the resulting float is then
 * written in a fixed notation independent of the locale. Typed text takes a separate path that
 * escapes quotes, backslashes and control characters.
 */
#include "client/menus/dialog_values.hpp"

#include "platform/base/numeric.hpp"
#include "platform/base/text.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace client::menus {

namespace {

// Gives the fewest digits that read back as the same float. `to_chars` writes no terminator, so
// the string ends at `r.ptr`.
std::string shortest(float x, std::chars_format format) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, format);
    return std::string(buf, r.ptr);
}

}  // namespace

// Whole values in the 32-bit range print without a fraction, so 5 gives "5" and negative zero "0".
// Other values from 0.001 up to 10 million in size print in plain decimals, the rest with an
// exponent: 0.0005 gives "5.0E-4".
std::string format_float_text(float x) {
    const auto n = platform::saturating_cast<std::int32_t>(std::trunc(x));
    // Compared in double so that 2^31, beyond the integer range, is not taken as whole.
    if (static_cast<double>(n) == static_cast<double>(x)) return fmt::format("{}", n);
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    const float magnitude = std::fabs(x);
    if (magnitude >= 0.001f && magnitude < 10'000'000.0f) {
        std::string text = shortest(x, std::chars_format::fixed);
        if (text.find('.') == std::string::npos) text += ".0";
        return text;
    }
    const std::string text = shortest(x, std::chars_format::scientific);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    int exponent = 0;
    if (e != std::string::npos) {
        std::string_view digits = std::string_view(text).substr(e + 1);
        // `from_chars` rejects a leading plus sign. Parsing the exponent also drops its zero
        // padding, turning "-04" into -4.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    }
    if (mantissa.find('.') == std::string::npos) mantissa += ".0";
    return fmt::format("{}E{}", mantissa, exponent);
}

// Works by code point, so multi-byte characters pass through whole. Control characters without a
// short form become two hex digits, as in \x1B.
std::string escape_dialog_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto d = platform::text::decode_utf8(text.substr(at));
        const std::string_view piece = text.substr(at, d.length);
        at += d.length;
        switch (d.code_point) {
            case U'\\':
                out += "\\\\";
                break;
            case U'"':
                out += "\\\"";
                break;
            case U'\'':
                out += "\\'";
                break;
            case U'\b':
                out += "\\b";
                break;
            case U'\t':
                out += "\\t";
                break;
            case U'\n':
                out += "\\n";
                break;
            case U'\f':
                out += "\\f";
                break;
            case U'\r':
                out += "\\r";
                break;
            default:
                if (d.code_point < 0x20)
                    out += fmt::format("\\x{:02X}", static_cast<unsigned>(d.code_point));
                else
                    out += piece;
        }
    }
    return out;
}

float number_range_value(const NumberRange& range, double position) {
    const auto p = static_cast<float>(position);
    float f = p * (range.end - range.start) + range.start;
    if (!range.step) return f;
    const float s = *range.step;
    // Steps are counted from the initial value, or from the middle of the range without one, and
    // not from the start.
    const float o = range.initial ? *range.initial : (range.start + range.end) * 0.5f;
    const auto n = platform::saturating_cast<std::int32_t>(std::floor((f - o) / s + 0.5f));
    f = static_cast<float>(n) * s + o;
    const float r = range.start == range.end ? 0.5f : (f - range.start) / (range.end - range.start);
    // Rounding can land outside the range, and then one step back towards the origin is taken. For
    // 0 to 10 with step 3 and origin 5, position 1 gives n = 2 and 11, so the result is 8.
    if (!(r >= 0.0f && r <= 1.0f)) {
        const std::int32_t sign = n > 0 ? 1 : n < 0 ? -1 : 0;
        f = o + s * static_cast<float>(n - sign);
    }
    return f;
}

}  // namespace client::menus
