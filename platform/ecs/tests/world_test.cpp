#include "platform/ecs/ecs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ecs;

namespace {

struct Pos {
    double x = 0;
    bool operator==(const Pos&) const = default;
};
struct Vel {
    double x = 0;
};
struct Name {
    std::string value;
};
struct Marker {};
struct Counter {
    int value = 0;
};

struct Body {
    Pos pos;
    Vel vel;
    auto into_components() && { return std::tuple{pos, vel}; }
};

TEST(World, EntitiesAreGenerational) {
    World w;
    Entity a = w.spawn(Pos{1});
    ASSERT_TRUE(w.despawn(a));
    Entity b = w.spawn(Pos{2});
    EXPECT_EQ(a.index, b.index);
    EXPECT_NE(a, b);
    EXPECT_FALSE(w.contains(a));
    EXPECT_EQ(w.get<Pos>(a), nullptr);
    EXPECT_FALSE(w.despawn(a));
    EXPECT_EQ(w.get<Pos>(b)->x, 2);
    EXPECT_EQ(fmt::format("{}", b), fmt::format("{}v1", b.index));
}

TEST(World, InsertRemoveAndBundlesKeepValues) {
    World w;
    Entity e = w.spawn(Body{Pos{1}, Vel{2}}, Name{"long enough to live on the heap, not inline"});
    Entity other = w.spawn(Body{Pos{10}, Vel{20}}, Name{"other"});
    EXPECT_EQ(w.get<Vel>(e)->x, 2);

    w.insert(e, Marker{});
    w.insert(e, Pos{5});  // replaces
    EXPECT_EQ(w.get<Pos>(e)->x, 5);
    EXPECT_TRUE(w.has<Marker>(e));
    EXPECT_EQ(w.get<Name>(e)->value, "long enough to live on the heap, not inline");

    w.remove<Body>(e);
    EXPECT_FALSE(w.has<Pos>(e));
    EXPECT_FALSE(w.has<Vel>(e));
    EXPECT_TRUE(w.has<Marker>(e));
    EXPECT_EQ(w.take<Name>(e)->value, "long enough to live on the heap, not inline");
    EXPECT_FALSE(w.has<Name>(e));

    // Moving rows around must not disturb the other entity.
    EXPECT_EQ(w.get<Pos>(other)->x, 10);
    EXPECT_EQ(w.get<Name>(other)->value, "other");
    EXPECT_FALSE(w.insert(Entity{999, 0}, Pos{}));
}

TEST(World, ResourcesInsertInitRemove) {
    World w;
    EXPECT_FALSE(w.contains_resource<Counter>());
    w.insert_resource(Counter{3});
    EXPECT_EQ(w.init_resource<Counter>().value, 3);  // kept
    w.resource_mut<Counter>()->value = 4;
    EXPECT_EQ(w.resource<Counter>()->value, 4);
    EXPECT_EQ(w.remove_resource<Counter>()->value, 4);
    EXPECT_EQ(w.resource<Counter>(), nullptr);
}

TEST(Query, FiltersSelectTheRightEntities) {
    World w;
    Entity a = w.spawn(Pos{1}, Vel{1});
    Entity b = w.spawn(Pos{2}, Marker{});
    Entity c = w.spawn(Pos{3}, Vel{3}, Marker{});
    Entity d = w.spawn(Vel{4});

    auto collect = [&](auto& state) {
        std::vector<Entity> out;
        for (auto e : state.query(w)) out.push_back(std::get<0>(std::tuple{e}));
        return out;
    };
    QueryState<Entity, With<Pos>, Without<Marker>> plain(w);
    EXPECT_EQ(collect(plain), (std::vector<Entity>{a}));
    QueryState<Entity, Or<With<Marker>, With<Vel>>> either(w);
    auto got = collect(either);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<Entity>{a, b, c, d}));

    QueryState<Entity, const Pos&, Opt<const Vel&>, Has<Marker>> opt(w);
    double sum = 0;
    int with_vel = 0, marked = 0;
    opt.query(w).for_each([&](Entity, const Pos& p, const Vel* v, bool m) {
        sum += p.x;
        with_vel += v != nullptr;
        marked += m;
    });
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(with_vel, 2);
    EXPECT_EQ(marked, 2);

    auto q = opt.query(w);
    EXPECT_FALSE(q.get(d));  // no Pos
    auto item = q.get(c);
    ASSERT_TRUE(item);
    EXPECT_EQ(std::get<1>(*item).x, 3);
    EXPECT_FALSE(q.single());  // three matches

    // An archetype created after the state was made is picked up.
    Entity e = w.spawn(Pos{7}, Name{"late"});
    EXPECT_TRUE(opt.query(w).get(e));
}

// Change detection as systems see it, across passes.
struct Log {
    std::vector<std::string> lines;
};
struct Plan {
    bool write = false;
    bool peek = false;
};

void write_pos(Query<Mut<Pos>> q, Res<Plan> plan) {
    for (auto p : q) {
        if (plan->write) p->x += 1;
        if (plan->peek) (void)p.get();  // reading through write access marks nothing
    }
}
void read_pos(Query<const Pos&> q, ResMut<Log> log) {
    for (const Pos& p : q) (void)p;
    (void)log;
}
void watch(Query<const Pos&, Added<Pos>> added, Query<const Pos&, Changed<Pos>> changed,
           ResMut<Log> log) {
    for (const Pos& p : added) log->lines.push_back(fmt::format("added {}", p.x));
    for (const Pos& p : changed) log->lines.push_back(fmt::format("changed {}", p.x));
}

TEST(ChangeDetection, AddedChangedAndUntouchedAcrossPasses) {
    App app;
    app.init_resource<Log>().init_resource<Plan>();
    app.add_systems(Update, chain(sys<&write_pos>, sys<&read_pos>, sys<&watch>));
    auto& log = app.world().resource_mut<Log>()->lines;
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
    Entity fresh = cmds.spawn(Name{"fresh"}).id();
    log->lines.push_back(fmt::format("reserved {}", fresh));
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
    EXPECT_EQ(lines[1], "sees fresh " + lines[0].substr(9));
    EXPECT_FALSE(app.world().contains(marked));
    EXPECT_TRUE(
        capture.contains(platform::log::Level::Warn, commands_log_target,
                         fmt::format("Could not insert components into entity {}", marked)));
    QueryState<const Pos&, Without<Name>> q(app.world());
    EXPECT_EQ(q.query(app.world()).count(), 1u);
}

// A per-system local value and an exclusive system.
void count_runs(Local<int> runs, ResMut<Counter> c) {
    c->value = ++*runs;
}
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
    EXPECT_EQ(errors, 1);
    app.init_resource<Counter>();
    app.update();
    EXPECT_EQ(app.world().resource<Counter>()->value, 1);
}

// The packet-handler frame: a prepared parameter list run on demand.
TEST(SystemState, RunsOnDemandAndSeesNewArchetypes) {
    World w;
    w.init_resource<Log>();
    SystemState<Query<Mut<Pos>>, Commands> state(w, "handler");
    Entity e = w.spawn(Vel{});
    auto handler = [&](Query<Mut<Pos>> q, Commands cmds) {
        if (auto p = q.get(e))
            (*p)->x += 1;
        else
            cmds.entity(e).insert(Pos{100});
    };
    Tick before = w.change_tick();
    ASSERT_TRUE(state.run(w, handler));
    EXPECT_EQ(w.change_tick(), before + 1);
    EXPECT_EQ(state.last_run(), before);
    EXPECT_EQ(w.get<Pos>(e)->x, 100);    // commands applied at the end of the run
    ASSERT_TRUE(state.run(w, handler));  // the archetype made by the insert matches now
    EXPECT_EQ(w.get<Pos>(e)->x, 101);

    World other;
    auto wrong = state.run(other, handler);
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().display().find("another store"), std::string::npos);
}

TEST(Query, ParallelBatchesVisitEveryMatchOnce) {
    struct Serial {
        void run_batches(std::size_t n, const std::function<void(std::size_t)>& f) {
            for (std::size_t i = n; i-- > 0;) f(i);
        }
    } exec;
    World w;
    for (int i = 0; i < 1000; ++i) w.spawn(Pos{static_cast<double>(i)}, Vel{});
    SystemState<Query<const Pos&, Mut<Vel>>> state(w);
    ASSERT_TRUE(state.run(w, [&](Query<const Pos&, Mut<Vel>> q) {
        q.par_for_each(exec, 64, [](const Pos& p, Mut<Vel> v) { v->x += p.x + 1; });
    }));
    double sum = 0;
    QueryState<const Vel&> vq(w);
    for (const Vel& v : vq.query(w)) sum += v.x;
    EXPECT_EQ(sum, 1000.0 * 999 / 2 + 1000);
}

}  // namespace
