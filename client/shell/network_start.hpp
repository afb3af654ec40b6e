#pragma once
// The network side's thread as the program starts and ends it.

#include "client-net/messages.hpp"
#include "client/shell/startup.hpp"
#include "platform/rt/thread.hpp"

#include <chrono>
#include <cstdio>

namespace client::shell {

// Checks the address and the name with the texts the player sees, then
// starts "quenk-net" with the session core through the inspecting proxy.
tl::expected<platform::rt::Thread, ClientError> start_network_thread(NetStartConfig config,
                                                                     client_net::NetEnds ends);

// How long the program waits at its end for the network thread, which ends
// once the game side has quit or let go of its ends.
inline constexpr std::chrono::seconds network_stop_limit{5};

// Joins the network thread within the limit. When it does not end in time
// the warning goes to `err` and the process ends at once with `code`, so
// that nothing it still uses is torn down under it.
void finish_network_thread(platform::rt::Thread& network, int code, std::FILE* err,
                           std::chrono::nanoseconds limit = network_stop_limit);

}  // namespace client::shell
