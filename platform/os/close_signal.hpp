#pragma once
// The close signals (SIGTERM, SIGINT): the first one raises a flag that the
// program's main loop polls to close as it would when its window closes,
// and arms a watchdog that ends the process with the normal close's exit
// code once a limit has passed, however the main thread is stuck. A second
// signal ends the process at once.

#include <chrono>

namespace platform::os {

// Installs the handlers; call once, early, from the main thread, before
// anything else claims the signals. The window library leaves handlers it
// did not install alone.
void install_close_signals(std::chrono::seconds limit, int exit_code);

// A close signal has arrived.
bool close_signal_received() noexcept;

}  // namespace platform::os
