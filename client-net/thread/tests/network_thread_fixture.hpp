#pragma once
// The network thread's tests' stand-ins: a session core with the network
// side's plugins whose local player walks through the stages, and services
// that reach no network.

#include "client-net/thread/network_thread.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace client_net::testing {

using StartResult = tl::expected<std::unique_ptr<SessionCore>, calyra_client::ConnectionError>;

NetStartConfig config(std::string address, std::string name = "Deneme");

// The store as the network thread's session core builds it: the session
// core's plugins with the client's brand, then the network side's.
void build_store(platform::ecs::App& app, const JoinRequest& join);

// Services whose session core passes through the stages and is kicked at
// pass `end_after` (never when it is negative).
NetworkServices fake_services(std::shared_ptr<std::atomic<int>> end_after);

std::vector<NetEvent> drain(GameEnds& game);

// The status ("S"), disconnect ("D") and world reset ("W") lines of events.
std::vector<std::string> shown(const std::vector<NetEvent>& events);

// Runs the thread to its end and gives the status and disconnect texts.
std::vector<std::string> run(NetStartConfig c, NetworkServices s);

}  // namespace client_net::testing
