#pragma once
// Joins again after a client's connection failed or ended: after the delay,
// doubled for every failure in a row up to a limit, with the account and
// the connect options of the last join. Without the AutoReconnectDelay
// resource nothing rejoins.

#include "platform/ecs/ecs.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace calyra::auto_reconnect {

struct AutoReconnectDelay {
    std::chrono::milliseconds delay{5000};
    // What the doubling stops at.
    std::chrono::milliseconds max_delay{60'000};
};

// A client waiting to rejoin.
struct AutoReconnectTimer {
    std::chrono::steady_clock::time_point reconnect_after;
    std::chrono::milliseconds delay{0};
};

// The client's connects that failed or ended in a row, since it last got
// into the play state.
struct ReconnectFailures {
    std::uint32_t count = 0;
};

// The wait before the next attempt after `failures` failures in a row (1
// for the first).
std::chrono::milliseconds reconnect_delay(const AutoReconnectDelay& settings,
                                          std::uint32_t failures);

class AutoReconnectPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra::auto_reconnect::AutoReconnectPlugin"; }
};

}  // namespace calyra::auto_reconnect
