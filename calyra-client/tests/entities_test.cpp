// The entities a client is told about: spawned as store entities with their
// indexes, moved, given entity data and profiles, and removed.
#include "calyra-client/game_profile_component.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_records.hpp"
#include "calyra-client/tests/recording.hpp"
#include "calyra-entity/plugin.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace calyra_client;
namespace gp = calyra_protocol::packets::game;
using calyra_core::Vec3;
using calyra_entity::LookDirection;
using calyra_entity::Physics;
using calyra_entity::Position;
using calyra_entity::plugin::LoadedBy;
using calyra_entity::plugin::indexing::EntityIdIndex;
using calyra_entity::plugin::indexing::EntityUuidIndex;
using platform::ecs::Entity;
using platform::log::Level;
using registries::EntityKind;

constexpr std::string_view kGame = "calyra_client::plugins::packet::game";

calyra_buf::Uuid uuid(std::uint8_t n) {
    return calyra_buf::Uuid::from_halves(0x1000 + n, n);
}

gp::EntityDataItem health(float v) {
    return {9, {3, v}};
}

// A client that has logged into the recording's world, with the entity
// plugin that despawns what no client has loaded.
struct Joined {
    Session s = Session::replay({}, ConnectionState::Configuration);

    Joined() {
        s.app().add_plugins(calyra_entity::plugin::EntityPlugin{});
        const auto packets = test_fixtures::join_recording();
        for (std::size_t i = 0; i < 5; ++i) s.handle_packet(packets[i]);
    }
    platform::ecs::World& w() { return s.app().world(); }
    Entity client() const { return s.client(); }
    template <class Record>
    void packet(Record p) {
        test_fixtures::process_game_record(w(), client(), std::move(p));
    }
    void add(std::int32_t id, calyra_buf::Uuid u, Vec3 at, EntityKind kind = EntityKind::Zombie) {
        gp::ClientboundAddEntity p;
        p.id = id;
        p.uuid = u;
        p.entity_type = kind;
        p.position = at;
        packet(std::move(p));
    }
    std::optional<Entity> of(std::int32_t id) {
        return w().get<EntityIdIndex>(client())->entity_by_id(calyra_core::MinecraftEntityId{id});
    }
    std::optional<Entity> in_world(std::int32_t id) {
        const auto& byid = s.world().shared->read()->entity_by_id;
        const auto at = byid.find(calyra_core::MinecraftEntityId{id});
        if (at == byid.end()) return std::nullopt;
        return at->second;
    }
    std::optional<Entity> by_uuid(const calyra_buf::Uuid& u) {
        const auto& m = w().resource<EntityUuidIndex>()->entity_by_uuid;
        const auto at = m.find(u);
        if (at == m.end()) return std::nullopt;
        return at->second;
    }
    const Vec3& pos(Entity e) { return *w().get<Position>(e); }
    const Physics& physics(Entity e) { return *w().get<Physics>(e); }
    const LookDirection& look(Entity e) { return *w().get<LookDirection>(e); }
    std::int32_t own_id() { return w().get<calyra_core::MinecraftEntityId>(client())->id; }
};

TEST(Entities, AddedEntityIsSpawnedAndIndexedThreeWays) {
    Joined j;
    gp::ClientboundAddEntity p;
    p.id = 17;
    p.uuid = uuid(1);
    p.entity_type = EntityKind::Zombie;
    p.position = {1.5, 64, -2.25};
    p.movement.value = calyra_core::PackedVec3::Normal{0x03, 0xFF, 0xFFFFFFFF};
    p.x_rot = 64;
    p.y_rot = 32;
    p.y_head_rot = 5;
    j.packet(std::move(p));

    const auto e = j.of(17);
    ASSERT_TRUE(e);
    auto& w = j.w();
    EXPECT_EQ(w.get<calyra_entity::EntityKindComponent>(*e)->kind, EntityKind::Zombie);
    EXPECT_EQ(w.get<calyra_entity::EntityUuid>(*e)->uuid, uuid(1));
    EXPECT_EQ(w.get<calyra_core::MinecraftEntityId>(*e)->id, 17);
    EXPECT_EQ(j.pos(*e), (Vec3{1.5, 64, -2.25}));
    // Whatever the packet's motion and angles say.
    EXPECT_EQ(j.physics(*e).velocity, (Vec3{}));
    EXPECT_EQ(j.physics(*e).delta_base, (Vec3{1.5, 64, -2.25}));
    EXPECT_EQ(j.look(*e), (LookDirection{0, 0}));
    EXPECT_EQ(w.get<LoadedBy>(*e)->clients, (std::unordered_set<Entity>{j.client()}));
    EXPECT_EQ(j.in_world(17), e);
    EXPECT_EQ(j.by_uuid(uuid(1)), e);
    EXPECT_EQ(w.get<EntityIdIndex>(j.client())->id_by_entity(*e),
              calyra_core::MinecraftEntityId{17});
    // The kind's default entity data and class markers.
    ASSERT_TRUE(w.has<calyra_entity::metadata::Health>(*e));
    EXPECT_EQ(w.get<calyra_entity::metadata::Health>(*e)->value, 1.0f);
    EXPECT_TRUE(w.has<calyra_entity::metadata::AbstractLiving>(*e));
    EXPECT_FALSE(w.has<calyra_entity::metadata::AbstractBoat>(*e));

    j.add(18, uuid(2), {0, 64, 0}, EntityKind::OakBoat);
    ASSERT_TRUE(j.of(18));
    EXPECT_TRUE(w.has<calyra_entity::metadata::AbstractBoat>(*j.of(18)));

    const auto seen = j.s.entities().find(17);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->kind, EntityKind::Zombie);
    EXPECT_EQ(seen->position, (Vec3{1.5, 64, -2.25}));
    EXPECT_EQ(j.s.entities().size(), 2u);
    EXPECT_FALSE(j.s.entities().find(j.own_id()));
}

TEST(Entities, NonFiniteSpawnIsRefused) {
    Joined j;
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
    platform::log::ScopedCapture log(Level::Debug);
    j.add(17, uuid(1), {9, 64, 9});
    EXPECT_EQ(j.of(17), first);
    EXPECT_EQ(j.pos(*first), (Vec3{1, 64, 1}));
    EXPECT_EQ(j.w().get<LoadedBy>(*first)->clients.size(), 1u);
    EXPECT_TRUE(log.contains(Level::Debug, kGame, "added to LoadedBy of entity"));
    EXPECT_TRUE(log.contains(Level::Debug, kGame, "with id MinecraftEntityId(17)"));
    EXPECT_EQ(j.s.entities().size(), 1u);
}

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

TEST(Entities, AServerCannotTakeTheClientsUuid) {
    Joined j;
    const calyra_buf::Uuid own = j.w().get<Account>(j.client())->uuid;
    ASSERT_EQ(j.by_uuid(own), j.client());
    j.add(30, own, {0, 64, 0}, EntityKind::Player);
    ASSERT_TRUE(j.of(30));
    EXPECT_EQ(j.by_uuid(own), j.client());
    // The client's own id names the client itself.
    EXPECT_EQ(j.of(j.own_id()), j.client());
    EXPECT_EQ(j.in_world(j.own_id()), j.client());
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

gp::ClientboundMoveEntityPos move_pos(std::int32_t id, std::int16_t x, std::int16_t y,
                                      std::int16_t z, bool on_ground = false) {
    return {id, {x, y, z}, on_ground};
}

// A second client of the same store in the same world, as far as the
// entity handlers need it.
Entity second_client(Joined& j) {
    auto& w = j.w();
    const Entity other =
        w.spawn(EntityIdIndex{}, relative_updates::RelativeUpdateCounts{},
                calyra_world::WorldName(*w.get<calyra_world::WorldName>(j.client())),
                calyra_entity::LocalEntity{});
    w.get_mut<relative_updates::RelativeUpdateCounts>(other)->write().bookkeeping.owner = other;
    return other;
}

TEST(Entities, TwoClientsSharingAWorldShareEntitiesAndApplyEachMoveOnce) {
    Joined j;
    const Entity b = second_client(j);
    j.add(9, uuid(1), {0, 64, 0});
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
    const double after_first = j.pos(e).x;
    for (int i = 0; i < 3; ++i) move_both();
    EXPECT_EQ(j.pos(e).x, after_first + 3);

    // The first client forgetting it leaves it to the second.
    j.packet(gp::ClientboundRemoveEntities{{9}});
    j.s.read_packets();
    ASSERT_TRUE(j.w().contains(e));
    EXPECT_EQ(j.w().get<LoadedBy>(e)->clients, (std::unordered_set<Entity>{b}));
    EXPECT_EQ(j.w().get<EntityIdIndex>(b)->entity_by_id(calyra_core::MinecraftEntityId{9}), e);
}

TEST(Entities, RelativeMovesDecodeFromTheKeptBase) {
    struct Case {
        const char* name;
        Vec3 base;
        std::array<std::int16_t, 3> delta;
        Vec3 want;
    };
    const Case cases[] = {
        {"one unit", {0.5, 64, 0.1}, {1, 0, 0}, {0.500244140625, 64, 0.1}},
        {"a block back", {10, 64, 0}, {-4096, 0, 0}, {9, 64, 0}},
        {"only z", {0.1, 0.3, 0}, {0, 0, 5}, {0.1, 0.3, 5.0 / 4096}},
        {"halves away from zero", {-2.5 / 4096, 0, 0}, {1, 0, 0}, {-2.0 / 4096, 0, 0}},
        {"saturated",
         {1e300, 0, 0},
         {1, 0, 0},
         {static_cast<double>(std::numeric_limits<std::int64_t>::max()) / 4096.0, 0, 0}},
    };
    for (const Case& c : cases) {
        Joined j;
        j.add(9, uuid(1), c.base);
        const Entity e = *j.of(9);
        j.packet(move_pos(9, c.delta[0], c.delta[1], c.delta[2], true));
        EXPECT_EQ(j.pos(e), c.want) << c.name;
        EXPECT_EQ(j.physics(e).delta_base, c.want) << c.name;
        EXPECT_TRUE(j.physics(e).on_ground) << c.name;
    }

    // Moves go on from the decoded base, not from where a teleport put it;
    // a zero move puts the entity back on the base.
    Joined j;
    j.add(9, uuid(1), {0.5, 64, 0});
    const Entity e = *j.of(9);
    j.packet(move_pos(9, 1, 0, 0));
    gp::ClientboundTeleportEntity tp;
    tp.id = 9;
    tp.change.pos = {100, 80, 100};
    j.packet(std::move(tp));
    EXPECT_EQ(j.pos(e), (Vec3{100, 80, 100}));
    j.packet(move_pos(9, 0, 0, 0));
    EXPECT_EQ(j.pos(e), (Vec3{0.500244140625, 64, 0}));
}

TEST(Entities, RotationMovesTurnAndCarryTheGroundFlags) {
    struct Case {
        std::int8_t y, x;
        float want_y, want_x;
    };
    for (const Case c : {Case{64, 64, 90, 90}, Case{-64, -64, -90, -90},
                         Case{-128, -128, -180, -90}, Case{127, 127, 178.59375f, 90}}) {
        Joined j;
        j.add(9, uuid(1), {1, 64, 1});
        const Entity e = *j.of(9);
        j.packet(gp::ClientboundMoveEntityRot{9, {c.y, c.x}, true});
        EXPECT_EQ(j.look(e), (LookDirection{c.want_y, c.want_x})) << int{c.y};
        EXPECT_EQ(j.pos(e), (Vec3{1, 64, 1}));
        EXPECT_EQ(j.physics(e).delta_base, (Vec3{1, 64, 1}));
    }
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    j.packet(gp::ClientboundMoveEntityPosRot{9, {4096, 0, 0}, {64, 0}, true});
    EXPECT_EQ(j.pos(e), (Vec3{2, 64, 1}));
    EXPECT_EQ(j.look(e), (LookDirection{90, 0}));
    j.packet(move_pos(9, 0, 4096, 0, false));
    EXPECT_EQ(j.look(e), (LookDirection{90, 0}));
    EXPECT_TRUE(j.physics(e).last_on_ground);
    EXPECT_FALSE(j.physics(e).on_ground);
    // Unknown ids change nothing and stop nothing.
    j.packet(move_pos(77, 1, 1, 1));
    j.packet(gp::ClientboundMoveEntityRot{77, {1, 1}, true});
    EXPECT_FALSE(j.s.ended());
}

TEST(Entities, TeleportsApplyTheirRelativeFlagsAndRefuseNonFiniteResults) {
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    gp::ClientboundTeleportEntity tp;
    tp.id = 9;
    tp.change = {{2, 0.5, 10}, {0.1, 0.2, 0.3}, {30, 120}};
    tp.relative.y = true;
    tp.relative.y_rot = true;
    j.packet(gp::ClientboundTeleportEntity(tp));
    EXPECT_EQ(j.pos(e), (Vec3{2, 64.5, 10}));
    EXPECT_EQ(j.look(e), (LookDirection{30, 90}));  // pitch clamped
    EXPECT_EQ(j.physics(e).velocity, (Vec3{0.1, 0.2, 0.3}));
    EXPECT_EQ(j.physics(e).old_position, (Vec3{1, 64, 1}));
    EXPECT_EQ(j.physics(e).delta_base, (Vec3{1, 64, 1}));  // left to the moves

    for (const Vec3 bad : {Vec3{std::nan(""), 0, 0}, Vec3{0, HUGE_VAL, 0}}) {
        tp.change.pos = bad;
        j.packet(gp::ClientboundTeleportEntity(tp));
    }
    tp.change.pos = {0, 0, 0};
    tp.change.look_direction = {std::nanf(""), 0};
    j.packet(gp::ClientboundTeleportEntity(tp));
    EXPECT_EQ(j.pos(e), (Vec3{2, 64.5, 10}));
    EXPECT_EQ(j.look(e), (LookDirection{30, 90}));

    platform::log::ScopedCapture log(Level::Warn);
    tp.id = 77;
    j.packet(gp::ClientboundTeleportEntity(tp));
    EXPECT_TRUE(log.contains(Level::Warn, kGame,
                             "Got teleport entity packet for unknown entity id eid(77)"));
}

TEST(Entities, PositionSyncMovesOthersAndOnlyRebasesTheClientItself) {
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    j.packet(gp::ClientboundEntityPositionSync{9, {{3, 65, 3}, {9, 9, 9}, {10, 120}}, true});
    EXPECT_EQ(j.pos(e), (Vec3{3, 65, 3}));
    EXPECT_EQ(j.physics(e).delta_base, (Vec3{3, 65, 3}));
    EXPECT_EQ(j.look(e), (LookDirection{10, 120}));  // not clamped here
    EXPECT_EQ(j.physics(e).velocity, (Vec3{}));
    EXPECT_TRUE(j.physics(e).on_ground);

    j.packet(gp::ClientboundEntityPositionSync{9, {{std::nan(""), 0, 0}, {}, {}}, false});
    EXPECT_EQ(j.physics(e).delta_base, (Vec3{3, 65, 3}));
    EXPECT_TRUE(j.physics(e).on_ground);

    const Vec3 before = j.pos(j.client());
    platform::log::ScopedCapture log(Level::Debug);
    j.packet(gp::ClientboundEntityPositionSync{j.own_id(), {{50, 70, 50}, {}, {45, 0}}, true});
    EXPECT_EQ(j.pos(j.client()), before);
    EXPECT_EQ(j.physics(j.client()).delta_base, (Vec3{50, 70, 50}));
    EXPECT_TRUE(
        log.contains(Level::Debug, kGame, "Ignoring entity position sync packet for local player"));
}

TEST(Entities, MotionReplacesTheVelocity) {
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    calyra_core::PackedVec3 packed;
    packed.value = calyra_core::PackedVec3::Extended{0xFF, 0xFF, 0xFFFFFFFF, 1};
    j.packet(gp::ClientboundSetEntityMotion{9, packed});
    // Every component at its top, 0x7FFF decoding like 32766: +1 times the
    // scale 3 + 1 * 4.
    EXPECT_EQ(j.physics(e).velocity, (Vec3{7, 7, 7}));
    j.packet(gp::ClientboundSetEntityMotion{9, {}});
    EXPECT_EQ(j.physics(e).velocity, (Vec3{}));
}

TEST(Entities, EntityDataIsAppliedUpToTheFirstWrongItem) {
    Joined j;
    platform::log::ScopedCapture log(Level::Debug);
    j.packet(gp::ClientboundSetEntityData{9, {health(5)}});  // before its spawn
    EXPECT_TRUE(log.contains(Level::Debug, kGame, "entity id (eid(9)) that we don't know about"));

    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    j.packet(gp::ClientboundSetEntityData{9, {health(5), {9, {4, std::string("x")}}, health(7)}});
    EXPECT_EQ(j.w().get<calyra_entity::metadata::Health>(e)->value, 5.0f);
    EXPECT_TRUE(log.contains(Level::Warn, kGame, "Wrong type"));
    // Its first applied update is counted on the entity.
    ASSERT_TRUE(j.w().has<relative_updates::UpdatesReceived>(e));
    EXPECT_EQ(j.w().get<relative_updates::UpdatesReceived>(e)->value, 1u);

    // The client's own entity takes every update and is never counted.
    for (float v : {7.0f, 3.0f}) {
        j.packet(gp::ClientboundSetEntityData{j.own_id(), {health(v)}});
        EXPECT_EQ(j.w().get<calyra_entity::metadata::Health>(j.client())->value, v);
    }
    EXPECT_FALSE(j.w().has<relative_updates::UpdatesReceived>(j.client()));
}

gp::ClientboundPlayerInfoUpdate tab_entry(const calyra_buf::Uuid& u, std::string name) {
    gp::ClientboundPlayerInfoUpdate p;
    p.update.actions.add_player = true;
    gp::PlayerInfoEntry entry;
    entry.profile.uuid = u;
    entry.profile.name = std::move(name);
    p.update.entries.push_back(std::move(entry));
    return p;
}

TEST(Entities, PlayersGetTheTabListProfileBeforeOrAfterTheirSpawn) {
    Joined j;
    j.packet(tab_entry(uuid(1), "Ayşe"));
    j.add(40, uuid(1), {1, 64, 1}, EntityKind::Player);
    j.add(41, uuid(2), {2, 64, 2}, EntityKind::Player);
    const Entity early = *j.of(40);
    const Entity late = *j.of(41);
    ASSERT_TRUE(j.w().has<GameProfileComponent>(early));
    const auto& listed = j.w().get<local_player::TabList>(j.client())->entries.at(uuid(1)).profile;
    EXPECT_EQ(j.w().get<GameProfileComponent>(early)->profile.name, "Ayşe");
    EXPECT_EQ(j.w().get<GameProfileComponent>(early)->profile.properties, listed.properties);
    EXPECT_FALSE(j.w().has<GameProfileComponent>(late));

    j.packet(tab_entry(uuid(2), "Mehmet"));
    j.packet(tab_entry(uuid(3), "Kimse"));  // no entity has it
    j.s.read_packets();
    ASSERT_TRUE(j.w().has<GameProfileComponent>(late));
    EXPECT_EQ(j.w().get<GameProfileComponent>(late)->profile.name, "Mehmet");
}

// The corpus seed of entity packets, read from their wire form: a zombie
// added, given its health, moved, turned, teleported, synced, stopped, added
// again and removed.
TEST(Entities, EntityPacketsFromTheWire) {
    const auto packets = test_fixtures::session_seed("entities");
    ASSERT_EQ(packets.size(), 18u);
    Session s = Session::replay({}, ConnectionState::Configuration);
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
    s.handle_packet(packets.back());
    EXPECT_FALSE(s.entities().find(100));
    EXPECT_EQ(s.entities().size(), 0u);
}

}  // namespace
