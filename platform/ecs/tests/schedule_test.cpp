/*
 * Checks how a schedule turns systems and their constraints into a run order, and what it reports
 * when it cannot or when the order is left open. Numbered step systems write to RunLog, and
 * run_once clears that log, runs one schedule and returns the result. Constraints may name systems
 * or sets that are added later or not at all, since the order is worked out for the schedule as a
 * whole. The last tests cover cycles, run conditions and conflicting access between unordered
 * systems.
 */
#include "platform/ecs/ecs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ecs;

namespace {

// Every system appends its name, so a test reads the run order off the log.
struct RunLog {
    std::vector<std::string> order;
};
// Every N is a separate function and so a separate system that constraints can refer to.
template <int N>
void step(ResMut<RunLog> log) {
    log->order.push_back("s" + std::to_string(N));
}

enum class Phase { Early, Late };
std::string_view system_set_name(Phase p) {
    return p == Phase::Early ? "Early" : "Late";
}
struct PhysicsSystems {};

// Runs just the given schedule instead of a full app pass. The log is cleared first so that a
// repeated call returns only its own run, and the result is a copy that later runs do not change.
std::vector<std::string> run_once(App& app, ScheduleLabel label = Update) {
    app.world().init_resource<RunLog>();
    app.world().resource_mut<RunLog>()->order.clear();
    app.world().run_schedule(label);
    return app.world().resource<RunLog>()->order;
}

using V = std::vector<std::string>;

TEST(Schedule, InsertionOrderChainsAndConstraints) {
    struct Case {
        const char* what;
        std::function<void(App&)> build;
        V expected;
    };
    std::vector<Case> cases = {
        {"insertion order",
         [](App& a) {
             a.add_systems(Update, systems(sys<&step<1>>, sys<&step<2>>, sys<&step<3>>));
         },
         V{"s1", "s2", "s3"}},
        {"before a later system",
         [](App& a) {
             // step 1 has to wait for step 3, so step 2 is the earliest ready system and goes
             // first, followed by 3 and then 1.
             a.add_systems(Update, systems(sys<&step<1>>, sys<&step<2>>,
                                           sys<&step<3>>.before(sys<&step<1>>)));
         },
         V{"s2", "s3", "s1"}},  // among ready systems the earliest added goes first
        {"after, across two add_systems calls",
         [](App& a) {
             // step 2 is not in the schedule yet when this constraint names it; the constraint
             // still holds once it is added.
             a.add_systems(Update, sys<&step<1>>.after(sys<&step<2>>));
             a.add_systems(Update, sys<&step<2>>);
         },
         V{"s2", "s1"}},
        {"chain of groups: a group counts as one element",
         [](App& a) {
             // Steps 3 and 1 have no order between themselves and keep insertion order, but step 2
             // waits for both. Step 5 was added last, so it runs after them and just before step
             // 2, which it must precede.
             a.add_systems(Update, chain(systems(sys<&step<3>>, sys<&step<1>>), sys<&step<2>>,
                                         sys<&step<4>>));
             a.add_systems(Update, sys<&step<5>>.before(sys<&step<2>>));
         },
         V{"s3", "s1", "s5", "s2", "s4"}},
        {"a constraint on a chain applies to all of it",
         [](App& a) {
             a.add_systems(Update, sys<&step<9>>);
             // Both members wait for step 9. Step 3 is ready from the start too, but step 9 was
             // added earlier and wins.
             a.add_systems(Update, chain(sys<&step<1>>, sys<&step<2>>).after(sys<&step<9>>));
             a.add_systems(Update, sys<&step<3>>.before(sys<&step<1>>));
         },
         V{"s9", "s3", "s1", "s2"}},
        {"ordering against sets",
         [](App& a) {
             // The set has no members at this point; steps 2 and 3 join it in the next call and
             // still run before step 1.
             a.add_systems(Update, sys<&step<1>>.after(PhysicsSystems{}));
             a.add_systems(Update, systems(sys<&step<2>>, sys<&step<3>>).in_set(PhysicsSystems{}));
             a.add_systems(Update, sys<&step<4>>.in_set(Phase::Late));
             a.add_systems(Update, sys<&step<5>>.before(Phase::Late).after(sys<&step<1>>));
         },
         V{"s2", "s3", "s1", "s5", "s4"}},
        {"an absent system or set orders nothing",
         [](App& a) {
             // step 8 is never added and no system is in Early, so both constraints are without
             // effect and insertion order remains.
             a.add_systems(Update, systems(sys<&step<1>>.after(sys<&step<8>>).before(Phase::Early),
                                           sys<&step<2>>));
         },
         V{"s1", "s2"}},
    };
    for (auto& c : cases) {
        App app;
        c.build(app);
        EXPECT_EQ(run_once(app), c.expected) << c.what;
        // The second run on the same app checks that the order stays the same once it has been
        // worked out.
        EXPECT_EQ(run_once(app), c.expected) << c.what << " (second run)";
    }
}

TEST(Schedule, SameFunctionInTwoSchedulesIsTwoInstances) {
    App app;
    app.add_systems(Update, chain(sys<&step<1>>, sys<&step<2>>));
    app.add_systems(PostUpdate, sys<&step<1>>);
    // The steps take RunLog as a parameter, so it has to exist before the first pass.
    app.world().init_resource<RunLog>();
    app.update();
    EXPECT_EQ(app.world().resource<RunLog>()->order, (V{"s1", "s2", "s1"}));
    EXPECT_EQ(app.schedule(Update).system_names(),
              (V{std::string(value_name<&step<1>>()), std::string(value_name<&step<2>>())}));
}

TEST(Schedule, CycleIsReportedWithTheSystemsNames) {
    App app;
    app.add_systems(Update, sys<&step<0>>);
    app.add_systems(Update, chain(sys<&step<1>>, sys<&step<2>>, sys<&step<3>>));
    // This closes the loop 1, 2, 3, 4 and back to 1. step 0 stands outside it and must not appear
    // in the error.
    app.add_systems(Update, sys<&step<4>>.after(sys<&step<3>>).before(sys<&step<1>>));
    auto built = app.schedule(Update).initialize(app.world());
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().kind, ScheduleError::Kind::Cycle);
    EXPECT_EQ(built.error().cycle.size(), 4u);
    auto text = built.error().display();
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(text.find(fmt::format("step<{}>", i)), std::string::npos) << text;
    EXPECT_EQ(text.find("step<0>"), std::string::npos) << text;

    platform::log::ScopedCapture capture;
    // Nothing runs when no order exists, not even step 0, which has no part in the cycle.
    EXPECT_TRUE(run_once(app).empty());
    EXPECT_TRUE(capture.contains(platform::log::Level::Error, log_target, "ordering cycle"));
}

struct Gate {
    bool open = false;
};
// A condition takes its parameters from the world just as a system does.
bool gate_open(Res<Gate> g) {
    return g->open;
}

TEST(Schedule, RunConditionsGateSystems) {
    App app;
    app.init_resource<Gate>();
    // The condition on the group gates both members.
    app.add_systems(Update, systems(sys<&step<1>>, sys<&step<2>>).run_if(sys<&gate_open>));
    app.add_systems(Update, sys<&step<3>>.run_if([](Res<Gate> g) { return !g->open; }));
    EXPECT_EQ(run_once(app), V{"s3"});
    // The gate changes between two runs of the same schedule, so this shows that conditions are
    // evaluated again on each run.
    app.world().resource_mut<Gate>()->open = true;
    EXPECT_EQ(run_once(app), (V{"s1", "s2"}));
}

struct A {};
struct B {};
// The bodies are empty because only the parameter types count here: they declare which component
// is read or written.
void write_a(Query<Mut<A>>) {}
void read_a(Query<const A&>) {}
void read_a_too(Query<const A&>) {}
void write_b(Query<Mut<B>>) {}

TEST(Schedule, AmbiguitiesAreReportedUnlessOrderedOrExcused) {
    platform::log::ScopedCapture capture;
    App app;
    // Has to be set before initialize, which is what produces the report.
    app.schedule(Update).settings().ambiguity_detection = ScheduleBuildSettings::Report::Warn;
    app.add_systems(Update, systems(sys<&write_a>.in_set(PhysicsSystems{}), sys<&read_a>,
                                    sys<&read_a_too>.after(sys<&write_a>),
                                    sys<&write_b>.ambiguous_with(sys<&write_a>)));
    ASSERT_TRUE(app.schedule(Update).initialize(app.world()));
    const auto& report = app.schedule(Update).ambiguities();
    // Only write_a and read_a clash without an order between them. read_a_too is ordered after
    // write_a, two readers do not conflict with each other, and write_b is excused.
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("write_a (in PhysicsSystems) and read_a conflict on"),
              std::string::npos)
        << report[0];
    EXPECT_TRUE(capture.contains(platform::log::Level::Warn, log_target, "write_a"));
}

}  // namespace
