/*
 * Pins down which of several clients sharing one ECS world may apply a relative entity update.
 * Each client keeps its own count per entity id, while the entity carries one shared count. A
 * decision compares the two, and when it applies, it advances the client's entry itself but only
 * returns the new shared count, which the caller must store.
 */
#include "calyra-client/relative_updates.hpp"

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
        // Expected in two places when the update applies: the returned shared count and the
        // client's own entry. With both at 3, both become 4; a client without an entry that meets
        // a count of 1 joins at 1.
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
    // The owner's own entity is accepted without creating a count entry.
    EXPECT_TRUE(should_apply_entity_update(b, {kOwner, 5, std::nullopt, true}).apply);
    EXPECT_TRUE(b.applied_updates.empty());
    EXPECT_FALSE(should_apply_entity_update(b, {Entity{2, 0}, 6, std::nullopt, true}).apply);
    // Without an entity id there is no key to count under, so the update is refused.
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
            // Must happen before the other client's turn: after the first move the shared count is
            // 2 while b still has 1, so b is refused. Skipping it would let b match and move the
            // entity twice.
            if (d.insert_updates_received) received = d.insert_updates_received;
        }
    }
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(received, 4u);
    EXPECT_EQ(b.applied_updates.at(kMobId), 1u);
}

}  // namespace
