#include "calyra-client/relative_updates.hpp"
#include "calyra-client/entities.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace calyra_client::relative_updates;
using platform::ecs::Entity;

constexpr Entity kOwner{1, 0};
constexpr Entity kMob{7, 0};
constexpr std::int32_t kMobId = 42;

TEST(RelativeUpdates, CountsDecideWhoApplies) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> mine;
        std::optional<std::uint32_t> received;
        bool apply;
        std::optional<std::uint32_t> after;
    };
    const Case cases[] = {
        {"fresh entity", std::nullopt, std::nullopt, true, 1},
        {"counts agree", 3, 3, true, 4},
        {"client behind", 2, 3, false, std::nullopt},
        {"no entry, entity at 1", std::nullopt, 1, true, 1},
        {"no entry, entity at 2", std::nullopt, 2, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EntityBookkeeping b{kOwner, {}};
        if (c.mine) b.applied_updates[kMobId] = *c.mine;
        const Decision d = should_apply_entity_update(b, {kMob, kMobId, c.received, false});
        EXPECT_EQ(d.apply, c.apply) << c.name;
        EXPECT_EQ(d.insert_updates_received, c.after) << c.name;
        if (c.apply)
            EXPECT_EQ(b.applied_updates.at(kMobId), *c.after) << c.name;
        else
            EXPECT_EQ(b.applied_updates.count(kMobId) ? b.applied_updates.at(kMobId) : 0u,
                      c.mine.value_or(0))
                << c.name;
    }
}

TEST(RelativeUpdates, OwnerLocalAndIncompleteEntities) {
    EntityBookkeeping b{kOwner, {}};
    EXPECT_TRUE(should_apply_entity_update(b, {kOwner, 5, std::nullopt, true}).apply);
    EXPECT_TRUE(b.applied_updates.empty());
    EXPECT_FALSE(should_apply_entity_update(b, {Entity{2, 0}, 6, std::nullopt, true}).apply);
    EXPECT_FALSE(should_apply_entity_update(b, {kMob, std::nullopt, std::nullopt, false}).apply);
    EXPECT_TRUE(b.applied_updates.empty());
}

TEST(RelativeUpdates, TwoClientsSharingAWorldApplyEachMoveOnce) {
    // Both clients have seen the entity's first update.
    EntityBookkeeping a{Entity{1, 0}, {{kMobId, 1}}};
    EntityBookkeeping b{Entity{2, 0}, {{kMobId, 1}}};
    std::optional<std::uint32_t> received = 1;  // the shared entity's component
    int applied = 0;
    // Three moves, each received by both clients; each client's queued
    // insertion lands when its pass's commands are applied.
    for (int move = 0; move < 3; ++move) {
        for (EntityBookkeeping* client : {&a, &b}) {
            const Decision d = should_apply_entity_update(*client, {kMob, kMobId, received, false});
            applied += d.apply;
            if (d.insert_updates_received) received = d.insert_updates_received;
        }
    }
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(received, 4u);
    EXPECT_EQ(b.applied_updates.at(kMobId), 1u);
}

}  // namespace

namespace {

using namespace calyra_client::entities;

TEST(Entities, RelativeMovesBuildOnTheKeptBase) {
    EntityTable t;
    ASSERT_TRUE(t.add(9, 1, {0.5, 64.0, 0.1}, 0, 0));
    EXPECT_EQ(t.apply_relative_move({9, std::array<std::int16_t, 3>{1, 0, 0},
                                     std::array<std::int8_t, 2>{-128, 127}, true}),
              MoveOutcome::Applied);
    const TrackedEntity* e = t.find(9);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->position.x, 0.500244140625);
    EXPECT_EQ(e->position.y, 64.0);
    EXPECT_EQ(e->position.z, 0.1);  // a zero delta keeps the base exactly
    EXPECT_EQ(e->y_rot, -180.0f);
    EXPECT_EQ(e->x_rot, 90.0f);
    EXPECT_TRUE(e->on_ground);
    // An unchanged move still moves the on-ground flags along.
    EXPECT_EQ(t.apply_relative_move({9, std::nullopt, std::nullopt, false}), MoveOutcome::Applied);
    EXPECT_TRUE(t.find(9)->was_on_ground);
    EXPECT_FALSE(t.find(9)->on_ground);

    EXPECT_EQ(t.apply_relative_move({10, std::nullopt, std::nullopt, false}),
              MoveOutcome::UnknownEntity);
    t.remove(std::vector<std::int32_t>{9});
    EXPECT_EQ(t.find(9), nullptr);
}

TEST(Entities, NonFinitePositionsAreNeverApplied) {
    EntityTable t;
    EXPECT_FALSE(t.add(1, 0, {std::nan(""), 0, 0}, 0, 0));
    EXPECT_EQ(t.size(), 0u);
    ASSERT_TRUE(t.add(2, 0, {1, 2, 3}, 0, 0));
    EXPECT_FALSE(t.place(2, {1, HUGE_VAL, 3}, 0, 0, false));
    EXPECT_FALSE(t.place(2, {1, 2, 3}, std::nanf(""), 0, false));
    EXPECT_EQ(t.find(2)->position, (calyra_core::Vec3{1, 2, 3}));
    EXPECT_TRUE(t.place(2, {4, 5, 6}, 10, 120, true));
    EXPECT_EQ(t.find(2)->x_rot, 90.0f);
}

}  // namespace
