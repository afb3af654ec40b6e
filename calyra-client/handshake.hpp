#pragma once
// The opening packet of a connection, encoded apart from the socket code.

#include "calyra-client/connection.hpp"
#include "calyra-protocol/write/errors.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <vector>

namespace calyra_client {

// The handshake with the login intention for `opts` (id, then fields).
tl::expected<std::vector<std::uint8_t>, calyra_protocol::PacketEncodingError>
encode_login_handshake(const ConnectOpts& opts);

}  // namespace calyra_client
