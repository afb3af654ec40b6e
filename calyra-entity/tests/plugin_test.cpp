/*
 * Exercises the entity plugin from outside: the id index on its own, kind markers, effect events,
 * and the indexes by chunk, id and UUID over an entity's life. Tests spawn through the fixture,
 * change a component or an index, run a pass, then compare world state with captured log records.
 * Log texts are matched word for word together with level and target, so rewording a message in
 * the plugin breaks these tests. A ScopedCapture has to exist before the step whose messages are
 * checked.
 */
#include "calyra-entity/tests/plugin_fixture.hpp"

#include "platform/log/log.hpp"

#include <cmath>
#include <limits>

namespace calyra_entity::testing {
namespace {

using platform::log::Level;
using registries::EntityKind;
using registries::MobEffect;
constexpr std::string_view kIndexTarget = "calyra_entity::plugin::indexing";

TEST(EntityIdIndex, InsertRemoveAndReinsertedIds) {
    using indexing::EntityIdIndex;
    // The index is two maps, id to entity and entity to id. They can disagree for a while once an
    // id is reused, and that is what this test walks through.
    EntityIdIndex index;
    // The two numbers are printed with a v between them, so a appears as 1v0 in the log.
    const Entity a{1, 0}, b{2, 0};
    platform::log::ScopedCapture log;
    indexing::entity_id_index_insert(index, MinecraftEntityId{5}, a);
    EXPECT_TRUE(log.contains(Level::Trace, kIndexTarget,
                             "Inserted eid(5) -> 1v0 into a client's EntityIdIndex"));
    EXPECT_EQ(index.entity_by_id(MinecraftEntityId{5}), a);
    EXPECT_EQ(index.id_by_entity(a), MinecraftEntityId{5});

    EXPECT_EQ(index.remove(MinecraftEntityId{6}), std::nullopt);
    EXPECT_TRUE(log.contains(Level::Trace, kIndexTarget,
                             "Failed to remove eid(6) from a client's EntityIdIndex"));

    // The id given to another entity: forgetting the first leaves the id to the second.
    indexing::entity_id_index_insert(index, MinecraftEntityId{5}, b);
    // Both entities now map to id 5, while id 5 maps to b alone.
    EXPECT_EQ(index.id_by_entity(a), MinecraftEntityId{5});
    // Returns the id that a had, but must not erase id 5 from the other map, where it now belongs
    // to b.
    EXPECT_EQ(index.remove_by_ecs_entity(a), MinecraftEntityId{5});
    EXPECT_EQ(index.entity_by_id(MinecraftEntityId{5}), b);
    // With b gone as well, both maps have to be empty; an entry left in either would be a leak.
    EXPECT_EQ(index.remove(MinecraftEntityId{5}), b);
    EXPECT_TRUE(index.entity_for_id.empty());
    EXPECT_TRUE(index.id_for_entity.empty());
    EXPECT_EQ(index.remove_by_ecs_entity(a), std::nullopt);
}

TEST(EntityPlugin, SetsAndSchedules) {
    EXPECT_EQ(platform::ecs::set_key(EntityIndexSystems::Index).name, "Index");
    EXPECT_EQ(platform::ecs::set_key(EntityIndexSystems::Deindex).name, "Deindex");
    EXPECT_EQ(platform::ecs::set_key(EntityGeometryUpdateSystems{}).name,
              "EntityGeometryUpdateSystems");
    PluginFixture f;
    // The fixture itself inserts just the world table, so this resource can only come from the
    // plugin.
    EXPECT_TRUE(f.app.world().contains_resource<indexing::EntityUuidIndex>());
    EXPECT_TRUE(
        f.app.initialize_schedules({platform::ecs::Update, platform::ecs::PostUpdate, GameTick}));
}

TEST(EntitySpawn, BoatsRaftsAndShulkersCarryTheirMarkers) {
    PluginFixture f;
    // Every kind, judged by its identifier, so that a kind missed or filed
    // under the wrong id shows: chest boats count, shulker bullets do not.
    for (std::uint32_t id = 0; id < registries::RegistryTraits<EntityKind>::count; ++id) {
        // The numeric id of the kind also serves as the entity's id, which keeps them distinct
        // within the loop.
        const auto kind = static_cast<EntityKind>(id);
        const Entity e = f.spawn_queued(kind, {0.5, 16, 0.5}, static_cast<std::int32_t>(id));
        std::string_view name = registries::entity_kind_identifier(kind);
        // Cuts the namespace: minecraft:oak_boat becomes oak_boat. Without a colon, npos + 1 wraps
        // to 0 and nothing is cut.
        name.remove_prefix(name.find(':') + 1);
        const bool boat = name.ends_with("_boat") || name.ends_with("_raft");
        EXPECT_EQ(f.app.world().get<metadata::AbstractBoat>(e) != nullptr, boat) << name;
        EXPECT_EQ(f.app.world().get<metadata::Shulker>(e) != nullptr, name == "shulker") << name;
        EXPECT_NE(f.app.world().get<EntityKindComponent>(e), nullptr) << name;
    }
}

TEST(EffectEvents, AddAndRemove) {
    PluginFixture f;
    // Spawned without extra components: the physics bundle itself has to bring ActiveEffects and
    // Attributes.
    const Entity e = f.spawn(EntityKind::Player, {0, 0, 0}, 1);
    using effect_events::AddEffectEvent;
    using effect_events::RemoveEffectsEvent;
    const registries::Identifier speed_id("effect.speed");

    f.app.world().trigger(AddEffectEvent{e, MobEffect::Speed, {0, 100, {}}});
    // A second Speed replaces the first, both in the effect map and as a modifier, so each still
    // holds one entry.
    f.app.world().trigger(
        AddEffectEvent{e, MobEffect::Speed, {2, 50, {true, false, false, false}}});
    const auto& effects = f.get<ActiveEffects>(e);
    ASSERT_EQ(effects.effects.size(), 1u);
    EXPECT_EQ(effects.effects.at(MobEffect::Speed).amplifier, 2);
    const auto& speed = f.get<Attributes>(e).movement_speed;
    ASSERT_EQ(speed.modifiers.size(), 1u);
    // The amount grows with amplifier + 1, so amplifier 2 gives 3 x 0.2. The long literal is the
    // float 0.2 widened to double, and the comparison is exact, so computing with a plain 0.2
    // would fail.
    EXPECT_EQ(speed.find(speed_id)->amount, 3 * 0.20000000298023224);

    f.app.world().trigger(AddEffectEvent{e, MobEffect::Slowness, {0, 100, {}}});
    EXPECT_EQ(f.get<Attributes>(e).movement_speed.modifiers.size(), 2u);
    // Removing Speed must take its own modifier away and leave the one from Slowness.
    f.app.world().trigger(RemoveEffectsEvent{{MobEffect::Speed}, e});
    EXPECT_FALSE(f.get<ActiveEffects>(e).effects.contains(MobEffect::Speed));
    EXPECT_EQ(f.get<Attributes>(e).movement_speed.find(speed_id), nullptr);
    EXPECT_TRUE(
        f.get<Attributes>(e).movement_speed.find(registries::Identifier("effect.slowness")));
    f.pass();

    // Strength marks Attributes but stores nothing; Regeneration leaves them alone.
    auto changed = [&] { return f.app.world().component_ticks<Attributes>(e)->changed; };
    const auto before = changed();
    f.app.world().trigger(AddEffectEvent{e, MobEffect::Regeneration, {0, 100, {}}});
    EXPECT_EQ(changed(), before);
    f.app.world().trigger(AddEffectEvent{e, MobEffect::Strength, {0, 100, {}}});
    EXPECT_NE(changed(), before);
    // Slowness, Regeneration and Strength; Speed was removed above.
    EXPECT_EQ(f.get<ActiveEffects>(e).effects.size(), 3u);
    f.pass();
    const auto effects_before = f.app.world().component_ticks<ActiveEffects>(e)->changed;
    // An empty list removes nothing, so it must not mark ActiveEffects as changed either.
    f.app.world().trigger(RemoveEffectsEvent{{}, e});
    EXPECT_EQ(f.app.world().component_ticks<ActiveEffects>(e)->changed, effects_before);

    // An entity without Attributes: a warning, nothing changes.
    const Entity bare = f.app.world().spawn(ActiveEffects{});
    platform::log::ScopedCapture log;
    f.app.world().trigger(AddEffectEvent{bare, MobEffect::Speed, {0, 1, {}}});
    // The effect is not stored even though ActiveEffects is there: both components are needed
    // before either is written.
    EXPECT_TRUE(f.get<ActiveEffects>(bare).effects.empty());
    EXPECT_TRUE(
        log.contains(Level::Warn, "calyra_entity::plugin::effect_events",
                     "got handle_add_effect for an entity without the required components"));
}

TEST(EntityIndexes, ChunkMoves) {
    PluginFixture f;
    // Chunks are 16 blocks wide, so x 15.9 lies in chunk 0 and 16.1 below in chunk 1.
    const Entity e = f.spawn(EntityKind::Pig, {15.9, 0, 3}, 1);
    f.pass();
    auto in_chunk = [&](calyra_world::ChunkPos c) {
        // The read guard ends with the lambda, so it is not held when the next pass needs the
        // write lock.
        auto w = f.world->read();
        const auto it = w->entities_by_chunk.find(c);
        return it != w->entities_by_chunk.end() && it->second.contains(e);
    };
    EXPECT_TRUE(in_chunk({0, 0}));
    platform::log::ScopedCapture log;
    static_cast<Vec3&>(f.mut<Position>(e)).x = 16.1;
    f.pass();
    EXPECT_TRUE(in_chunk({1, 0}));
    EXPECT_FALSE(in_chunk({0, 0}));
    EXPECT_TRUE(f.world->read()->entities_by_chunk.contains({0, 0}));  // left empty, kept
    EXPECT_EQ(static_cast<const calyra_world::ChunkPos&>(f.get<EntityChunkPos>(e)),
              (calyra_world::ChunkPos{1, 0}));
    EXPECT_TRUE(log.contains(
        Level::Trace, kIndexTarget,
        fmt::format("Entity {} moved from ChunkPos {{ x: 0, z: 0 }} to ChunkPos {{ x: 1, z: 0 }}",
                    e)));
    log.clear();
    // From 16.1 to 19.0 the entity stays in chunk 1, so the pass has no move to record and must
    // log nothing.
    static_cast<Vec3&>(f.mut<Position>(e)).x = 19.0;
    f.pass();
    EXPECT_TRUE(log.records().empty());
}

TEST(EntityIndexes, TwoClientsDespawnTogether) {
    PluginFixture f;
    const Entity client_a = f.app.world().spawn(indexing::EntityIdIndex{}, LocalEntity{});
    const Entity client_b = f.app.world().spawn(indexing::EntityIdIndex{}, LocalEntity{});
    const Entity e = f.spawn(EntityKind::Zombie, {5, 0, 5}, 42, LoadedBy{{client_a, client_b}});
    // The client, world and UUID indexes are filled by hand here; the chunk index is filled by the
    // pass that follows.
    for (Entity c : {client_a, client_b})
        indexing::entity_id_index_insert(f.mut<indexing::EntityIdIndex>(c), MinecraftEntityId{42},
                                         e);
    f.world->write()->entity_by_id[MinecraftEntityId{42}] = e;
    f.app.world().resource_mut<indexing::EntityUuidIndex>()->entity_by_uuid[uuid_of(42)] = e;
    f.pass();

    // The first client forgets it: still loaded by the second.
    auto forget = [&](Entity client) {
        const auto removed = f.mut<indexing::EntityIdIndex>(client).remove(MinecraftEntityId{42});
        ASSERT_EQ(removed, e);
        f.mut<LoadedBy>(e).clients.erase(client);
    };
    forget(client_a);
    f.pass();
    EXPECT_TRUE(f.app.world().contains(e));

    platform::log::ScopedCapture log;
    forget(client_b);
    f.pass();
    EXPECT_FALSE(f.app.world().contains(e));
    EXPECT_TRUE(f.world->read()->entity_by_id.empty());
    // The entity was the last in its chunk, so a despawn removes the chunk's key too, whereas a
    // move leaves an empty set behind.
    EXPECT_FALSE(f.world->read()->entities_by_chunk.contains({0, 0}));
    EXPECT_TRUE(f.app.world().resource<indexing::EntityUuidIndex>()->entity_by_uuid.empty());
    std::size_t failed = 0;
    for (const auto& r : log.records())
        if (r.message.find("Failed to remove") != std::string::npos) ++failed;
    // Both clients had forgotten the id before the despawn, so trying again on their two indexes
    // logs two failures.
    EXPECT_EQ(failed, 2u);
    EXPECT_TRUE(
        log.contains(Level::Debug, kIndexTarget,
                     fmt::format("Despawned entity {} because it was not loaded by anything.", e)));
}

TEST(EntityIndexes, StaleChunkSetAndDroppedWorld) {
    PluginFixture f;
    const Entity client = f.app.world().spawn(indexing::EntityIdIndex{}, LocalEntity{});
    const Entity e = f.spawn(EntityKind::Zombie, {5, 0, 5}, 7, LoadedBy{{client}});
    f.pass();
    // Moved after the update schedule: the set is stale at despawn.
    static_cast<Vec3&>(f.mut<Position>(e)).x = 40;
    f.mut<LoadedBy>(e).clients.clear();
    platform::log::ScopedCapture log;
    // Runs PostUpdate alone, so the chunk index is not brought up to date first: x 40 is in chunk
    // 2, but the index still lists the entity under chunk 0.
    f.app.world().run_schedule(platform::ecs::PostUpdate);
    f.app.world().clear_trackers();
    EXPECT_FALSE(f.app.world().contains(e));
    EXPECT_TRUE(log.contains(
        Level::Warn, kIndexTarget,
        fmt::format("Tried to remove entity {} from chunk ChunkPos {{ x: 2, z: 0 }} but the chunk "
                    "was not found. Entity found in and removed from other chunk(s): "
                    "{{ChunkPos {{ x: 0, z: 0 }}}}",
                    e)));
    // The entity was found by the search through the other chunks, which empties sets but keeps
    // their keys, so at must still find this one.
    EXPECT_TRUE(f.world->read()->entities_by_chunk.at({0, 0}).empty());

    // A dropped world despawns whatever LoadedBy says, and every client forgets it.
    const Entity g = f.spawn(EntityKind::Zombie, {5, 0, 5}, 8, LoadedBy{{client}});
    indexing::entity_id_index_insert(f.mut<indexing::EntityIdIndex>(client), MinecraftEntityId{8},
                                     g);
    f.app.world().resource_mut<indexing::EntityUuidIndex>()->entity_by_uuid[uuid_of(8)] = g;
    f.pass();
    // Gives up the fixture's reference to the world; the plugin has to notice at the next pass
    // that it is gone.
    f.world.reset();
    // Keeps LoadedBy from being empty, so that the despawn can only be due to the missing world.
    f.mut<LoadedBy>(g).clients.insert(Entity{99, 0});
    f.pass();
    EXPECT_FALSE(f.app.world().contains(g));
    EXPECT_TRUE(f.get<indexing::EntityIdIndex>(client).entity_for_id.empty());
    EXPECT_TRUE(f.app.world().resource<indexing::EntityUuidIndex>()->entity_by_uuid.empty());
}

}  // namespace
}  // namespace calyra_entity::testing
