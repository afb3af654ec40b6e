#pragma once
// The console bridge: the relay's text lines printed on standard output and
// typed lines handed back to it, each through its own thread so the network
// loop never waits on the console.

#include "platform/os/wakeable.hpp"
#include "platform/rt/channel.hpp"
#include "platform/rt/thread.hpp"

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

// The channels and the two threads behind them. Dropping it wakes the input
// thread and joins both; the output thread ends once every sender of its
// lines is gone, so the relay that holds them goes first.
struct Console {
    platform::rt::Thread out_thread;
    platform::rt::StoppableThread in_thread;
    ConsoleChannels channels;
};

// Starts "quenk-console-out" and "quenk-console-in" on the process's
// standard streams.
Console start_console_threads();
// Ends with no threads behind them: lines printed go nowhere and none are
// ever typed.
ConsoleChannels unattached_console();
// Every typed line waiting now, in arrival order.
std::vector<std::string> take_console_lines(const ConsoleChannels& channels);

// The thread bodies, over any stream (tests pass pipes).
void console_out_loop(platform::rt::Receiver<std::string> lines, std::FILE* out);
// Ends at the end of the input, once woken, or when the relay is gone.
void console_in_loop(platform::rt::Sender<std::string> lines, platform::os::WakeableInput in);

}  // namespace client_net
