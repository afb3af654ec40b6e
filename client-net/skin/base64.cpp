/*
 * Decodes base64 text to bytes, or gives nullopt and no partial output on bad input. Padding and
 * length are judged first; then each character adds six bits to an accumulator, which releases a
 * byte as soon as eight are there.
 */
#include "client-net/skin/base64.hpp"

namespace client_net {

namespace {
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text,
                                                       Base64Padding padding) {
    std::size_t pad = 0;
    if (!text.empty() && text.back() == '=') ++pad;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
    if (pad > 0 && text.size() % 4 != 0) return std::nullopt;
    if (pad == 0 && padding == Base64Padding::Canonical && text.size() % 4 != 0)
        return std::nullopt;
    const std::string_view body = text.substr(0, text.size() - pad);
    // A lone last character holds six bits, too few for a byte, so a body of length 4n+1 is
    // refused.
    if (body.size() % 4 == 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(body.size() / 4 * 3 + 2);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : body) {
        const int s = sextet(c);
        if (s < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(s);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
            // Drops the bits just written. For "TQ==" 12 bits give 77 ('M') and four zero bits
            // stay.
            acc &= (1u << bits) - 1;
        }
    }
    // The bits left over must be zero, or the text is not the canonical
    // encoding of any bytes.
    if (acc != 0) return std::nullopt;
    return out;
}

}  // namespace client_net
