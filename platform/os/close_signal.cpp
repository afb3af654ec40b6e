/*
 * Turns SIGTERM and SIGINT into a flag to poll, backed by alarm() as the time limit. The handlers
 * share only atomics with normal code, and install_close_signals() stores the exit code and limit
 * before it installs them.
 */
#include "platform/os/close_signal.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace platform::os {

namespace {

// Only what a signal handler may touch: lock-free atomics set before the
// handlers exist.
std::atomic<int> close_exit_code{0};
std::atomic<unsigned> close_limit_seconds{1};
std::atomic<bool> close_received{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void on_close_signal(int) {
    // exchange() returns the old value, so only the first signal reaches alarm(). _exit is
    // async-signal-safe, as it runs no exit handlers or static destructors.
    if (close_received.exchange(true)) _exit(close_exit_code.load());
    alarm(close_limit_seconds.load());
}

extern "C" void on_close_limit(int) {
    _exit(close_exit_code.load());
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted go on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_close_signals(std::chrono::seconds limit, int exit_code) {
    close_exit_code = exit_code;
    // The lower bound matters, since alarm(0) arms nothing: 0 becomes 1, and 7200 becomes 3600.
    close_limit_seconds =
        static_cast<unsigned>(std::clamp<std::chrono::seconds::rep>(limit.count(), 1, 3600));
    // Installed before the handlers that arm the alarm, because the default action of SIGALRM
    // would end the process without the chosen exit code.
    install(SIGALRM, on_close_limit);
    install(SIGTERM, on_close_signal);
    install(SIGINT, on_close_signal);
}

bool close_signal_received() noexcept {
    return close_received.load();
}

}  // namespace platform::os
