// The quit signals' watchdog in a child process of the test: a quick close
// keeps its own exit code, a stuck main thread is ended by the watchdog with
// the close's code, and a second signal ends the process at once.

#include "platform/os/system.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <initializer_list>

namespace platform::os {
namespace {

using namespace std::chrono_literals;

enum class Child { ClosesWhenAsked, Stuck };

// The child's exit code, or -1 when a signal ended it.
int run_child(Child behaviour, std::chrono::seconds limit, std::initializer_list<int> signals) {
    int ready[2];
    if (::pipe(ready) != 0) return -2;
    const pid_t pid = ::fork();
    if (pid == 0) {
        catch_quit_signals(limit, 0);
        // The signals wait while the flag is looked at, so none slips in
        // between the look and the wait.
        sigset_t closing, waiting;
        sigemptyset(&closing);
        sigaddset(&closing, SIGTERM);
        sigaddset(&closing, SIGINT);
        sigprocmask(SIG_BLOCK, &closing, &waiting);
        sigdelset(&waiting, SIGTERM);
        sigdelset(&waiting, SIGINT);
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        for (;;) {
            if (behaviour == Child::ClosesWhenAsked && quit_requested()) _exit(7);
            sigsuspend(&waiting);
        }
    }
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    for (int s : signals) ::kill(pid, s);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QuitSignals, TheNormalCloseOrTheWatchdogEndsTheProcess) {
    EXPECT_EQ(run_child(Child::ClosesWhenAsked, 3600s, {SIGTERM}), 7);
    EXPECT_EQ(run_child(Child::ClosesWhenAsked, 3600s, {SIGINT}), 7);
    EXPECT_EQ(run_child(Child::Stuck, 1s, {SIGTERM}), 0);
    EXPECT_EQ(run_child(Child::Stuck, 3600s, {SIGTERM, SIGINT}), 0);
}

}  // namespace
}  // namespace platform::os
