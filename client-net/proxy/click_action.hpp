#pragma once
// The custom click action of a server dialog, written straight onto the
// local player's connection in the configuration or play state.

#include "calyra-client/connection.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace client_net::proxy {

// The packet bytes (id first) for the connection's state, or nothing when
// the state has no such packet.
std::optional<std::vector<std::uint8_t>> custom_click_action_packet(
    calyra_client::ConnectionState state, std::string_view id,
    std::span<const std::uint8_t> payload);

// `payload` is a tag byte and its value, or one 0x00 byte for no value.
// Nothing is sent in other states or on a closed connection.
void send_custom_click_action(calyra_client::RawConnection& connection, std::string_view id,
                              std::span<const std::uint8_t> payload);

}  // namespace client_net::proxy
