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
    EntityIdIndex index;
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
    EXPECT_EQ(index.id_by_entity(a), MinecraftEntityId{5});
    EXPECT_EQ(index.remove_by_ecs_entity(a), MinecraftEntityId{5});
    EXPECT_EQ(index.entity_by_id(MinecraftEntityId{5}), b);
    EXPECT_EQ(index.remove(MinecraftEntityId{5}), b);
    EXPECT_TRUE(index.entity_for_id.empty());
    EXPECT_TRUE(index.id_for_entity.empty());
    EXPECT_EQ(index.remove_by_ecs_entity(a), std::nullopt);
}

TEST(EntitySystems, PoseGivesCrouchingDimensionsAndBoxInOnePass) {
    PluginFixture f;
    f.load({0, 0});
    const Entity player =
        f.spawn(EntityKind::Player, {0.5, 16, 0.5}, 1, metadata::Player{}, data::Pose::Standing);
    const Entity zombie = f.spawn(EntityKind::Zombie, {2.5, 16, 2.5}, 2, data::Pose::Standing);
    const Entity sheep = f.spawn(EntityKind::Sheep, {4.5, 16, 4.5}, 3, data::Pose::Standing);
    f.pass();
    const auto crouch_ticks = f.app.world().component_ticks<Crouching>(player)->changed;

    f.mut<data::Pose>(player) = data::Pose::Crouching;
    f.mut<data::Pose>(zombie) = data::Pose::Crouching;
    f.mut<data::Pose>(sheep) = data::Pose::Sleeping;
    f.pass();
    EXPECT_TRUE(f.get<Crouching>(player).value);
    EXPECT_EQ(f.get<EntityDimensions>(player), (EntityDimensions{0.6f, 1.5f, 1.27f, 0}));
    EXPECT_DOUBLE_EQ(f.get<Physics>(player).bounding_box.max_y - 16, 1.5);
    EXPECT_EQ(f.get<EntityDimensions>(zombie), entity_dimensions_for_kind(EntityKind::Zombie));
    EXPECT_FALSE(f.get<Crouching>(zombie).value);  // not a player
    EXPECT_EQ(f.get<EntityDimensions>(sheep), (EntityDimensions{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_NE(f.app.world().component_ticks<Crouching>(player)->changed, crouch_ticks);

    // An unchanged pose leaves Crouching unmarked.
    const auto after = f.app.world().component_ticks<Crouching>(player)->changed;
    f.pass();
    EXPECT_EQ(f.app.world().component_ticks<Crouching>(player)->changed, after);

    // The local player's crouching is its own input's business.
    const Entity local = f.spawn(EntityKind::Player, {0.5, 16, 0.5}, 4, metadata::Player{},
                                 LocalEntity{}, data::Pose::Crouching);
    f.pass();
    EXPECT_FALSE(f.get<Crouching>(local).value);
}

TEST(EntitySystems, LookClampAndNonFiniteValues) {
    PluginFixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x_rot, expected;
    };
    for (const Case& c : {Case{120, 90}, Case{-95, -90}, Case{45, 45}, Case{nan, 0}}) {
        const Entity e = f.spawn(EntityKind::Pig, {0, 0, 0}, 1);
        f.mut<LookDirection>(e) = {std::numeric_limits<float>::infinity(), c.x_rot};
        f.pass();
        EXPECT_EQ(f.get<LookDirection>(e).x_rot, c.expected) << c.x_rot;
        EXPECT_EQ(f.get<LookDirection>(e).y_rot, 0.0f);
    }
    // A position that is not finite leaves the box where it was.
    const Entity e = f.spawn(EntityKind::Pig, {1, 2, 3}, 9);
    f.pass();
    const Aabb box = f.get<Physics>(e).bounding_box;
    static_cast<Vec3&>(f.mut<Position>(e)).y = std::numeric_limits<double>::quiet_NaN();
    f.pass(true);
    EXPECT_EQ(f.get<Physics>(e).bounding_box, box);
}

TEST(EntitySystems, Climbable) {
    PluginFixture f;
    f.load({0, 0});
    const BlockState vine = state_of(BlockKind::Vine);
    const BlockState ladder_north = state_of(BlockKind::Ladder, {{"facing", "north"}});
    const BlockState ladder_east = state_of(BlockKind::Ladder, {{"facing", "east"}});
    const BlockState open_north =
        state_of(BlockKind::OakTrapdoor, {{"facing", "north"}, {"open", "true"}});
    const BlockState closed_north =
        state_of(BlockKind::OakTrapdoor, {{"facing", "north"}, {"open", "false"}});
    struct Case {
        BlockState feet, below;
        bool climbable;
    };
    const Case cases[] = {{vine, {}, true},
                          {ladder_east, {}, true},
                          {open_north, ladder_north, true},
                          {open_north, ladder_east, false},
                          {closed_north, ladder_north, false},
                          {open_north, {}, false},
                          {{}, ladder_north, false}};
    const Entity local = f.spawn(EntityKind::Player, {3.5, 20, 3.5}, 1, LocalEntity{},
                                 calyra_core::GameMode::Survival);
    int i = 0;
    for (const Case& c : cases) {
        f.set({3, 20, 3}, c.feet);
        f.set({3, 19, 3}, c.below);
        f.pass();
        EXPECT_EQ(f.get<OnClimbable>(local).value, c.climbable) << "case " << i++;
    }
    // A spectator keeps what it had.
    f.set({3, 20, 3}, vine);
    f.pass();
    f.mut<calyra_core::GameMode>(local) = calyra_core::GameMode::Spectator;
    f.set({3, 20, 3}, BlockState());
    f.pass();
    EXPECT_TRUE(f.get<OnClimbable>(local).value);
}

TEST(EntitySystems, FluidOnEyesAndLoadedChunk) {
    PluginFixture f;
    f.load({0, 0});
    const Entity e =
        f.spawn(EntityKind::Player, {1.5, 64 - 48, 1.5}, 1, metadata::AbstractLiving{});
    // Eyes 1.62 above y 16 lie in block 17.
    const BlockState source = blocks::block_kind_default_state(BlockKind::Water);
    const BlockState four = *BlockState::from_id(source.id() + 4);
    f.set({1, 17, 1}, source);
    f.pass(true);
    EXPECT_EQ(f.get<FluidOnEyes>(e).kind, blocks::FluidKind::Water);
    EXPECT_TRUE(f.app.world().has<InLoadedChunk>(e));
    f.set({1, 17, 1}, four);
    f.pass(true);
    EXPECT_EQ(f.get<FluidOnEyes>(e).kind, blocks::FluidKind::Empty);
    EXPECT_EQ(fluid_on_eyes_at(*f.world->read()->chunk_store, {1.5, 16.0, 1.5}, 1.62f),
              blocks::FluidKind::Empty);

    // Out of the loaded column, then the world dropped.
    static_cast<Vec3&>(f.mut<Position>(e)).x = 40;
    f.pass(true);
    EXPECT_FALSE(f.app.world().has<InLoadedChunk>(e));
    static_cast<Vec3&>(f.mut<Position>(e)).x = 1.5;
    f.pass(true);
    EXPECT_TRUE(f.app.world().has<InLoadedChunk>(e));
    f.grid = calyra_world::new_view_chunk_grid(4);
    f.world.reset();
    f.pass(true);
    EXPECT_FALSE(f.app.world().has<InLoadedChunk>(e));
}

TEST(EntitySystems, DeadAtHealthZeroButNotNaN) {
    PluginFixture f;
    const Entity e = f.spawn(EntityKind::Zombie, {0, 0, 0}, 1, metadata::Health{5});
    f.pass();
    EXPECT_FALSE(f.app.world().has<components::Dead>(e));
    f.mut<metadata::Health>(e).value = 0;
    f.pass();
    EXPECT_TRUE(f.app.world().has<components::Dead>(e));

    const Entity n = f.spawn(EntityKind::Zombie, {0, 0, 0}, 2, metadata::Health{5});
    f.pass();
    f.mut<metadata::Health>(n).value = std::numeric_limits<float>::quiet_NaN();
    f.pass();
    EXPECT_FALSE(f.app.world().has<components::Dead>(n));
}

TEST(EntitySystems, NewEntitiesAreLoggedOnce) {
    PluginFixture f;
    platform::log::ScopedCapture log;
    const Entity local = f.spawn(EntityKind::Player, {0, 0, 0}, 1, LocalEntity{});
    const Entity other = f.spawn(EntityKind::Pig, {0, 0, 0}, 2);
    f.pass();
    f.pass();
    int lines = 0;
    for (const auto& r : log.records())
        if (r.target == "calyra_entity::plugin") {
            ++lines;
            EXPECT_TRUE(r.message == fmt::format("new local entity: {}", local) ||
                        r.message == fmt::format("new entity: {}", other))
                << r.message;
        }
    EXPECT_EQ(lines, 2);
}

TEST(EffectEvents, AddAndRemove) {
    PluginFixture f;
    const Entity e = f.spawn(EntityKind::Player, {0, 0, 0}, 1);
    using effect_events::AddEffectEvent;
    using effect_events::RemoveEffectsEvent;
    const registries::Identifier speed_id("effect.speed");

    f.app.world().trigger(AddEffectEvent{e, MobEffect::Speed, {0, 100, {}}});
    f.app.world().trigger(
        AddEffectEvent{e, MobEffect::Speed, {2, 50, {true, false, false, false}}});
    const auto& effects = f.get<ActiveEffects>(e);
    ASSERT_EQ(effects.effects.size(), 1u);
    EXPECT_EQ(effects.effects.at(MobEffect::Speed).amplifier, 2);
    const auto& speed = f.get<Attributes>(e).movement_speed;
    ASSERT_EQ(speed.modifiers.size(), 1u);
    EXPECT_EQ(speed.find(speed_id)->amount, 3 * 0.20000000298023224);

    f.app.world().trigger(AddEffectEvent{e, MobEffect::Slowness, {0, 100, {}}});
    EXPECT_EQ(f.get<Attributes>(e).movement_speed.modifiers.size(), 2u);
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
    EXPECT_EQ(f.get<ActiveEffects>(e).effects.size(), 3u);
    f.pass();
    const auto effects_before = f.app.world().component_ticks<ActiveEffects>(e)->changed;
    f.app.world().trigger(RemoveEffectsEvent{{}, e});
    EXPECT_EQ(f.app.world().component_ticks<ActiveEffects>(e)->changed, effects_before);

    // An entity without Attributes: a warning, nothing changes.
    const Entity bare = f.app.world().spawn(ActiveEffects{});
    platform::log::ScopedCapture log;
    f.app.world().trigger(AddEffectEvent{bare, MobEffect::Speed, {0, 1, {}}});
    EXPECT_TRUE(f.get<ActiveEffects>(bare).effects.empty());
    EXPECT_TRUE(
        log.contains(Level::Warn, "calyra_entity::plugin::effect_events",
                     "got handle_add_effect for an entity without the required components"));
}

TEST(EntityIndexes, ChunkMoves) {
    PluginFixture f;
    const Entity e = f.spawn(EntityKind::Pig, {15.9, 0, 3}, 1);
    f.pass();
    auto in_chunk = [&](calyra_world::ChunkPos c) {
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
    static_cast<Vec3&>(f.mut<Position>(e)).x = 19.0;
    f.pass();
    EXPECT_TRUE(log.records().empty());
}

TEST(EntityIndexes, TwoClientsDespawnTogether) {
    PluginFixture f;
    const Entity client_a = f.app.world().spawn(indexing::EntityIdIndex{}, LocalEntity{});
    const Entity client_b = f.app.world().spawn(indexing::EntityIdIndex{}, LocalEntity{});
    const Entity e = f.spawn(EntityKind::Zombie, {5, 0, 5}, 42, LoadedBy{{client_a, client_b}});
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
    EXPECT_FALSE(f.world->read()->entities_by_chunk.contains({0, 0}));
    EXPECT_TRUE(f.app.world().resource<indexing::EntityUuidIndex>()->entity_by_uuid.empty());
    std::size_t failed = 0;
    for (const auto& r : log.records())
        if (r.message.find("Failed to remove") != std::string::npos) ++failed;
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
    f.app.world().run_schedule(platform::ecs::PostUpdate);
    f.app.world().clear_trackers();
    EXPECT_FALSE(f.app.world().contains(e));
    EXPECT_TRUE(log.contains(
        Level::Warn, kIndexTarget,
        fmt::format("Tried to remove entity {} from chunk ChunkPos {{ x: 2, z: 0 }} but the chunk "
                    "was not found. Entity found in and removed from other chunk(s): "
                    "{{ChunkPos {{ x: 0, z: 0 }}}}",
                    e)));
    EXPECT_TRUE(f.world->read()->entities_by_chunk.at({0, 0}).empty());

    // A dropped world despawns whatever LoadedBy says, and every client forgets it.
    const Entity g = f.spawn(EntityKind::Zombie, {5, 0, 5}, 8, LoadedBy{{client}});
    indexing::entity_id_index_insert(f.mut<indexing::EntityIdIndex>(client), MinecraftEntityId{8},
                                     g);
    f.app.world().resource_mut<indexing::EntityUuidIndex>()->entity_by_uuid[uuid_of(8)] = g;
    f.pass();
    f.world.reset();
    f.mut<LoadedBy>(g).clients.insert(Entity{99, 0});
    f.pass();
    EXPECT_FALSE(f.app.world().contains(g));
    EXPECT_TRUE(f.get<indexing::EntityIdIndex>(client).entity_for_id.empty());
    EXPECT_TRUE(f.app.world().resource<indexing::EntityUuidIndex>()->entity_by_uuid.empty());
}

}  // namespace
}  // namespace calyra_entity::testing
