#pragma once
// The checks the client runs on its --adres and --ad values before the
// network thread starts.

#include "client-net/texts.hpp"
#include "platform/rt/thread.hpp"

#include <fmt/format.h>

#include <tl/expected.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace client_net {

struct ServerAddress {
    std::string host;
    std::uint16_t port = 25565;
    bool operator==(const ServerAddress&) const = default;
    std::string display() const;
};

// Why the network side did not start; display() is what the player sees.
struct NetStartError {
    // The address as given, trimmed.
    struct BadAddress {
        std::string text;
    };
    struct BadPlayerName {
        std::string name;
    };
    // The network thread's runtime could not be made.
    struct Runtime {
        std::string cause;
    };
    struct Thread {
        platform::rt::ThreadError error;
    };
    std::variant<BadAddress, BadPlayerName, Runtime, Thread> value;
    std::string display() const;
};

inline constexpr std::size_t max_player_name_bytes = 16;

// Inline, so that the client's own error can show it without linking the
// network side.
inline std::string NetStartError::display() const {
    struct Show {
        std::string operator()(const BadAddress& e) const {
            return fmt::format(texts::bad_address, e.text);
        }
        std::string operator()(const BadPlayerName& e) const {
            return fmt::format(texts::bad_player_name, e.name, max_player_name_bytes);
        }
        std::string operator()(const Runtime& e) const {
            return fmt::format(texts::runtime_failed, e.cause);
        }
        std::string operator()(const Thread& e) const {
            return fmt::format(texts::thread_failed, e.error.code.message());
        }
    };
    return std::visit(Show{}, value);
}

// "host" or "host:port" after trimming; a missing port is 25565, and the
// host is at most 255 bytes (what the handshake carries).
tl::expected<ServerAddress, NetStartError> parse_server_address(std::string_view text);
// 1 to 16 bytes, each printable ASCII other than space.
tl::expected<void, NetStartError> check_player_name(std::string_view name);

}  // namespace client_net
