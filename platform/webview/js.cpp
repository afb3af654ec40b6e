/*
 * Builds a quoted JavaScript literal by decoding the text one code point at a time and escaping
 * those that could end the literal or the surrounding script. The rest is copied through as its
 * original UTF-8 bytes.
 */
#include "platform/webview/js.hpp"

#include "platform/base/text.hpp"

#include <fmt/format.h>

namespace platform::webview {

std::string js_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto d = platform::text::decode_utf8(text.substr(i));
        if (!d.valid) {
            // The page's script must stay UTF-8.
            out += platform::text::replacement_utf8;
            // Skips the bytes the decoder rejected, so decoding resumes after them.
            i += d.length;
            continue;
        }
        switch (d.code_point) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '<':
                out += "\\u003c";
                break;
            default:
                // Four hex digits are enough, since the highest code point escaped here is 0x2029.
                if (d.code_point < 0x20 || d.code_point == 0x7F || d.code_point == 0x2028 ||
                    d.code_point == 0x2029)
                    fmt::format_to(std::back_inserter(out), "\\u{:04x}",
                                   static_cast<std::uint32_t>(d.code_point));
                else
                    out.append(text.substr(i, d.length));
        }
        i += d.length;
    }
    out += '"';
    return out;
}

}  // namespace platform::webview
