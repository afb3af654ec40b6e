// The removal of the entities a client is told about: unloaded at once and
// despawned on the next pass, a successor that keeps its entries, and a
// world join that unloads everything the client knew.
#include "calyra-client/tests/entities_fixture.hpp"
#include "calyra-client/tests/recording.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

namespace {

using namespace entities_test;
using platform::log::Level;

TEST(Entities, RemovalUnloadsAndTheNextPassDespawns) {
    Joined j;
    j.add(17, uuid(1), {1, 64, 1});
    j.add(18, uuid(2), {2, 64, 2});
    const Entity e = *j.of(17);
    j.s.read_packets();
    platform::log::ScopedCapture log(Level::Debug);
    j.packet(gp::ClientboundRemoveEntities{{17, 17, 99}});
    EXPECT_FALSE(j.of(17));
    EXPECT_FALSE(j.w().get<EntityIdIndex>(j.client())->id_by_entity(e));
    ASSERT_TRUE(j.w().contains(e));  // the entity plugin's to despawn
    EXPECT_TRUE(j.w().get<LoadedBy>(e)->clients.empty());
    // The repeated id and the unknown one are each logged, with no stop.
    int misses = 0;
    for (const auto& r : log.records())
        misses += r.level == Level::Debug &&
                  r.message.find("wasn't in the EntityIdIndex") != std::string::npos;
    EXPECT_EQ(misses, 2);
    EXPECT_TRUE(log.contains(Level::Debug, kGame, "Tried to remove entity with id eid(99)"));

    j.packet(gp::ClientboundRemoveEntities{});
    j.s.read_packets();
    EXPECT_FALSE(j.w().contains(e));
    EXPECT_FALSE(j.in_world(17));
    EXPECT_FALSE(j.by_uuid(uuid(1)));
    EXPECT_TRUE(j.of(18));
    EXPECT_EQ(j.s.entities().size(), 1u);
}

// A server removes an entity and adds its successor within one read (a
// player respawning, an id handed on): the successor is a new entity, and
// the despawn of the old one leaves the successor's index entries alone.
TEST(Entities, SuccessorAddedBeforeTheDespawnKeepsItsEntries) {
    struct Case {
        const char* name;
        std::int32_t new_id;
        std::uint8_t new_uuid;
    };
    for (const Case c : {Case{"same uuid, new id", 18, 1}, Case{"same id, new uuid", 17, 2}}) {
        Joined j;
        j.add(17, uuid(1), {1, 64, 1});
        const Entity old = *j.of(17);
        j.s.read_packets();
        j.packet(gp::ClientboundRemoveEntities{{17}});
        j.add(c.new_id, uuid(c.new_uuid), {5, 70, 5}, EntityKind::Pig);
        const auto successor = j.of(c.new_id);
        ASSERT_TRUE(successor) << c.name;
        EXPECT_NE(*successor, old) << c.name;
        j.s.read_packets();
        EXPECT_FALSE(j.w().contains(old)) << c.name;
        ASSERT_TRUE(j.w().contains(*successor)) << c.name;
        EXPECT_EQ(j.w().get<calyra_entity::EntityKindComponent>(*successor)->kind, EntityKind::Pig)
            << c.name;
        EXPECT_EQ(j.pos(*successor), (Vec3{5, 70, 5})) << c.name;
        EXPECT_EQ(j.of(c.new_id), successor) << c.name;
        EXPECT_EQ(j.in_world(c.new_id), successor) << c.name;
        EXPECT_EQ(j.by_uuid(uuid(c.new_uuid)), successor) << c.name;
    }
}

TEST(Entities, AWorldJoinUnloadsWhatTheClientKnewAndCountsAfresh) {
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    j.packet(gp::ClientboundSetEntityData{9, {health(4)}});
    ASSERT_FALSE(j.w()
                     .get<relative_updates::RelativeUpdateCounts>(j.client())
                     ->bookkeeping.applied_updates.empty());
    j.s.handle_packet(test_fixtures::join_recording()[4]);  // the login again
    EXPECT_TRUE(j.w().get<LoadedBy>(e)->clients.empty());
    const auto& counts = j.w().get<relative_updates::RelativeUpdateCounts>(j.client())->bookkeeping;
    EXPECT_TRUE(counts.applied_updates.empty());
    EXPECT_EQ(counts.owner, j.client());
    j.s.read_packets();
    EXPECT_FALSE(j.w().contains(e));
    EXPECT_EQ(j.s.entities().size(), 0u);
}

}  // namespace
