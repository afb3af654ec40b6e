// How a plugin, its systems and its schedule are written. Copy this shape.
//
// A plugin owns a small piece of behaviour: its components, resources,
// message types, systems and observers. Its build step registers them with
// the application; nothing else in the plugin runs at start-up.

#include "platform/ecs/ecs.hpp"

#include <gtest/gtest.h>

namespace counter {

using namespace platform::ecs;

// ---- data: components are plain movable structs; markers have no fields.
struct Count {
    int value = 0;
};
struct Frozen {};

// A resource: one value per store.
struct Totals {
    int sum = 0;
};

// A message type (buffered, read by systems) and an event (triggered, run by
// observers). Both are plain structs; their names end in Event.
struct CountedEvent {
    Entity entity;
    int value;
};
struct ResetEvent {};

// A system set other plugins may order against.
struct CounterSystems {};

// A custom schedule, run by whoever drives the store (the network loop runs
// its game tick this way).
inline constexpr ScheduleLabel GameTick{"GameTick"};

// ---- systems: plain functions; the parameters say what they touch.

// Increments every counter that is not frozen. Mut<T> marks the component
// changed when it is written through -> or *.
void tick_counters(Query<Entity, Mut<Count>, Without<Frozen>> counters,
                   MessageWriter<CountedEvent> counted) {
    for (auto [entity, count] : counters) {
        count->value += 1;
        counted.write(CountedEvent{entity, count.get().value});
    }
}

// Reads the messages written since its last run; each reader has its own cursor.
void sum_counted(MessageReader<CountedEvent> counted, ResMut<Totals> totals) {
    for (const CountedEvent& e : counted.read()) totals->sum += e.value;
}

// Change detection: visits only counters written since this system last ran.
// Structural changes go through Commands and are applied after the system.
void freeze_at_three(Query<Entity, const Count&, Changed<Count>> changed, Commands commands) {
    for (auto [entity, count] : changed)
        if (count.value >= 3) commands.entity(entity).insert(Frozen{});
}

// An observer: its first parameter is the triggering event; the rest are
// ordinary system parameters. Its commands are applied right after it.
void reset_all(On<ResetEvent>, Query<Mut<Count>> counters, Query<Entity, With<Frozen>> frozen,
               ResMut<Totals> totals, Commands commands) {
    for (Mut<Count> count : counters) count->value = 0;
    for (Entity entity : frozen) commands.entity(entity).remove<Frozen>();
    totals->sum = 0;
}

// ---- the plugin
class CounterPlugin final : public Plugin {
public:
    void build(App& app) override {
        app.init_resource<Totals>();
        app.add_message<CountedEvent>();  // harmless if another plugin did it first
        app.add_observer(sys<&reset_all>);
        // A chain runs in the listed order; the commands of one system are
        // applied before the next one starts.
        app.add_systems(GameTick,
                        chain(sys<&tick_counters>, sys<&freeze_at_three>).in_set(CounterSystems{}));
        app.add_systems(Update, sys<&sum_counted>);
    }
};

}  // namespace counter

namespace {

using namespace platform::ecs;

TEST(CounterPluginExample, RunsLikeTheNetworkLoop) {
    App app;
    app.add_plugins(counter::CounterPlugin{});
    Entity a = app.world().spawn(counter::Count{});
    Entity b = app.world().spawn(counter::Count{10}, counter::Frozen{});

    // The network loop: Update on every pass, the game tick on every third.
    for (int pass = 0; pass < 9; ++pass) {
        app.world().run_schedule(Main);
        if (pass % 3 == 0) app.world().run_schedule(counter::GameTick);
        app.world().clear_trackers();
    }
    EXPECT_EQ(app.world().get<counter::Count>(a)->value, 3);
    EXPECT_TRUE(app.world().has<counter::Frozen>(a));
    EXPECT_EQ(app.world().get<counter::Count>(b)->value, 10);
    app.update();  // the last tick's messages are summed on the next pass
    EXPECT_EQ(app.world().resource<counter::Totals>()->sum, 1 + 2 + 3);

    // Triggered events run their observers at once from outside a system.
    app.world().trigger(counter::ResetEvent{});
    EXPECT_EQ(app.world().get<counter::Count>(b)->value, 0);
    EXPECT_FALSE(app.world().has<counter::Frozen>(a));
    EXPECT_EQ(app.world().resource<counter::Totals>()->sum, 0);
}

}  // namespace
