#pragma once
// The checks the client runs on its --adres and --ad values before the
// network thread starts.

#include <tl/expected.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace client_net {

struct ServerAddress {
    std::string host;
    std::uint16_t port = 25565;
    bool operator==(const ServerAddress&) const = default;
    std::string display() const;
};

// A start-up failure of the network side, shown to the player as it is.
struct NetStartError {
    std::string message;
    std::string display() const { return message; }
};

inline constexpr std::size_t max_player_name_bytes = 16;

// "host" or "host:port" after trimming; a missing port is 25565.
tl::expected<ServerAddress, NetStartError> parse_server_address(std::string_view text);
// 1 to 16 bytes, each printable ASCII other than space.
tl::expected<void, NetStartError> check_player_name(std::string_view name);

}  // namespace client_net
