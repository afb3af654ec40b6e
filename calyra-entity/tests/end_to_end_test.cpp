// A shared 24-section world, two clients' grids, a player and a zombie
// under the entity plugin, from the column bytes to the zombie's despawn.
#include "calyra-entity/tests/plugin_fixture.hpp"

#include "platform/log/log.hpp"

namespace calyra_entity::testing {
namespace {

using calyra_world::ChunkPos;
using calyra_world::PaletteKind;
using registries::EntityKind;

TEST(EndToEnd, ZombieCrossesIntoWaterAndOntoALadderThenLeaves) {
    PluginFixture f(384, -64);
    calyra_world::ViewChunkGrid grid_b = calyra_world::new_view_chunk_grid(4);
    // Client A reads the columns; client B shares them through the store.
    f.load({0, 0});
    f.load({1, 0});
    for (ChunkPos p : {ChunkPos{0, 0}, ChunkPos{1, 0}})
        *calyra_world::view_grid_slot(grid_b, p) = f.world->read()->chunk_store->chunk_at(p);
    ASSERT_EQ(calyra_world::view_grid_get(f.grid, {1, 0}),
              calyra_world::view_grid_get(grid_b, {1, 0}));
    ASSERT_EQ(f.world->read()->chunk_store->chunk_at({0, 0})->read()->sections.size(), 24u);

    // Enough distinct states in one section to go through every palette kind.
    for (std::uint32_t i = 0; i < 300; ++i)
        f.set({static_cast<std::int32_t>(i & 15), 40 + static_cast<std::int32_t>(i >> 8),
               static_cast<std::int32_t>((i >> 4) & 15)},
              *BlockState::from_id(1000 + i));
    {
        const auto chunk = calyra_world::view_grid_get(grid_b, {0, 0});
        const auto& section = chunk->read()->sections[calyra_world::section_index(40, -64)];
        EXPECT_EQ(section.states.palette.kind, PaletteKind::Global);
        EXPECT_EQ(section.block_count, 300);
        EXPECT_EQ(f.world->read()->chunk_store->block_state_at({11, 41, 2}),
                  BlockState::from_id(1000 + 256 + 43));
    }

    // Water over the floor east of the border, a ladder beyond it.
    const BlockState water = blocks::block_kind_default_state(BlockKind::Water);
    const BlockState ladder = state_of(BlockKind::Ladder, {{"facing", "north"}});
    for (int y = -48; y <= -46; ++y) f.set({16, y, 5}, water);
    f.set({18, -48, 5}, ladder);
    f.set({2, -48, 2}, ladder);

    const Entity client_a =
        f.spawn(EntityKind::Player, {2.5, -48, 2.5}, 1, LocalEntity{}, indexing::EntityIdIndex{},
                metadata::Player{}, metadata::AbstractLiving{}, calyra_core::GameMode::Survival);
    const Entity client_b = f.app.world().spawn(indexing::EntityIdIndex{}, LocalEntity{});
    const Entity zombie = f.spawn(EntityKind::Zombie, {15.9, -48, 5.5}, 42,
                                  metadata::AbstractLiving{}, LoadedBy{{client_a, client_b}});
    for (Entity c : {client_a, client_b})
        indexing::entity_id_index_insert(f.mut<indexing::EntityIdIndex>(c), MinecraftEntityId{42},
                                         zombie);
    f.world->write()->entity_by_id[MinecraftEntityId{42}] = zombie;
    f.app.world().resource_mut<indexing::EntityUuidIndex>()->entity_by_uuid[uuid_of(42)] = zombie;

    f.pass(true);
    f.pass();
    EXPECT_TRUE(f.world->read()->entities_by_chunk.at({0, 0}).contains(zombie));
    EXPECT_TRUE(f.app.world().has<InLoadedChunk>(zombie));
    EXPECT_EQ(f.get<FluidOnEyes>(zombie).kind, blocks::FluidKind::Empty);
    EXPECT_TRUE(f.get<OnClimbable>(client_a).value);

    // Across the border into the water: eyes at -48 + 1.74 - 1/9 are under its surface.
    static_cast<Vec3&>(f.mut<Position>(zombie)).x = 16.1;
    f.pass(true);
    EXPECT_EQ(static_cast<const ChunkPos&>(f.get<EntityChunkPos>(zombie)), (ChunkPos{1, 0}));
    EXPECT_TRUE(f.world->read()->entities_by_chunk.at({1, 0}).contains(zombie));
    EXPECT_FALSE(f.world->read()->entities_by_chunk.at({0, 0}).contains(zombie));
    EXPECT_EQ(f.get<FluidOnEyes>(zombie).kind, blocks::FluidKind::Water);
    EXPECT_TRUE(f.app.world().has<InLoadedChunk>(zombie));
    EXPECT_DOUBLE_EQ(f.get<Physics>(zombie).bounding_box.min_x, 16.1 - static_cast<double>(0.3f));

    // Onto the ladder: only the local player's climbing is tracked.
    static_cast<Vec3&>(f.mut<Position>(zombie)).x = 18.5;
    f.pass(true);
    EXPECT_EQ(f.get<FluidOnEyes>(zombie).kind, blocks::FluidKind::Empty);
    EXPECT_FALSE(f.get<OnClimbable>(zombie).value);

    // Both clients let it go: it leaves every index and the store.
    for (Entity c : {client_a, client_b}) {
        EXPECT_EQ(f.mut<indexing::EntityIdIndex>(c).remove(MinecraftEntityId{42}), zombie);
        f.mut<LoadedBy>(zombie).clients.erase(c);
        f.pass(true);
    }
    EXPECT_FALSE(f.app.world().contains(zombie));
    EXPECT_FALSE(f.world->read()->entities_by_chunk.contains({1, 0}));
    EXPECT_TRUE(f.world->read()->entity_by_id.empty());
    EXPECT_TRUE(f.app.world().resource<indexing::EntityUuidIndex>()->entity_by_uuid.empty());
    EXPECT_TRUE(f.app.world().contains(client_a));

    // The columns stay while client B holds them, and go with its grid.
    f.grid = calyra_world::new_view_chunk_grid(4);
    EXPECT_TRUE(f.world->read()->chunk_store->chunk_at({1, 0}));
    grid_b = calyra_world::new_view_chunk_grid(4);
    EXPECT_FALSE(f.world->read()->chunk_store->chunk_at({1, 0}));
    f.pass(true);
    EXPECT_FALSE(f.app.world().has<InLoadedChunk>(client_a));
}

}  // namespace
}  // namespace calyra_entity::testing
