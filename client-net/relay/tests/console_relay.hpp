#pragma once
// A relay plugin for the tests of the plugin itself, defined with the core
// test store: its relay holds no proxy, whose queue would otherwise be built
// in every test file that makes one.

#include "client-net/relay/relay.hpp"

#include <cstdint>

namespace client_net::relay::testing {

// A relay plugin on the network end `ends`, with fresh console channels.
RelayPlugin console_relay_plugin(NetEnds ends, std::uint8_t view_distance);

}  // namespace client_net::relay::testing
