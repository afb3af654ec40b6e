#pragma once
// The client program's entry: start-up, the network side, the event loop
// and the exit code.

#include "client-net/messages.hpp"
#include "client/render/block_bake.hpp"
#include "client/shell/startup.hpp"
#include "platform/rt/thread.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// Every block state's models from the jar and the packs, with the bake's
// warnings printed; fails on a jar that cannot be read.
tl::expected<std::shared_ptr<const render::BakedBlockModels>, ClientError> bake_client_models(
    const ClientConfig& config, std::FILE* err);

// 0 after a normal end, 1 after a fatal error, 2 (or 0 for help and
// version) from the command line.
int client_main(const std::vector<std::string>& args);

}  // namespace client::shell
