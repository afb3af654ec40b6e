/*
 * Builds the warning and the UTF-8 error that readers need on their rare paths, and writes UUIDs
 * as text.
 */
#include "calyra-buf/primitives.hpp"

#include "calyra-buf/string.hpp"
#include "platform/base/text.hpp"
#include "platform/log/log.hpp"

namespace calyra_buf {

namespace detail {

void warn_bool_byte(std::uint8_t byte) {
    QLOG_WARN("calyra_buf::impls::primitives", "Boolean value was not 0 or 1, but {}", byte);
}

// The bytes are copied because the cursor only borrows its data and the error may outlive it.
BufReadError invalid_utf8(const std::uint8_t* p, std::size_t n) {
    return buf_error::InvalidUtf8{
        std::vector<std::uint8_t>(p, p + n),
        platform::text::utf8_lossy(std::string_view(reinterpret_cast<const char*>(p), n))};
}

}  // namespace detail

std::string Uuid::to_string() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // 32 hexadecimal digits and 4 dashes make 36 characters.
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        // High half first, so 0x4F becomes "4f".
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace calyra_buf

fmt::format_context::iterator fmt::formatter<calyra_buf::Uuid>::format(const calyra_buf::Uuid& u,
                                                                       format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(u.to_string(), ctx);
}
