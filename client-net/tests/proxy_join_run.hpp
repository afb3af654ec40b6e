#pragma once
// A real session core joining a scripted game server through the proxy,
// compiled once: what each side saw and what the inspector heard.

#include "client-net/proxy/hud_event.hpp"
#include "client-net/tests/bytes.hpp"
#include "testing/record.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace client_net::testing {

struct JoinRun {
    std::vector<proxy::HudEvent> events;
    Bytes from_server, to_core, from_core;
    bool ended = false;
    std::size_t disconnects = 0;
    bool encrypted = false;
    std::vector<quenk_testing::RecordEntry> record;
};

// Joins with or without encryption and runs the session to its end.
JoinRun join_through_proxy(bool encrypted);

// The packets of a stream from the server as (id, body), inflated once the
// login's compression packet has passed.
std::vector<std::pair<std::uint32_t, Bytes>> frames_of(const Bytes& stream);

}  // namespace client_net::testing
