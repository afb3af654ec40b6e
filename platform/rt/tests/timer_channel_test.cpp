#include "platform/rt/channel_async.hpp"
#include "platform/rt/runtime.hpp"
#include "platform/rt/timer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace platform::rt;
using namespace std::chrono_literals;

namespace {

// ---------------------------------------------------------------- timers
TEST(Timers, SleepTimeoutAndCancelOnDrop) {
    Runtime rt;
    auto start = std::chrono::steady_clock::now();
    auto slept = rt.spawn(sleep_for(30ms));
    while (!slept.is_finished()) rt.run_for(5ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_TRUE(**slept.poll());

    auto late = rt.block_on(with_timeout(10ms, []() -> awaitable<int> {
        co_await sleep_for(5s);
        co_return 1;
    }()));
    EXPECT_EQ(*late, std::nullopt);
    auto early = rt.block_on(with_timeout(5s, []() -> awaitable<int> { co_return 7; }()));
    EXPECT_EQ(*early, 7);

    // Dropping the handle cancels the task's current wait at once: the wait
    // ends unfinished, long before the minute it was for.
    auto woke = std::make_shared<std::optional<bool>>();
    {
        auto doomed = rt.spawn([](std::shared_ptr<std::optional<bool>> out) -> awaitable<void> {
            *out = co_await sleep_for(60s);
        }(woke));
        rt.poll();
    }
    start = std::chrono::steady_clock::now();
    while (!woke->has_value()) rt.run_for(1ms);
    EXPECT_EQ(*woke, std::optional<bool>(false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

// ---------------------------------------------------------------- channels
TEST(Channels, AcrossThreadsAndTasksWithClosing) {
    auto [tx, rx] = channel<int>();
    std::thread producer([tx = tx] {
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(tx.send(i));
    });
    producer.join();
    int sum = 0;
    for (int i = 0; i < 100; ++i) sum += *rx.recv();
    EXPECT_EQ(sum, 4950);
    EXPECT_EQ(rx.try_recv().first, RecvStatus::Empty);

    // A task waiting on the channel wakes on a send from another thread.
    Runtime rt;
    auto waiting = rt.spawn(recv_async(rx));
    rt.poll();
    std::thread late([tx = tx] { (void)tx.send(5); });
    late.join();
    while (!waiting.is_finished()) rt.run_for(1ms);
    EXPECT_EQ(**waiting.poll(), 5);

    { auto drop = std::move(tx); }
    EXPECT_TRUE(rx.is_closed());
    EXPECT_EQ(rx.recv(), std::nullopt);
    EXPECT_EQ(rx.try_recv().first, RecvStatus::Closed);

    auto [tx2, rx2] = channel<std::string>();
    { auto gone = std::move(rx2); }
    auto sent = tx2.send("back");
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().value, "back");
}

// A value still queued when the receiver goes may own a sender of the
// same channel; dropping it must not take the channel's lock a second time.
TEST(Channels, TheReceiverDropsQueuedValuesThatHoldItsOwnSender) {
    struct Message {
        std::shared_ptr<Sender<Message>> reply;
    };
    auto [tx, rx] = channel<Message>();
    auto own = std::make_shared<Sender<Message>>(tx);
    ASSERT_TRUE(tx.send(Message{std::move(own)}).has_value());
    { Sender<Message> gone = std::move(tx); }
    { Receiver<Message> gone = std::move(rx); }
    SUCCEED();
}

TEST(Channels, AWaitingTaskEndsWhenTheLastSenderGoesOrItIsCancelled) {
    Runtime rt;
    auto [tx, rx] = channel<int>();
    auto t = rt.spawn(recv_async(rx));
    rt.poll();
    { auto drop = std::move(tx); }
    while (!t.is_finished()) rt.run_for(1ms);
    EXPECT_EQ(**t.poll(), std::nullopt);

    auto [tx3, rx3] = channel<int>();
    {
        auto waiting = rt.spawn(recv_async(rx3));
        rt.poll();
    }
    rt.run_for(5ms);
    EXPECT_TRUE(tx3.send(1));  // the receiver is alive; the cancelled wait took nothing
    EXPECT_EQ(*rx3.recv_for(10ms), 1);
}

}  // namespace
