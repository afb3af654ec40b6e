/*
 * Checks two ways for systems to notify each other: queued messages, which a reader pulls when it
 * runs, and observers, which are called when a trigger is applied. Both kinds append text to a
 * shared Log resource, and comparing that list shows the order in which the work was done. The
 * message tests step the app pass by pass, because a message's lifetime is counted in passes. The
 * first observer test goes through commands, so it also pins down when queued work lands.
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
struct Ping {
    int n;
};

// ---------------------------------------------------------------- messages
void send_pings(MessageWriter<Ping> out, Local<int> next) {
    // The Local starts at 0 and keeps its value between runs, so the pre-increment writes 1 in the
    // first pass, 2 in the second and so on.
    out.write(Ping{++*next});
}
void reader_a(MessageReader<Ping> in, ResMut<Log> log) {
    for (const Ping& p : in.read()) log->lines.push_back(fmt::format("a{}", p.n));
}
void reader_b(MessageReader<Ping> in, ResMut<Log> log) {
    for (const Ping& p : in.read()) log->lines.push_back(fmt::format("b{}", p.n));
}
// Takes one message per run, leaving the rest unread.
void reader_one(MessageReader<Ping> in, ResMut<Log> log) {
    // The pointer is null when nothing is unread, and such a run logs nothing.
    if (const Ping* p = in.next()) log->lines.push_back(fmt::format("one{}", p->n));
}

TEST(Messages, EveryReaderSeesEveryMessageOnce) {
    App app;
    app.init_resource<Log>().add_message<Ping>();
    // reader_a runs before the writer: it sees each message in the next pass.
    app.add_systems(Update, chain(sys<&reader_a>, sys<&send_pings>, sys<&reader_b>));
    app.add_systems(PostUpdate, sys<&reader_one>);
    // Pass 1 logs b1 and one1, as reader_a ran before anything was written. Pass 2 logs a1, b2,
    // one2 and pass 3 logs a2, b3, one3. Ping 3 would reach reader_a only in a fourth pass.
    for (int i = 0; i < 3; ++i) app.update();
    EXPECT_EQ(app.world().resource<Log>()->lines,
              (std::vector<std::string>{"b1", "one1", "a1", "b2", "one2", "a2", "b3", "one3"}));
}

TEST(Messages, LiveTwoPassesAndRegisteringTwiceKeepsTheQueue) {
    App app;
    app.add_message<Ping>();
    // An unchanged count after the second add_message shows that the repeat registered no further
    // update for the type.
    std::size_t updates = app.world().message_update_count();
    app.world().write_message(Ping{1});
    app.add_message<Ping>();  // another plugin registers it again
    EXPECT_EQ(app.world().message_update_count(), updates);
    EXPECT_EQ(app.world().resource<Messages<Ping>>()->size(), 1u);
    app.update();
    EXPECT_EQ(app.world().resource<Messages<Ping>>()->size(), 1u);  // the pass after it was written
    app.update();
    EXPECT_EQ(app.world().resource<Messages<Ping>>()->size(), 0u);

    // A reader that skipped passes resumes with the oldest message still kept.
    struct Gate {
        bool open = false;
    };
    app.init_resource<Log>().init_resource<Gate>();
    // Only the reader is gated; the writer goes on filling the queue while the gate is closed.
    app.add_systems(Update, chain(sys<&send_pings>,
                                  sys<&reader_a>.run_if([](Res<Gate> g) { return g->open; })));
    // Pings 1 to 4 are written unread, and the fifth pass adds ping 5 before the reader runs. Only
    // the last two passes are kept by then, so the reader gets 4 and 5 and never sees 1 to 3.
    for (int i = 0; i < 4; ++i) app.update();
    app.world().resource_mut<Gate>()->open = true;
    app.update();
    EXPECT_EQ(app.world().resource<Log>()->lines, (std::vector<std::string>{"a4", "a5"}));
}

TEST(Messages, WritingAnUnregisteredTypeWarns) {
    platform::log::ScopedCapture capture;
    World w;
    EXPECT_FALSE(w.write_message(Ping{1}));
    EXPECT_TRUE(capture.contains(platform::log::Level::Warn, log_target, "is not registered"));
}

// ---------------------------------------------------------------- observers
struct Hit {
    int damage;
};
struct Health {
    int value = 10;
};
struct Dead {};

void on_hit_any(On<Hit> hit, ResMut<Log> log) {
    log->lines.push_back(
        fmt::format("any {} {}", hit->damage, hit.target() ? "targeted" : "global"));
}
// Applies the damage and queues a further command.
void on_hit_apply(On<Hit> hit, Query<Mut<Health>> q, Commands cmds, ResMut<Log> log) {
    // A global trigger has no target, so this check must come before the dereferences below.
    if (!hit.target()) return;
    auto h = q.get(*hit.target());
    // The lookup comes back empty when the target does not match the query, for example when it
    // has no Health.
    if (!h) return;
    (*h)->value -= hit->damage;
    log->lines.push_back(fmt::format("apply -> {}", (*h)->value));
    // The insert is queued rather than done here, because a new component cannot be added while
    // the query item is in use.
    if ((*h)->value <= 0) cmds.entity(*hit.target()).insert(Dead{});
}
void attack(Commands cmds, Query<Entity, With<Health>, Without<Dead>> targets, ResMut<Log> log) {
    for (Entity e : targets) {
        cmds.trigger_for(e, Hit{6});
        // Queued behind the trigger, so its line lands after everything the observers log for that
        // trigger.
        cmds.queue([](World& w) { w.resource_mut<Log>()->lines.push_back("after trigger"); });
    }
    // Written directly while the system runs, so it precedes every line that comes from the
    // commands queued above.
    log->lines.push_back("attack queued");
}
void watch_dead(Query<Entity, Added<Dead>>, Commands cmds, Query<Entity, Added<Dead>> added) {
    // In the pass where Dead is inserted this already finds the entity: the chain puts it after
    // attack, whose commands have been applied by then.
    for (Entity e : added)
        cmds.queue(
            [e](World& w) { w.resource_mut<Log>()->lines.push_back(fmt::format("dead {}", e)); });
}

TEST(Observers, RunWhenTheTriggerIsAppliedAndTheirCommandsFollowAtOnce) {
    App app;
    app.init_resource<Log>();
    app.add_observer(sys<&on_hit_any>);
    app.add_observer(sys<&on_hit_apply>);
    EXPECT_EQ(app.world().observer_count<Hit>(), 2u);
    Entity target = app.world().spawn(Health{10});
    // Health goes 10, 4, -2. The second hit inserts Dead, so Without<Dead> leaves attack no target
    // in the third pass and only "attack queued" is logged.
    app.add_systems(Update, chain(sys<&attack>, sys<&watch_dead>));
    app.update();
    app.update();
    app.update();
    EXPECT_EQ(app.world().resource<Log>()->lines,
              (std::vector<std::string>{
                  "attack queued", "any 6 targeted", "apply -> 4", "after trigger",  //
                  "attack queued", "any 6 targeted", "apply -> -2", "after trigger",
                  fmt::format("dead {}", target), "attack queued"}));
}

TEST(Observers, WatchingOneEntityAndLeavingWithIt) {
    World w;
    w.init_resource<Log>();
    Entity a = w.spawn(Health{});
    Entity b = w.spawn(Health{});
    Entity obs = w.observe(a, named("watch_a", [](On<Hit> hit, ResMut<Log> log) {
                               log->lines.push_back(fmt::format("a saw {}", hit->damage));
                           }));
    EXPECT_TRUE(w.get<ObserverInfo>(obs));
    EXPECT_EQ(w.get<ObserverInfo>(obs)->system_name, "watch_a");
    w.trigger_for(b, Hit{1});
    // Neither a trigger for another entity nor one without a target reaches an observer bound to
    // a.
    w.trigger(Hit{2});
    w.trigger_for(a, Hit{3});
    EXPECT_EQ(w.resource<Log>()->lines, (std::vector<std::string>{"a saw 3"}));
    // The observer is an entity of its own, and it is removed along with the entity it watches.
    w.despawn(a);
    EXPECT_FALSE(w.contains(obs));
    EXPECT_EQ(w.observer_count<Hit>(), 0u);
}

}  // namespace
