// The entities a client is told about: spawned as store entities with their
// indexes and shared between clients (their removal is in
// entity_removal_test.cpp, their moves in entity_moves_test.cpp, their
// entity data and profiles in entity_data_test.cpp).
#include "calyra-client/tests/entities_fixture.hpp"
#include "calyra-client/tests/recording.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

namespace {

using namespace entities_test;
using platform::log::Level;

TEST(Entities, AddedEntityIsSpawnedAndIndexedThreeWays) {
    Joined j;
    gp::ClientboundAddEntity p;
    p.id = 17;
    p.uuid = uuid(1);
    p.entity_type = EntityKind::Zombie;
    p.position = {1.5, 64, -2.25};
    // Motion and angles are non-zero so that the zero velocity and look checked below can't simply
    // be copied from the packet.
    p.movement.value = calyra_core::PackedVec3::Normal{0x03, 0xFF, 0xFFFFFFFF};
    p.x_rot = 64;
    p.y_rot = 32;
    p.y_head_rot = 5;
    j.packet(std::move(p));

    const auto e = j.of(17);
    // The entity is dereferenced from here on, so a failed spawn has to end the test.
    ASSERT_TRUE(e);
    auto& w = j.w();
    EXPECT_EQ(w.get<calyra_entity::EntityKindComponent>(*e)->kind, EntityKind::Zombie);
    EXPECT_EQ(w.get<calyra_entity::EntityUuid>(*e)->uuid, uuid(1));
    EXPECT_EQ(w.get<calyra_core::MinecraftEntityId>(*e)->id, 17);
    EXPECT_EQ(j.pos(*e), (Vec3{1.5, 64, -2.25}));
    // Whatever the packet's motion and angles say.
    EXPECT_EQ(j.physics(*e).velocity, (Vec3{}));
    // The base for later relative moves starts at the spawn position.
    EXPECT_EQ(j.physics(*e).delta_base, (Vec3{1.5, 64, -2.25}));
    EXPECT_EQ(j.look(*e), (LookDirection{0, 0}));
    // This set keeps the entity alive: once no client is left in it, the entity plugin despawns
    // the entity.
    EXPECT_EQ(w.get<LoadedBy>(*e)->clients, (std::unordered_set<Entity>{j.client()}));
    EXPECT_EQ(j.in_world(17), e);
    EXPECT_EQ(j.by_uuid(uuid(1)), e);
    // The client's index also works backwards, from entity to id.
    EXPECT_EQ(w.get<EntityIdIndex>(j.client())->id_by_entity(*e),
              calyra_core::MinecraftEntityId{17});
    // The kind's default entity data and class markers.
    ASSERT_TRUE(w.has<calyra_entity::metadata::Health>(*e));
    EXPECT_EQ(w.get<calyra_entity::metadata::Health>(*e)->value, 1.0f);
    EXPECT_TRUE(w.has<calyra_entity::metadata::AbstractLiving>(*e));
    EXPECT_FALSE(w.has<calyra_entity::metadata::AbstractBoat>(*e));

    // A second kind shows that the class markers follow the entity type: the zombie has no boat
    // marker, the boat does.
    j.add(18, uuid(2), {0, 64, 0}, EntityKind::OakBoat);
    ASSERT_TRUE(j.of(18));
    EXPECT_TRUE(w.has<calyra_entity::metadata::AbstractBoat>(*j.of(18)));

    const auto seen = j.s.entities().find(17);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->kind, EntityKind::Zombie);
    EXPECT_EQ(seen->position, (Vec3{1.5, 64, -2.25}));
    // The zombie and the boat. The client's own entity is left out of this view, although its id
    // is in the index.
    EXPECT_EQ(j.s.entities().size(), 2u);
    EXPECT_FALSE(j.s.entities().find(j.own_id()));
}

TEST(Entities, NonFiniteSpawnIsRefused) {
    Joined j;
    // NaN and both infinities are tried, in x, y and z in turn. The id and uuid stay the same, so
    // a single accepted spawn would show up in the lookups below.
    for (const Vec3 at : {Vec3{std::nan(""), 64, 0}, Vec3{0, HUGE_VAL, 0}, Vec3{0, 0, -HUGE_VAL}})
        j.add(20, uuid(1), at);
    EXPECT_FALSE(j.of(20));
    EXPECT_FALSE(j.in_world(20));
    EXPECT_FALSE(j.by_uuid(uuid(1)));
}

TEST(Entities, SameIdTwiceSharesTheFirstEntity) {
    Joined j;
    j.add(17, uuid(1), {1, 64, 1});
    const auto first = j.of(17);
    ASSERT_TRUE(first);
    // Capturing starts after the first spawn, so the lines found below come from the repeated one.
    platform::log::ScopedCapture log(Level::Debug);
    // The differing position reveals whether the repeat moves the existing entity; it must stay at
    // 1, 64, 1.
    j.add(17, uuid(1), {9, 64, 9});
    EXPECT_EQ(j.of(17), first);
    EXPECT_EQ(j.pos(*first), (Vec3{1, 64, 1}));
    // The clients are a set, so adding the same one again leaves a single entry.
    EXPECT_EQ(j.w().get<LoadedBy>(*first)->clients.size(), 1u);
    EXPECT_TRUE(log.contains(Level::Debug, kGame, "added to LoadedBy of entity"));
    EXPECT_TRUE(log.contains(Level::Debug, kGame, "with id MinecraftEntityId(17)"));
    EXPECT_EQ(j.s.entities().size(), 1u);
}

TEST(Entities, AServerCannotTakeTheClientsUuid) {
    Joined j;
    const calyra_buf::Uuid own = j.w().get<Account>(j.client())->uuid;
    // The client's uuid has to be indexed before the spawn, or the check after it would prove
    // nothing.
    ASSERT_EQ(j.by_uuid(own), j.client());
    j.add(30, own, {0, 64, 0}, EntityKind::Player);
    // The spawn itself goes through and is found by id 30; what it may not do is replace the
    // client's entry in the uuid index.
    ASSERT_TRUE(j.of(30));
    EXPECT_EQ(j.by_uuid(own), j.client());
    // The client's own id names the client itself.
    EXPECT_EQ(j.of(j.own_id()), j.client());
    EXPECT_EQ(j.in_world(j.own_id()), j.client());
}

// A second client of the same store in the same world, as far as the
// entity handlers need it.
Entity second_client(Joined& j) {
    auto& w = j.w();
    // The index and update counts start empty, while the world name is copied from the first
    // client, so both look at the same shared entities.
    const Entity other =
        w.spawn(EntityIdIndex{}, relative_updates::RelativeUpdateCounts{},
                calyra_world::WorldName(*w.get<calyra_world::WorldName>(j.client())),
                calyra_entity::LocalEntity{});
    // The owner is the new entity itself, which is known only after the spawn returns.
    w.get_mut<relative_updates::RelativeUpdateCounts>(other)->write().bookkeeping.owner = other;
    return other;
}

TEST(Entities, TwoClientsSharingAWorldShareEntitiesAndApplyEachMoveOnce) {
    Joined j;
    const Entity b = second_client(j);
    j.add(9, uuid(1), {0, 64, 0});
    // Built by hand because Joined::add delivers to the first client.
    gp::ClientboundAddEntity again;
    again.id = 9;
    again.uuid = uuid(1);
    again.entity_type = EntityKind::Zombie;
    again.position = {0, 64, 0};
    test_fixtures::process_game_record(j.w(), b, std::move(again));
    const Entity e = *j.of(9);
    EXPECT_EQ(j.w().get<EntityIdIndex>(b)->entity_by_id(calyra_core::MinecraftEntityId{9}), e);
    EXPECT_EQ(j.w().get<LoadedBy>(e)->clients, (std::unordered_set<Entity>{j.client(), b}));

    // Both are sent every move. Each client's first update of the entity
    // passes; from then on each move is applied once.
    auto move_both = [&] {
        for (const Entity c : {j.client(), b})
            test_fixtures::process_game_record(j.w(), c, move_pos(9, 4096, 0, 0));
    };
    move_both();
    // Taken as the baseline because the first round lets an update through for both clients.
    const double after_first = j.pos(e).x;
    for (int i = 0; i < 3; ++i) move_both();
    // A delta of 4096 is one block. Three rounds send six packets, yet x grows by 3, not 6.
    EXPECT_EQ(j.pos(e).x, after_first + 3);

    // The first client forgetting it leaves it to the second.
    j.packet(gp::ClientboundRemoveEntities{{9}});
    // Gives the entity plugin its chance to despawn; the entity survives because the second client
    // still has it loaded.
    j.s.read_packets();
    ASSERT_TRUE(j.w().contains(e));
    EXPECT_EQ(j.w().get<LoadedBy>(e)->clients, (std::unordered_set<Entity>{b}));
    EXPECT_EQ(j.w().get<EntityIdIndex>(b)->entity_by_id(calyra_core::MinecraftEntityId{9}), e);
}

TEST(Entities, EntityPacketsFromTheWire) {
    const auto packets = test_fixtures::session_seed("entities");
    ASSERT_EQ(packets.size(), 18u);
    Session s = Session::replay({}, ConnectionState::Configuration);
    // Stops one packet short: the last one removes the zombie, which is inspected first.
    for (std::size_t i = 0; i + 1 < packets.size(); ++i) s.handle_packet(packets[i]);
    ASSERT_FALSE(s.ended());
    const auto zombie = s.entities().find(100);
    ASSERT_TRUE(zombie);
    EXPECT_EQ(zombie->kind, EntityKind::Zombie);
    EXPECT_EQ(zombie->position, (Vec3{4, 5, 6}));
    EXPECT_EQ(zombie->y_rot, 0.0f);
    EXPECT_TRUE(zombie->on_ground);
    const auto& w = s.app().world();
    EXPECT_EQ(w.get<calyra_entity::metadata::Health>(zombie->entity)->value, 5.0f);
    EXPECT_EQ(w.get<Physics>(zombie->entity)->velocity, (Vec3{}));
    EXPECT_EQ(w.get<Physics>(zombie->entity)->delta_base, (Vec3{4, 5, 6}));
    // The removal empties the client's view at once, with no further pass needed.
    s.handle_packet(packets.back());
    EXPECT_FALSE(s.entities().find(100));
    EXPECT_EQ(s.entities().size(), 0u);
}

}  // namespace
