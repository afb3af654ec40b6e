#include "platform/ecs/ecs.hpp"
#include "platform/rt/channel.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/runtime.hpp"
#include "platform/rt/tcp.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

using namespace platform::rt;
using namespace std::chrono_literals;

namespace {

std::span<const std::byte> bytes_of(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// ---------------------------------------------------------------- tasks from systems
struct AuthTask {
    Task<int> task;
};
struct Outcome {
    int polls = 0;
    std::optional<int> value;
};

void poll_auth(platform::ecs::Query<platform::ecs::Entity, platform::ecs::Mut<AuthTask>> tasks,
               platform::ecs::ResMut<Outcome> out, platform::ecs::Commands cmds) {
    for (auto [e, t] : tasks) {
        ++out->polls;
        auto r = t->task.poll();
        if (!r) continue;
        out->value = r->value();
        cmds.entity(e).remove<AuthTask>();
    }
}

TEST(Tasks, APoolTaskIsPolledFromASystemWithoutBlocking) {
    IoTaskPool io("io", 2);
    std::promise<void> go;
    auto gate = go.get_future().share();
    platform::ecs::App app;
    app.init_resource<Outcome>();
    app.add_systems(platform::ecs::Update, platform::ecs::sys<&poll_auth>);
    app.world().spawn(AuthTask{io.spawn_blocking([gate] {
        gate.wait();
        return 42;
    })});
    for (int i = 0; i < 3; ++i) app.update();
    EXPECT_EQ(app.world().resource<Outcome>()->polls, 3);
    EXPECT_FALSE(app.world().resource<Outcome>()->value);
    go.set_value();
    for (int i = 0; i < 500 && !app.world().resource<Outcome>()->value; ++i) {
        std::this_thread::sleep_for(1ms);
        app.update();
    }
    EXPECT_EQ(app.world().resource<Outcome>()->value, 42);
    int polls = app.world().resource<Outcome>()->polls;
    app.update();  // the component is gone with its handle
    EXPECT_EQ(app.world().resource<Outcome>()->polls, polls);
}

TEST(Tasks, ResultIsHandedOutOnceAndFailuresAreValues) {
    Runtime rt;
    auto t = rt.spawn([]() -> awaitable<std::string> { co_return "done"; }());
    EXPECT_FALSE(t.poll());
    rt.poll();
    auto r = t.poll();
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(**r, "done");
    EXPECT_FALSE(t.poll());

    auto bad = rt.block_on([]() -> awaitable<int> {
        throw std::runtime_error("boom");
        co_return 1;
    }());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, TaskError::Kind::Failed);
    EXPECT_NE(bad.error().display().find("boom"), std::string::npos);
}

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

    // Dropping the handle cancels the task's current wait at once.
    auto woke = std::make_shared<std::optional<bool>>();
    {
        auto doomed = rt.spawn([](std::shared_ptr<std::optional<bool>> out) -> awaitable<void> {
            *out = co_await sleep_for(10s);
        }(woke));
        rt.poll();
    }
    start = std::chrono::steady_clock::now();
    while (!woke->has_value() && std::chrono::steady_clock::now() - start < 2s) rt.run_for(1ms);
    EXPECT_EQ(*woke, std::optional<bool>(false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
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
    auto waiting = rt.spawn(rx.recv_async());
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

TEST(Channels, AWaitingTaskEndsWhenTheLastSenderGoesOrItIsCancelled) {
    Runtime rt;
    auto [tx, rx] = channel<int>();
    auto t = rt.spawn(rx.recv_async());
    rt.poll();
    { auto drop = std::move(tx); }
    while (!t.is_finished()) rt.run_for(1ms);
    EXPECT_EQ(**t.poll(), std::nullopt);

    auto [tx3, rx3] = channel<int>();
    {
        auto waiting = rt.spawn(rx3.recv_async());
        rt.poll();
    }
    rt.run_for(5ms);
    EXPECT_TRUE(tx3.send(1));  // the receiver is alive; the cancelled wait took nothing
    EXPECT_EQ(*rx3.recv_for(10ms), 1);
}

// ---------------------------------------------------------------- TCP
TEST(Tcp, EchoOnLoopbackThroughTheRuntime) {
    Runtime rt;
    auto listener = TcpListener::bind(rt.executor(), loopback());
    ASSERT_TRUE(listener);
    Endpoint at = *listener->local_endpoint();
    EXPECT_EQ(at.address(), asio::ip::address_v4::loopback());
    EXPECT_NE(at.port(), 0);

    // Coroutine lambdas take what they use as parameters: a capture would
    // dangle once the temporary closure is gone.
    auto server = rt.spawn([](TcpListener& l) -> awaitable<std::size_t> {
        auto peer = co_await l.accept();
        if (!peer) co_return 0;
        std::array<std::byte, 256> buf;
        std::size_t total = 0;
        for (;;) {
            auto n = co_await peer->read_some(buf);
            if (!n) break;  // eof
            total += *n;
            if (!co_await peer->write_all(std::span(buf.data(), *n))) break;
        }
        co_return total;
    }(*listener));
    auto reply = rt.block_on([&]() -> awaitable<std::string> {
        auto c = co_await TcpStream::connect_timeout(at, 2s);
        if (!c) co_return "connect failed: " + c.error().display();
        if (!c->set_nodelay(true)) co_return "nodelay failed";
        std::string msg = "hello over loopback";
        if (!co_await c->write_all(bytes_of(msg))) co_return "write failed";
        std::string got;
        std::array<std::byte, 64> buf;
        while (got.size() < msg.size()) {
            auto n = co_await c->read_some(buf);
            if (!n) co_return "read failed";
            got.append(reinterpret_cast<const char*>(buf.data()), *n);
        }
        (void)c->shutdown_send();
        co_return got;
    }());
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "hello over loopback");
    while (!server.is_finished()) rt.run_for(1ms);
    EXPECT_EQ(**server.poll(), 19u);
}

TEST(Tcp, NonBlockingReadsOnACloneWhileAPoolTaskWrites) {
    Runtime rt;
    IoTaskPool io("io", 1);
    // The server side belongs to the pool, where its writer task runs.
    auto listener = TcpListener::bind(io.executor(), loopback());
    ASSERT_TRUE(listener);
    auto accepted = io.spawn(listener->accept());
    auto connected = rt.spawn(TcpStream::connect(*listener->local_endpoint()));
    while (!connected.is_finished()) rt.run_for(1ms);
    auto client = std::move(***connected.poll());
    auto server = std::move(**accepted.wait());

    // The read half is a duplicate handle, read without waiting.
    auto reader = client.try_clone(rt.executor());
    ASSERT_TRUE(reader);
    std::array<std::byte, 64> buf;
    EXPECT_EQ(reader->try_read(buf).kind, TryRead::Kind::WouldBlock);

    // A writer task on the pool drains a frame channel in order.
    auto [frames, queue] = channel<std::string>();
    auto writer = io.spawn([](TcpStream out, Receiver<std::string> in) -> awaitable<void> {
        while (auto frame = co_await in.recv_async())
            if (!co_await out.write_all(bytes_of(*frame))) co_return;
        (void)out.shutdown_send();
    }(std::move(server), std::move(queue)));
    (void)frames.send("one,");
    (void)frames.send("two");
    std::string got;
    for (int i = 0; i < 1000 && got.size() < 7; ++i) {
        auto r = reader->try_read(buf);
        if (r.kind == TryRead::Kind::Data)
            got.append(reinterpret_cast<const char*>(buf.data()), r.bytes);
        else
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(got, "one,two");
    { auto close = std::move(frames); }  // the writer ends and shuts its side
    TryRead last{TryRead::Kind::WouldBlock, 0, {}};
    for (int i = 0; i < 1000 && last.kind == TryRead::Kind::WouldBlock; ++i) {
        last = reader->try_read(buf);
        if (last.kind == TryRead::Kind::WouldBlock) std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(last.kind, TryRead::Kind::Closed);
    EXPECT_TRUE(writer.wait());
}

TEST(Tcp, ConnectFailureIsAnErrorValue) {
    Runtime rt;
    auto listener = TcpListener::bind(rt.executor(), loopback());
    Endpoint at = *listener->local_endpoint();
    { auto closed = std::move(*listener); }  // nothing listens there any more
    auto r = rt.block_on(TcpStream::connect(at));
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
}

// ---------------------------------------------------------------- batches
struct Value {
    int v;
};
struct Doubled {
    int v = 0;
};

TEST(Pools, BatchesRunOnThePoolAndServeParallelQueries) {
    ComputeTaskPool compute("compute", 4);
    std::vector<std::atomic<int>> hits(100);
    compute.run_batches(hits.size(), [&](std::size_t i) { ++hits[i]; });
    for (auto& h : hits) EXPECT_EQ(h.load(), 1);

    // Nested use from a pool thread does not deadlock.
    auto nested = compute.spawn_blocking([&] {
        std::atomic<int> n{0};
        compute.run_batches(50, [&](std::size_t) { ++n; });
        return n.load();
    });
    EXPECT_EQ(*nested.wait(), 50);

    platform::ecs::World w;
    for (int i = 0; i < 5000; ++i) w.spawn(Value{i}, Doubled{});
    platform::ecs::SystemState<platform::ecs::Query<const Value&, platform::ecs::Mut<Doubled>>>
        state(w);
    ASSERT_TRUE(
        state.run(w, [&](platform::ecs::Query<const Value&, platform::ecs::Mut<Doubled>> q) {
            q.par_for_each(compute, 256,
                           [](const Value& v, platform::ecs::Mut<Doubled> d) { d->v = v.v * 2; });
        }));
    long long sum = 0;
    platform::ecs::QueryState<const Doubled&> check(w);
    for (const Doubled& d : check.query(w)) sum += d.v;
    EXPECT_EQ(sum, 2LL * 4999 * 5000 / 2);
}

}  // namespace
