#pragma once
// The console bridge: the relay's text lines printed on standard output and
// typed lines handed back to it, each through its own thread so the network
// loop never waits on the console.

#include "platform/rt/channel.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace client_net {

struct ConsoleChannels {
    platform::rt::Sender<std::string> out;
    std::shared_ptr<std::mutex> in_lock;
    std::shared_ptr<platform::rt::Receiver<std::string>> in;
};

// Starts "quenk-console-out" and "quenk-console-in" on the process's
// standard streams.
ConsoleChannels start_console_threads();
// Every typed line waiting now, in arrival order.
std::vector<std::string> take_console_lines(const ConsoleChannels& channels);

// The thread bodies, over any stream (tests pass pipes).
void console_out_loop(platform::rt::Receiver<std::string> lines, std::FILE* out);
void console_in_loop(platform::rt::Sender<std::string> lines, std::FILE* in);

}  // namespace client_net
