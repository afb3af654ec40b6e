/*
 * Lays out a custom click packet as a packet number, a length-prefixed id and a length-prefixed
 * payload, and hands it to the connection. The connection's state picks the packet number, so the
 * same click is encoded differently in configuration and in play.
 */
#include "client-net/proxy/click_action.hpp"

#include "calyra-buf/varint.hpp"

#include <algorithm>
#include <limits>

namespace client_net::proxy {

namespace {
void append_length(std::size_t n, std::vector<std::uint8_t>& out) {
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(std::min<std::size_t>(
                                     n, std::numeric_limits<std::uint32_t>::max())),
                                 out);
}
}  // namespace

// In the Game state, id "a:b" with the one-byte payload 0x00 gives 68, 3, the three id bytes, 1,
// 0.
std::optional<std::vector<std::uint8_t>> custom_click_action_packet(
    calyra_client::ConnectionState state, std::string_view id,
    std::span<const std::uint8_t> payload) {
    std::uint8_t packet_id = 0;
    if (state == calyra_client::ConnectionState::Configuration)
        packet_id = 8;
    else if (state == calyra_client::ConnectionState::Game)
        packet_id = 68;
    else
        return std::nullopt;
    std::vector<std::uint8_t> out;
    // A 32-bit varint takes at most 5 bytes, so this one allocation holds the packet number, both
    // lengths and both bodies.
    out.reserve(1 + 5 + id.size() + 5 + payload.size());
    out.push_back(packet_id);
    append_length(id.size(), out);
    out.insert(out.end(), id.begin(), id.end());
    append_length(payload.size(), out);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void send_custom_click_action(calyra_client::RawConnection& connection, std::string_view id,
                              std::span<const std::uint8_t> payload) {
    auto packet = custom_click_action_packet(connection.state(), id, payload);
    if (!packet || !connection.alive()) return;
    (void)connection.send(*packet);
}

}  // namespace client_net::proxy
