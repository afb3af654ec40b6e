#include "calyra-client/plugins/packet/frame.hpp"

#include <gtest/gtest.h>

namespace {

using calyra_client::plugins::packet::CachedSystemState;
using calyra_client::plugins::packet::HandlerResult;
using calyra_client::plugins::packet::missing_component;
using calyra_client::plugins::packet::run_handler;
using platform::ecs::Commands;
using platform::ecs::Entity;
using platform::ecs::Mut;
using platform::ecs::Query;
using platform::ecs::World;

struct Slot {
    int value = 0;
};
struct Marker {};

using SlotParams = Query<Mut<Slot>>;

HandlerResult set_slot(World& world, Entity client, int value) {
    return run_handler<SlotParams>(world, [&](SlotParams q) -> HandlerResult {
        auto slot = q.get(client);
        if (!slot) return missing_component();
        if (value < 9) (*slot)->value = value;  // out of range: nothing changes
        return {};
    });
}

TEST(HandlerFrame, PreparesOnceSharesStateAndSeesNewArchetypes) {
    World world;
    Entity a = world.spawn(Slot{});
    Entity b = world.spawn(Slot{});
    EXPECT_FALSE(world.contains_resource<CachedSystemState<SlotParams>>());
    ASSERT_TRUE(set_slot(world, a, 3));
    const auto* cache = world.resource<CachedSystemState<SlotParams>>();
    ASSERT_TRUE(cache && cache->state);
    const auto* state = &*cache->state;

    // A command of one packet makes a new archetype; the next run matches it.
    ASSERT_TRUE(
        (run_handler<Commands>(world, [&](Commands cmds) { cmds.entity(a).insert(Marker{}); })));
    EXPECT_TRUE(world.get<Marker>(a));
    ASSERT_TRUE(set_slot(world, a, 5));
    EXPECT_EQ(world.get<Slot>(a)->value, 5);
    EXPECT_EQ(world.get<Slot>(b)->value, 0);  // only the entity handed over

    // A second handler with the same parameters shares the one state, and a
    // run that changes nothing still advances the tick and its last run.
    auto tick = world.change_tick();
    ASSERT_TRUE(set_slot(world, b, 12));
    EXPECT_EQ(&*world.resource<CachedSystemState<SlotParams>>()->state, state);
    EXPECT_EQ(world.change_tick(), tick + 1);
    EXPECT_EQ(state->last_run(), tick);
    EXPECT_EQ(world.get<Slot>(b)->value, 0);
}

TEST(HandlerFrame, MissingComponentIsAFault) {
    World world;
    Entity bare = world.spawn(Marker{});
    auto r = run_handler<SlotParams>(world, [&](SlotParams q) -> HandlerResult {
        if (!q.get(bare))
            return missing_component(
                "RawConnection component should be present when receiving packets");
        return {};
    });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(),
              "RawConnection component should be present when receiving packets");
}

}  // namespace
