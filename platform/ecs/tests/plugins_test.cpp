/*
 * Checks removal tracking, the plugin life cycle and the clocks set up by TimePlugin. Systems and
 * plugins leave their traces in resources (Log, Built, Time, FixedTime), which the tests read back
 * from the world. Plugins are built when added, then polled until ready, then finished, and the
 * tests drive those steps by hand.
 */
#include "platform/ecs/ecs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ecs;

namespace {

struct Log {
    std::vector<std::string> lines;
};
struct Health {
    int value = 10;
};

// ---------------------------------------------------------------- removals
struct InLogin {};
void on_removed(RemovedComponents<InLogin> removed, ResMut<Log> log) {
    for (Entity e : removed.read()) log->lines.push_back(fmt::format("left {}", e));
}

TEST(RemovedComponents, EachRemovalIsSeenOnce) {
    App app;
    app.init_resource<Log>();
    app.add_systems(Update, sys<&on_removed>);
    app.update();  // the reader starts tracking
    Entity a = app.world().spawn(InLogin{});
    // The second component shows that despawning a whole entity counts as removing its InLogin
    // too.
    Entity b = app.world().spawn(InLogin{}, Health{});
    app.world().remove<InLogin>(a);
    app.world().despawn(b);
    app.update();
    // Nothing was removed since the previous pass, so this run must add no lines.
    app.update();
    EXPECT_EQ(app.world().resource<Log>()->lines,
              (std::vector<std::string>{fmt::format("left {}", a), fmt::format("left {}", b)}));
}

// ---------------------------------------------------------------- plugins
struct Built {
    std::vector<std::string> names;
};
// Each N gives a separate type, so the numbered plugins count as different plugins with different
// names.
template <int N>
struct NumberedPlugin : Plugin {
    // init_resource returns the existing resource if there is one, so each build appends to the
    // same list.
    void build(App& app) override { app.world().init_resource<Built>().names.push_back(name()); }
};
struct WaitingPlugin : Plugin {
    int polls = 0;
    void build(App&) override {}
    // The first two polls return false and the third returns true.
    bool ready(App&) override { return ++polls >= 3; }
    void finish(App& app) override {
        app.world().init_resource<Built>().names.push_back("finished");
    }
};
struct Group : PluginGroup {
    PluginGroupBuilder build() override {
        PluginGroupBuilder b("Group");
        b.add(NumberedPlugin<1>{}).add(NumberedPlugin<2>{}).add(NumberedPlugin<3>{});
        return b;
    }
};

TEST(Plugins, DuplicatesAreRefusedAndGroupMembersCanBeDisabled) {
    platform::log::ScopedCapture capture;
    App app;
    app.add_plugins(Group{}.build().disable<NumberedPlugin<2>>());
    // Plugin 1 already came in with the group, so this one is refused with a logged error and
    // never built; the list stays at two names.
    app.add_plugins(NumberedPlugin<1>{});
    auto& built = app.world().resource<Built>()->names;
    ASSERT_EQ(built.size(), 2u);
    EXPECT_NE(built[0].find("NumberedPlugin<1>"), std::string::npos);
    EXPECT_NE(built[1].find("NumberedPlugin<3>"), std::string::npos);
    EXPECT_TRUE(app.is_plugin_added<NumberedPlugin<3>>());
    EXPECT_FALSE(app.is_plugin_added<NumberedPlugin<2>>());
    EXPECT_TRUE(capture.contains(platform::log::Level::Error, log_target, "was already added"));
    // This variant hands the refusal back as an error value naming the plugin.
    auto again = app.try_add_plugin(std::make_unique<NumberedPlugin<3>>());
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().display().find("NumberedPlugin<3>"), std::string::npos);

    EXPECT_EQ(Group{}.build().names(), Group{}.build().names());
}

TEST(Plugins, ReadyIsPolledBeforeFinish) {
    App app;
    app.add_plugins(WaitingPlugin{});
    int polls = 0;
    while (!app.plugins_ready()) ++polls;
    app.finish();
    app.cleanup();
    // The loop counts only the polls that returned false; the third one ends it uncounted.
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(app.world().resource<Built>()->names, std::vector<std::string>{"finished"});
}

// ---------------------------------------------------------------- time
ScheduleLabel Tick20{"Tick20"};

TEST(Time, PassTimeAndFixedSteps) {
    App app;
    app.add_plugins(TimePlugin(Tick20));
    app.update();
    app.update();
    const Time* t = app.world().resource<Time>();
    EXPECT_TRUE(t->last_update.has_value());
    // The first pass only starts the clock and the second may measure nothing at a coarse clock,
    // so zero is accepted.
    EXPECT_GE(t->elapsed.count(), 0);
    app.world().run_schedule(Tick20);
    app.world().run_schedule(Tick20);
    EXPECT_EQ(app.world().resource<FixedTime>()->steps, 2u);
    // Each run of Tick20 adds the default step of 50 ms whatever the real time, so two runs give
    // 100 ms.
    EXPECT_EQ(app.world().resource<FixedTime>()->elapsed, std::chrono::milliseconds(100));

    Time manual;
    auto t0 = Time::Clock::now();
    manual.advance_to(t0);
    // The real delta keeps the full 2 s, while the virtual one is cut to the 250 ms limit.
    manual.advance_to(t0 + std::chrono::seconds(2));  // a stall
    EXPECT_EQ(manual.real_delta, std::chrono::seconds(2));
    EXPECT_EQ(manual.delta, std::chrono::milliseconds(250));
}

}  // namespace
