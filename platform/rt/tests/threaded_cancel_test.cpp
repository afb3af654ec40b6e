#include "platform/rt/threaded.hpp"
#include "platform/rt/timer.hpp"

#include "platform/rt/tests/dropped.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;

using platform::rt::test::Dropped;

rt::awaitable<int> slow_one(std::atomic<int>* dropped) {
    Dropped guard{dropped};
    co_await rt::sleep_for(10s);
    co_return 1;
}

rt::awaitable<int> quick_seven() {
    co_await rt::sleep_for(1ms);
    co_return 7;
}

TEST(ThreadedRuntime, TimeoutDropsTheSlowTaskAndPassesAFastOne) {
    rt::ThreadedRuntime runtime;
    std::atomic<int> dropped{0};
    auto start = rt::Clock::now();
    auto late = runtime.block_on(rt::with_timeout(100ms, slow_one(&dropped)));
    ASSERT_TRUE(late.has_value());
    EXPECT_FALSE(late->has_value());
    EXPECT_EQ(dropped.load(), 1);
    EXPECT_LT(rt::Clock::now() - start, 5s);

    auto early = runtime.block_on(rt::with_timeout(5s, quick_seven()));
    EXPECT_EQ(early.value(), 7);
}

TEST(ThreadedRuntime, DroppingAHandleCancelsTheTaskAndADetachedTaskRunsOn) {
    rt::ThreadedRuntime runtime;
    std::atomic<int> dropped{0};
    {
        auto doomed = runtime.spawn(slow_one(&dropped));
        std::this_thread::sleep_for(20ms);
    }
    for (int i = 0; i < 200 && dropped.load() == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(dropped.load(), 1);

    auto ran = std::make_shared<std::atomic<bool>>(false);
    runtime
        .spawn([](std::shared_ptr<std::atomic<bool>> out) -> rt::awaitable<void> {
            co_await rt::sleep_for(10ms);
            *out = true;
        }(ran))
        .detach();
    for (int i = 0; i < 200 && !*ran; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ran->load());
}

}  // namespace
