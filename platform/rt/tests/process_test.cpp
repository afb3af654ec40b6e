/*
 * Checks how a coroutine waits for a child process: it gets the exit code or the signal once the
 * child ends, a timeout gives up the wait but not the child, and a runtime can be destroyed while
 * a wait is pending. The children are real shell scripts, and a sleep of 30 seconds plays the one
 * that outlasts its wait.
 */
#include "platform/rt/process.hpp"

#include "platform/rt/runtime.hpp"
#include "platform/rt/threaded.hpp"
#include "platform/rt/timer.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;
namespace os = platform::os;

os::Process start(std::string script) {
    os::Command c;
    c.program = "/bin/sh";
    c.args = {"-c", std::move(script)};
    return std::move(os::Process::spawn(c)).value();
}

TEST(WaitForExit, GivesTheStatusOnceTheChildEnds) {
    rt::Runtime runtime;
    auto quick = start("exit 3");
    auto status = runtime.block_on(rt::wait_for_exit(quick));
    ASSERT_TRUE(status.has_value() && status->has_value());
    EXPECT_EQ((*status)->code, 3);

    // With exec the shell becomes sleep, so the pid and the later kill concern that one process
    // and no grandchild is left behind.
    auto sleeper = start("exec sleep 30");
    auto late = runtime.block_on(rt::with_timeout(100ms, rt::wait_for_exit(sleeper)));
    ASSERT_TRUE(late.has_value());
    EXPECT_FALSE(late->has_value());  // given up, the child runs on
    EXPECT_FALSE(sleeper.try_wait()->has_value());
    ASSERT_TRUE(sleeper.kill());
    auto killed = runtime.block_on(rt::wait_for_exit(sleeper));
    ASSERT_TRUE(killed.has_value() && killed->has_value());
    EXPECT_EQ((*killed)->signal, SIGKILL);
}

TEST(WaitForExit, TheRuntimeEndsWhileAWatchedChildRunsOn) {
    // Kept outside the block because the Process moves into the coroutine and ends with the
    // runtime.
    int pid = -1;
    {
        rt::ThreadedRuntime runtime;
        auto watching = std::make_shared<std::atomic<bool>>(false);
        auto sleeper = start("exec sleep 30");
        pid = sleeper.pid();
        auto watch = [](os::Process child,
                        std::shared_ptr<std::atomic<bool>> started) -> rt::awaitable<void> {
            *started = true;
            (void)co_await rt::wait_for_exit(child);
        };
        runtime.spawn(watch(std::move(sleeper), watching)).detach();
        while (!*watching) std::this_thread::yield();
    }
    // The watcher's end dropped the child, which still runs and is reaped
    // once it ends.
    ASSERT_EQ(::kill(pid, 0), 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    EXPECT_TRUE(os::wait_for_released_children(10s));
    // Signal 0 delivers nothing and only asks whether the pid exists. A child that has ended but
    // is not reaped still has its pid, so a failure here shows that it was reaped.
    EXPECT_NE(::kill(pid, 0), 0);
}

}  // namespace
