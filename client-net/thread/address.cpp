/*
 * Turns the typed server address into a host and port, and vets the player name. Both checks work
 * on plain text without touching the network, and hand back a NetStartError that quotes the
 * rejected input.
 */
#include "client-net/thread/address.hpp"

#include "client-net/text/helpers.hpp"
#include "platform/base/text.hpp"

#include <fmt/format.h>

namespace client_net {

std::string ServerAddress::display() const {
    return fmt::format("{}:{}", host, port);
}

namespace {

NetStartError bad_address(std::string_view trimmed) {
    return {NetStartError::BadAddress{std::string(trimmed)}};
}

// Decodes whole code points, so that a multi-byte space such as U+00A0 is found too. The loop ends
// only if d.length is at least 1.
bool has_white_space(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto d = platform::text::decode_utf8(s.substr(i));
        if (text::is_unicode_white_space(d.code_point)) return true;
        i += d.length;
    }
    return false;
}

}  // namespace

tl::expected<ServerAddress, NetStartError> parse_server_address(std::string_view text) {
    const std::string_view trimmed = text::trim_unicode_white_space(text);
    ServerAddress out;
    std::string_view host = trimmed;
    // The first colon splits the text, so "::1" leaves an empty host and "a:b:1" a port of "b:1";
    // both are refused.
    if (const auto colon = trimmed.find(':'); colon != std::string_view::npos) {
        host = trimmed.substr(0, colon);
        std::string_view digits = trimmed.substr(colon + 1);
        // One plus sign is allowed: "host:+80" means port 80, while "host:" and "host:+" fail on
        // the empty check below.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        if (digits.empty()) return tl::unexpected(bad_address(trimmed));
        std::uint32_t port = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return tl::unexpected(bad_address(trimmed));
            port = port * 10 + static_cast<std::uint32_t>(c - '0');
            // Checked after each digit, so port never exceeds 655359 and cannot wrap. "65536"
            // fails at its last digit, 6553 * 10 + 6.
            if (port > 65535) return tl::unexpected(bad_address(trimmed));
        }
        out.port = static_cast<std::uint16_t>(port);
    }
    // The handshake carries the host as a string of at most 255 bytes.
    constexpr std::size_t max_host = 255;
    if (host.empty() || host.size() > max_host || has_white_space(host))
        return tl::unexpected(bad_address(trimmed));
    out.host = std::string(host);
    return out;
}

tl::expected<void, NetStartError> check_player_name(std::string_view name) {
    bool ok = !name.empty() && name.size() <= max_player_name_bytes;
    // Bytes of a multi-byte UTF-8 letter are 128 or more, so such a letter fails the range test.
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        ok = ok && b >= 33 && b <= 126;
    }
    if (ok) return {};
    return tl::unexpected(NetStartError{NetStartError::BadPlayerName{std::string(name)}});
}

}  // namespace client_net
