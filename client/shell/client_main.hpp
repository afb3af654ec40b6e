#pragma once
// The client program's entry: start-up, the network side, the event loop
// and the exit code.

#include "client-net/messages.hpp"
#include "client/shell/startup.hpp"

#include <string>
#include <thread>
#include <vector>

namespace client::shell {

inline constexpr std::string_view network_missing_status = "Ağ bağlantısı henüz yok";

// Stands in for the network thread until it exists: reports that there is
// no connection and otherwise only waits for the quit command.
tl::expected<std::thread, ClientError> start_network_thread(NetStartConfig config,
                                                            client_net::NetEnds ends);

// 0 after a normal end, 1 after a fatal error, 2 (or 0 for help and
// version) from the command line.
int client_main(const std::vector<std::string>& args);

}  // namespace client::shell
