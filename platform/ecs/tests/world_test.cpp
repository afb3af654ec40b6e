/*
 * Checks the store itself: entity handles, components, resources and queries, mostly by calling
 * World directly without an app. Entities move to other storage as components come and go, so the
 * tests check that values survive and that neighbours are left alone. Queries are held in a
 * QueryState made once per world and asked again later, which also has to cover entities of kinds
 * that appear afterwards.
 */
#include "platform/ecs/ecs.hpp"

#include "platform/ecs/tests/components.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ecs;
using namespace ecs_fixtures;

namespace {

TEST(World, EntitiesAreGenerational) {
    World w;
    Entity a = w.spawn(Pos{1});
    ASSERT_TRUE(w.despawn(a));
    Entity b = w.spawn(Pos{2});
    // The slot is reused with a higher generation, so the old handle stays invalid though the
    // index is the same.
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
    // A string on the heap would expose a move that copies bytes wrongly or frees the text twice.
    Entity e = w.spawn(Body{Pos{1}, Vel{2}}, Name{"long enough to live on the heap, not inline"});
    // Starts with the same set of components as e, so the two are stored alike until e changes.
    Entity other = w.spawn(Body{Pos{10}, Vel{20}}, Name{"other"});
    EXPECT_EQ(w.get<Vel>(e)->x, 2);

    w.insert(e, Marker{});
    w.insert(e, Pos{5});  // replaces
    EXPECT_EQ(w.get<Pos>(e)->x, 5);
    EXPECT_TRUE(w.has<Marker>(e));
    EXPECT_EQ(w.get<Name>(e)->value, "long enough to live on the heap, not inline");

    // Removing a bundle removes each of its components and leaves the rest.
    w.remove<Body>(e);
    EXPECT_FALSE(w.has<Pos>(e));
    EXPECT_FALSE(w.has<Vel>(e));
    EXPECT_TRUE(w.has<Marker>(e));
    // take moves the value out and removes the component in one step.
    EXPECT_EQ(w.take<Name>(e)->value, "long enough to live on the heap, not inline");
    EXPECT_FALSE(w.has<Name>(e));

    // Moving rows around must not disturb the other entity.
    EXPECT_EQ(w.get<Pos>(other)->x, 10);
    EXPECT_EQ(w.get<Name>(other)->value, "other");
    // No entity was ever spawned under this index, so the insert fails and creates nothing.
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
        // An item may be a bare Entity or a tuple; wrapping it in std::tuple makes get<0> work for
        // both.
        for (auto e : state.query(w)) out.push_back(std::get<0>(std::tuple{e}));
        return out;
    };
    QueryState<Entity, With<Pos>, Without<Marker>> plain(w);
    EXPECT_EQ(collect(plain), (std::vector<Entity>{a}));
    QueryState<Entity, Or<With<Marker>, With<Vel>>> either(w);
    auto got = collect(either);
    // The matches come from several component combinations, so the test does not rely on their
    // order.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<Entity>{a, b, c, d}));

    // Opt and Has do not filter: a missing Vel arrives as a null pointer and a missing Marker as
    // false. Only Pos is required, which leaves out d.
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
TEST(Query, ParallelBatchesVisitEveryMatchOnce) {
    struct Serial {
        void run_batches(std::size_t n, const std::function<void(std::size_t)>& f) {
            // Runs the batches backwards, so the result cannot depend on their order. The test
            // comes before the decrement, which keeps the unsigned counter from being used below
            // zero.
            for (std::size_t i = n; i-- > 0;) f(i);
        }
    } exec;
    World w;
    for (int i = 0; i < 1000; ++i) w.spawn(Pos{static_cast<double>(i)}, Vel{});
    SystemState<Query<const Pos&, Mut<Vel>>> state(w);
    ASSERT_TRUE(state.run(w, [&](Query<const Pos&, Mut<Vel>> q) {
        // Adding 1 makes the entity at position 0 count as well. 1000 is not a multiple of 64, so
        // the uneven rest is covered too.
        q.par_for_each(exec, 64, [](const Pos& p, Mut<Vel> v) { v->x += p.x + 1; });
    }));
    double sum = 0;
    QueryState<const Vel&> vq(w);
    for (const Vel& v : vq.query(w)) sum += v.x;
    // The positions 0 to 999 add up to 499500 and the extra ones to 1000; a skipped or repeated
    // entity would change the total.
    EXPECT_EQ(sum, 1000.0 * 999 / 2 + 1000);
}

}  // namespace
