#pragma once
// Which received packets reach a handler, which are only logged and which
// are dropped, per protocol state; the tables are indexed by packet id.

#include "platform/log/log.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace calyra_client::dispatch {

enum class Route : std::uint8_t { Handled, Logged, Dropped };

struct Row {
    Route route;
    platform::log::Level level;
    // The log line written before the handler; empty for none. "{}" stands
    // for the packet's description unless the row's packet says otherwise.
    std::string_view line;
};

inline constexpr std::string_view kGameTarget = "calyra_client::plugins::packet::game";
inline constexpr std::string_view kConfigTarget = "calyra_client::plugins::packet::config";
inline constexpr std::string_view kLoginTarget = "calyra_client::plugins::packet::login";

std::span<const Row, 141> game_rows();
std::span<const Row, 20> config_rows();
std::span<const Row, 6> login_rows();

}  // namespace calyra_client::dispatch
