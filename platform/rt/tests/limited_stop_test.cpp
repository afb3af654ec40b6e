#include "platform/rt/limited.hpp"
#include "platform/rt/threaded.hpp"
#include "platform/rt/timer.hpp"

#include "platform/rt/tests/dropped.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;

using platform::rt::test::Dropped;

// Callables and sub-tasks are named before they are awaited: GCC 12
// destroys a lambda written inside a co_await expression twice.

struct FailingThird {
    std::atomic<int>* dropped;
    int* started;
    rt::awaitable<bool> operator()(std::size_t i) const {
        ++*started;
        if (i == 2) {
            co_await rt::sleep_for(20ms);
            co_return false;
        }
        Dropped guard{dropped};
        co_await rt::sleep_for(30s);
        co_return true;
    }
};

struct Sleeper {
    std::atomic<int>* dropped;
    rt::awaitable<bool> operator()(std::size_t) const {
        Dropped guard{dropped};
        co_await rt::sleep_for(30s);
        co_return true;
    }
};

TEST(ThreadedRuntime, RunLimitedStopsOnFailureAndItsCallerWaitsForItsJobs) {
    rt::ThreadedRuntime runtime;
    std::atomic<int> dropped{0};
    int started = 0;
    auto t0 = rt::Clock::now();
    auto ok = runtime.block_on(rt::run_limited(100, 4, FailingThird{&dropped, &started}));
    EXPECT_FALSE(ok.value());
    EXPECT_EQ(started, 4);
    EXPECT_EQ(dropped.load(), 3);
    EXPECT_LT(rt::Clock::now() - t0, 5s);

    // The caller itself cancelled: its jobs are stopped and awaited first.
    dropped = 0;
    auto r = runtime.block_on(rt::with_timeout(50ms, rt::run_limited(3, 3, Sleeper{&dropped})));
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->has_value());
    EXPECT_EQ(dropped.load(), 3);
}

}  // namespace
