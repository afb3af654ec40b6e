/*
 * Checks what systems get from their parameters: change detection, commands, locals, exclusive
 * world access and resources that may be missing. The change detection test steers its systems
 * through the Plan resource and reads their findings from Log after each pass. Commands are queued
 * while a system runs and take effect in order afterwards, which the assertions on the log and the
 * world confirm. SystemState does the same for a parameter list that is run by hand outside a
 * schedule.
 */
#include "platform/ecs/ecs.hpp"

#include "platform/ecs/tests/components.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ecs;
using namespace ecs_fixtures;

namespace {

struct Log {
    std::vector<std::string> lines;
};
struct Plan {
    bool write = false;
    bool peek = false;
};

void write_pos(Query<Mut<Pos>> q, Res<Plan> plan) {
    for (auto p : q) {
        // Reaching the value through the arrow of Mut marks the component as changed; merely
        // looping over it does not.
        if (plan->write) p->x += 1;
        if (plan->peek) (void)p.get();  // reading through write access marks nothing
    }
}
void read_pos(Query<const Pos&> q, ResMut<Log> log) {
    for (const Pos& p : q) (void)p;
    (void)log;
}
// A freshly added component also counts as changed, so a new entity appears in both loops.
void watch(Query<const Pos&, Added<Pos>> added, Query<const Pos&, Changed<Pos>> changed,
           ResMut<Log> log) {
    for (const Pos& p : added) log->lines.push_back(fmt::format("added {}", p.x));
    for (const Pos& p : changed) log->lines.push_back(fmt::format("changed {}", p.x));
}

TEST(ChangeDetection, AddedChangedAndUntouchedAcrossPasses) {
    App app;
    app.init_resource<Log>().init_resource<Plan>();
    // The chain puts watch last, so a write by write_pos is reported in the same pass.
    app.add_systems(Update, chain(sys<&write_pos>, sys<&read_pos>, sys<&watch>));
    auto& log = app.world().resource_mut<Log>()->lines;
    // Sets both flags, empties the log and runs one pass. The lines are returned by value, so
    // clearing the log for the next pass leaves earlier results alone.
    auto pass = [&](bool write, bool peek) {
        *app.world().resource_mut<Plan>() = Plan{write, peek};
        log.clear();
        app.update();
        return log;
    };

    app.world().spawn(Pos{1});
    EXPECT_EQ(pass(false, false), (std::vector<std::string>{"added 1", "changed 1"}));
    EXPECT_EQ(pass(false, false), std::vector<std::string>{});
    EXPECT_EQ(pass(false, true), std::vector<std::string>{});
    // The value goes from 1 to 2 and is reported once; the pass after it is silent again.
    EXPECT_EQ(pass(true, false), (std::vector<std::string>{"changed 2"}));
    EXPECT_EQ(pass(false, false), std::vector<std::string>{});

    // A write made outside any system is seen by the next run.
    Entity e = app.world().spawn(Pos{10});
    (void)pass(false, false);
    app.world().get_mut<Pos>(e)->write().x = 11;
    EXPECT_EQ(pass(false, false), (std::vector<std::string>{"changed 11"}));
}

TEST(ChangeDetection, SetIfNeqWritesOnlyOnDifference) {
    World w;
    Entity e = w.spawn(Pos{1});
    auto before = w.component_ticks<Pos>(e)->changed;
    // Without a newer tick, a write would store the same number as before and the comparisons
    // below could not tell it from no write.
    w.increment_change_tick();
    EXPECT_FALSE(w.get_mut<Pos>(e)->set_if_neq(Pos{1}));
    EXPECT_EQ(w.component_ticks<Pos>(e)->changed, before);
    EXPECT_TRUE(w.get_mut<Pos>(e)->set_if_neq(Pos{2}));
    EXPECT_GT(w.component_ticks<Pos>(e)->changed, before);
}

// Commands: applied in order after the system, with a warning for gone entities.
void queue_commands(Commands cmds, Query<Entity, With<Marker>> marked, ResMut<Log> log) {
    for (Entity e : marked) {
        cmds.entity(e).despawn();
        cmds.entity(e).insert(Pos{1});  // the entity is gone by then
    }
    // The id is known at once, while the entity and its Name only exist once the commands are
    // applied.
    Entity fresh = cmds.spawn(Name{"fresh"}).id();
    log->lines.push_back(fmt::format("reserved {}", fresh));
    // Queued between the spawn and the removal of Name below. Were it queued after that removal,
    // the lookup would return null and the dereference would fail.
    cmds.queue([fresh](World& w) {
        w.resource_mut<Log>()->lines.push_back(
            fmt::format("sees {} {}", w.get<Name>(fresh)->value, fresh));
    });
    cmds.entity(fresh).insert(Pos{3}).remove<Name>();
}

TEST(Commands, AppliedInOrderAndGoneEntitiesAreSkipped) {
    platform::log::ScopedCapture capture;
    App app;
    app.init_resource<Log>();
    app.add_systems(Update, sys<&queue_commands>);
    Entity marked = app.world().spawn(Marker{});
    app.update();
    const auto& lines = app.world().resource<Log>()->lines;
    ASSERT_EQ(lines.size(), 2u);
    // substr(9) drops "reserved ", which is nine characters long, and leaves the id; both lines
    // must name the same entity.
    EXPECT_EQ(lines[1], "sees fresh " + lines[0].substr(9));
    EXPECT_FALSE(app.world().contains(marked));
    EXPECT_TRUE(
        capture.contains(platform::log::Level::Warn, commands_log_target,
                         fmt::format("Could not insert components into entity {}", marked)));
    QueryState<const Pos&, Without<Name>> q(app.world());
    // Only the fresh entity matches: it gained Pos and lost Name, while the insert on the
    // despawned one was dropped.
    EXPECT_EQ(q.query(app.world()).count(), 1u);
}

// A per-system local value and an exclusive system.
void count_runs(Local<int> runs, ResMut<Counter> c) {
    c->value = ++*runs;
}
// Taking the World itself lets the system change it directly instead of through commands.
void exclusive(World& w) {
    w.spawn(Marker{});
}

TEST(Systems, LocalsAreKeptPerInstanceAndExclusiveSystemsGetTheWorld) {
    App app;
    app.init_resource<Counter>();
    app.add_systems(Update, systems(sys<&count_runs>, sys<&exclusive>));
    app.add_systems(PostUpdate, sys<&count_runs>);  // its own Local
    app.update();
    app.update();
    // Both instances count to 2 over two passes. A Local shared between them would have reached 4.
    EXPECT_EQ(app.world().resource<Counter>()->value, 2);
    QueryState<With<Marker>> q(app.world());
    EXPECT_EQ(q.query(app.world()).count(), 2u);
}

TEST(Systems, MissingResourceSkipsTheSystemWithOneError) {
    platform::log::ScopedCapture capture;
    App app;
    app.add_systems(Update, sys<&count_runs>);
    app.update();
    app.update();
    int errors = 0;
    for (auto& r : capture.records())
        if (r.level == platform::log::Level::Error &&
            r.message.find("count_runs is skipped") != std::string::npos)
            ++errors;
    // Two passes skip the system, yet the error is logged only the first time.
    EXPECT_EQ(errors, 1);
    app.init_resource<Counter>();
    app.update();
    // The skipped passes did not run the body, so the Local still starts from 0.
    EXPECT_EQ(app.world().resource<Counter>()->value, 1);
}

// The packet-handler frame: a prepared parameter list run on demand.
TEST(SystemState, RunsOnDemandAndSeesNewArchetypes) {
    World w;
    w.init_resource<Log>();
    SystemState<Query<Mut<Pos>>, Commands> state(w, "handler");
    Entity e = w.spawn(Vel{});
    // The first run finds no Pos on the entity and queues one with 100; the second finds it and
    // adds 1.
    auto handler = [&](Query<Mut<Pos>> q, Commands cmds) {
        if (auto p = q.get(e))
            (*p)->x += 1;
        else
            cmds.entity(e).insert(Pos{100});
    };
    Tick before = w.change_tick();
    ASSERT_TRUE(state.run(w, handler));
    // Each run moves the world's tick on by one and remembers the tick it started from.
    EXPECT_EQ(w.change_tick(), before + 1);
    EXPECT_EQ(state.last_run(), before);
    EXPECT_EQ(w.get<Pos>(e)->x, 100);    // commands applied at the end of the run
    ASSERT_TRUE(state.run(w, handler));  // the archetype made by the insert matches now
    EXPECT_EQ(w.get<Pos>(e)->x, 101);

    World other;
    // The state belongs to the world it was made with, and running it on another returns an error
    // instead of calling the handler.
    auto wrong = state.run(other, handler);
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().display().find("another store"), std::string::npos);
}

}  // namespace
