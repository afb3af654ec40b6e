/*
 * Checks task handles from the side of their owner: an ECS system polls one each frame without
 * blocking, a result can be taken once, and an exception in a coroutine comes back as an error
 * value. A promise holds the pool task back, so the test decides in which frame it finishes.
 */
#include "platform/ecs/ecs.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/runtime.hpp"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

using namespace platform::rt;
using namespace std::chrono_literals;

namespace {

// ---------------------------------------------------------------- tasks from systems
struct AuthTask {
    Task<int> task;
};
struct Outcome {
    int polls = 0;
    std::optional<int> value;
};

// Looks at each pending task once per run and never waits. A finished task gives its value to the
// resource, and its component is then removed through Commands, so later runs no longer find it.
void poll_auth(platform::ecs::Query<platform::ecs::Entity, platform::ecs::Mut<AuthTask>> tasks,
               platform::ecs::ResMut<Outcome> out, platform::ecs::Commands cmds) {
    for (auto [e, t] : tasks) {
        // Counted before the readiness check, so the test can tell a system that found nothing
        // ready from one that had no task to look at.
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
    const auto e = app.world().spawn(AuthTask{io.spawn_blocking([gate] {
        gate.wait();
        return 42;
    })});
    // The gate is still shut, so three updates give three polls and no value.
    for (int i = 0; i < 3; ++i) app.update();
    EXPECT_EQ(app.world().resource<Outcome>()->polls, 3);
    EXPECT_FALSE(app.world().resource<Outcome>()->value);
    const Task<int>& task = app.world().get<AuthTask>(e)->task;
    EXPECT_FALSE(task.wait_for(20ms));
    go.set_value();
    // Waiting leaves the result for the system's poll.
    ASSERT_TRUE(task.wait_for(10s));
    app.update();
    EXPECT_EQ(app.world().resource<Outcome>()->value, 42);
    int polls = app.world().resource<Outcome>()->polls;
    app.update();  // the component is gone with its handle
    EXPECT_EQ(app.world().resource<Outcome>()->polls, polls);
}

TEST(Tasks, ResultIsHandedOutOnceAndFailuresAreValues) {
    Runtime rt;
    auto t = rt.spawn([]() -> awaitable<std::string> { co_return "done"; }());
    // Spawning alone does not run the coroutine to its end; the runtime has to be driven by the
    // next line first.
    EXPECT_FALSE(t.poll());
    rt.poll();
    auto r = t.poll();
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(**r, "done");
    EXPECT_FALSE(t.poll());

    auto bad = rt.block_on([]() -> awaitable<int> {
        throw std::runtime_error("boom");
        // Never reached, but it makes the lambda a coroutine. Without it the throw would leave the
        // call itself, before block_on had anything to run.
        co_return 1;
    }());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, TaskError::Kind::Failed);
    EXPECT_NE(bad.error().display().find("boom"), std::string::npos);
}

}  // namespace
