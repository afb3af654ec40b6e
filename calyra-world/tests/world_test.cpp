/*
 * Follows chunk columns from loading to release, through the worlds, their chunk stores and the
 * view grids of clients. A grid owns the columns in its slots, while the store finds them by
 * position without keeping them alive, so dropping the last grid's hold makes lookups come back
 * empty. Worlds work alike: the registry finds one by name for as long as someone holds it. The
 * fixture holds one small world, loads columns under its write lock and reads blocks under its
 * read lock.
 */
#include "calyra-world/world.hpp"

#include "calyra-world/shared_world.hpp"
#include "calyra-world/tests/column_bytes.hpp"
#include "platform/log/log.hpp"
#include "registries/generated/block_kinds.hpp"

#include <gtest/gtest.h>

namespace calyra_world {
namespace {

using blocks::BlockState;
using calyra_core::BlockPos;
using platform::log::Level;
using testing::Bytes;

const std::uint32_t kStone = blocks::block_kind_default_state(registries::BlockKind::Stone).id();

// A 4-section column (height 64, min_y 0) of one state.
Bytes uniform_column(std::uint32_t state) {
    // 64 / 16 = 4 sections, the number the fixture's world expects, all with biome 1.
    Bytes out;
    for (int k = 0; k < 4; ++k) testing::write_uniform_section(out, state, 1);
    return out;
}

// Members are built in the order they are declared, so the registry and the holder must stand
// before the world that is made from them.
struct Fixture {
    Worlds worlds;
    calyra_core::RegistryHolder holder;
    SharedWorldRef world = worlds_get_or_insert(worlds, WorldName("overworld"), 64, 0, holder);

    // The write lock is held until the function returns, so block may follow directly. ASSERT_TRUE
    // leaves this function only, and the calling test goes on.
    void load(ViewChunkGrid& grid, ChunkPos pos, std::uint32_t state) {
        const Bytes bytes = uniform_column(state);
        calyra_buf::Cursor cur(bytes);
        auto w = world->write();
        ASSERT_TRUE(view_grid_load_chunk(grid, pos, cur, {}, *w->chunk_store));
    }
    // Empty when no grid holds the column or y is outside the world. Air in a loaded column is a
    // value, which the tests rely on to tell the two apart.
    std::optional<BlockState> block(BlockPos pos) {
        return world->read()->chunk_store->block_state_at(pos);
    }
};

TEST(ViewChunkGrid, SlotsDependOnThePositionAlone) {
    ViewChunkGrid grid = new_view_chunk_grid(8);
    // 2 * 8 + 1 = 17 columns a side, 17 * 17 = 289 slots.
    EXPECT_EQ(grid.diameter, 17);
    EXPECT_EQ(grid.slots.size(), 289u);
    EXPECT_EQ(grid.slot_index({0, 0}), 0u);
    EXPECT_EQ(grid.slot_index({17, 0}), 0u);
    // The slot is x mod 17 times 17 plus z mod 17, with the remainder never negative: -1 becomes
    // 16, and 16 * 17 = 272. Columns 17 apart share a slot, but two of them are never in range at
    // once.
    EXPECT_EQ(grid.slot_index({-1, 0}), 272u);
    EXPECT_EQ(grid.slot_index({16, 0}), 272u);
    EXPECT_TRUE(grid.in_range({8, -8}));
    EXPECT_FALSE(grid.in_range({9, 0}));
    EXPECT_EQ(view_grid_slot(grid, {9, 0}), nullptr);

    platform::log::ScopedCapture log;
    EXPECT_EQ(view_grid_get(grid, {9, 0}), nullptr);
    EXPECT_TRUE(log.contains(Level::Warn, "calyra_world::chunk::partial",
                             "Chunk at ChunkPos { x: 9, z: 0 } is not in the render distance "
                             "(center: ChunkPos { x: 0, z: 0 }, 8 chunks)"));
    // Out of range: nothing is read, and that is no error.
    Fixture f;
    // There are no bytes to read, so a load that tried to would fail. Success shows the position
    // is checked first.
    Bytes nothing;
    calyra_buf::Cursor cur(nothing);
    EXPECT_TRUE(view_grid_load_chunk(grid, {9, 0}, cur, {}, *f.world->write()->chunk_store));
    EXPECT_TRUE(
        log.contains(Level::Warn, "calyra_world::chunk::partial",
                     "Ignoring chunk since it's not in the view range: ChunkPos { x: 9, z: 0 }"));
    // A hostile radius does not size the slot array.
    EXPECT_EQ(new_view_chunk_grid(0xFFFFFFFFu).radius, kMaxViewRadius);
}

TEST(ViewChunkGrid, RecentringAndReleasingColumns) {
    Fixture f;
    ViewChunkGrid grid = new_view_chunk_grid(8);
    f.load(grid, {0, 0}, kStone);
    EXPECT_EQ(f.block({3, 10, 3}), BlockState::from_id(kStone));
    EXPECT_EQ(f.block({3, 64, 3}), std::nullopt);
    // Held weakly, so that this variable does not keep the column alive and hide its release.
    const WeakChunk first = f.world->read()->chunk_store->chunk_at({0, 0});

    // Moving the centre keeps the column in its slot, out of reach.
    grid.center = {10, 0};
    // Column 0 is now 10 away from the centre, past the radius of 8, but its slot has not been
    // reused yet.
    EXPECT_FALSE(first.expired());
    EXPECT_EQ(view_grid_slot(grid, {0, 0}), nullptr);
    // A column of another position that maps to the same slot replaces it,
    // and the old one is released.
    f.load(grid, {17, 0}, 0);
    // Column 17 is 7 away from the new centre and maps to slot 0, where column 0 was. Overwriting
    // the slot drops the last hold on it.
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(f.world->read()->chunk_store->chunk_at({0, 0}), nullptr);
    EXPECT_EQ(f.block({3, 10, 3}), std::nullopt);
    EXPECT_EQ(f.block({17 * 16 + 3, 10, 3}), BlockState());

    // Dropping the grid releases what it held.
    grid = new_view_chunk_grid(8);
    // Air a moment ago and nothing now: the store has lost the column itself, and a set on it is
    // refused in the same way.
    EXPECT_EQ(f.block({17 * 16 + 3, 10, 3}), std::nullopt);
    EXPECT_EQ(f.world->write()->chunk_store->set_block_state({17 * 16, 5, 0}, BlockState()),
              std::nullopt);
}

TEST(ViewChunkGrid, TwoClientsShareOneColumn) {
    Fixture f;
    ViewChunkGrid a = new_view_chunk_grid(8);
    ViewChunkGrid b = new_view_chunk_grid(8);
    f.load(a, {2, -3}, kStone);
    // The second client joins through the world's store: no second read.
    *view_grid_slot(b, {2, -3}) = f.world->read()->chunk_store->chunk_at({2, -3});
    // Compares pointers, so equal means one shared column and not two with the same content.
    EXPECT_EQ(view_grid_get(a, {2, -3}), view_grid_get(b, {2, -3}));
    // Loading it again overwrites the shared column in place.
    f.load(b, {2, -3}, 0);
    EXPECT_EQ(view_grid_get(a, {2, -3}), view_grid_get(b, {2, -3}));
    // Read through the first grid although the second one loaded it, which shows that the new data
    // reached both.
    EXPECT_EQ(chunk_get_block_state(*view_grid_get(a, {2, -3})->read(), 0, 5, 0, 0), BlockState());

    // The column lives while either grid holds it.
    a = new_view_chunk_grid(8);
    EXPECT_EQ(f.block({2 * 16, 5, -3 * 16}), BlockState());
    // Clearing the slot drops the last hold, as the first grid was replaced above.
    view_grid_set(b, {2, -3}, nullptr);
    EXPECT_EQ(f.block({2 * 16, 5, -3 * 16}), std::nullopt);
}

TEST(Worlds, SharedReleasedAndReplaced) {
    Fixture f;
    // A name without a namespace gets minecraft, so both spellings find the same world.
    EXPECT_EQ(worlds_get(f.worlds, WorldName("minecraft:overworld")), f.world);
    {
        platform::log::ScopedCapture log;
        auto same =
            worlds_get_or_insert(f.worlds, WorldName("minecraft:overworld"), 64, -16, f.holder);
        // A different lowest y is logged, and the caller still gets the existing world with its
        // own value of 0.
        EXPECT_EQ(same, f.world);
        EXPECT_TRUE(log.contains(Level::Error, "calyra_world::container",
                                 "Shared world min_y mismatch: 0 != -16"));
    }
    {
        // Another height would not fit the world's columns: a new world.
        platform::log::ScopedCapture log;
        auto taller = worlds_get_or_insert(f.worlds, WorldName("overworld"), 384, -64, f.holder);
        // The new world takes over the name, while the fixture's world lives on for those who hold
        // it.
        EXPECT_NE(taller, f.world);
        EXPECT_EQ(taller->read()->chunk_store->height(), 384u);
        EXPECT_TRUE(log.contains(Level::Error, "calyra_world::container",
                                 "Shared world height mismatch: 64 != 384"));
        EXPECT_EQ(worlds_get(f.worlds, WorldName("overworld")), taller);
    }
    // Released once nothing holds it.
    EXPECT_EQ(worlds_get(f.worlds, WorldName("overworld")), nullptr);
    // A negative height becomes 0 instead of wrapping to a huge unsigned one, and a very large
    // height is capped.
    EXPECT_EQ(worlds_get_or_insert(f.worlds, WorldName("nether"), -5, 0, f.holder)
                  ->read()
                  ->chunk_store->height(),
              0u);
    EXPECT_EQ(worlds_get_or_insert(f.worlds, WorldName("deep"), 0x7FFFFFFF, 0, f.holder)
                  ->read()
                  ->chunk_store->height(),
              static_cast<std::uint32_t>(kMaxWorldHeight));
    EXPECT_EQ(world_name_debug(WorldName("the_end")), "WorldName(minecraft:the_end)");
}

TEST(Worlds, StoreQueries) {
    Fixture f;
    ViewChunkGrid grid = new_view_chunk_grid(2);
    f.load(grid, {-1, 0}, kStone);
    // Keeps the write lock to the end of the test, so the queries go to the store directly and not
    // through the fixture's block, which locks for itself.
    auto w = f.world->write();
    ChunkStore& store = *w->chunk_store;
    EXPECT_EQ(store.block_state_at({-1, 0, 0}), BlockState::from_id(kStone));
    // The top corner of column -1, which spans x -16 to -1. The old state comes back, and y 64 and
    // -1 just outside give nothing.
    EXPECT_EQ(store.set_block_state({-16, 63, 15}, BlockState()), BlockState::from_id(kStone));
    EXPECT_EQ(store.block_state_at({-16, 63, 15}), BlockState());
    EXPECT_EQ(store.set_block_state({-16, 64, 15}, BlockState()), std::nullopt);
    EXPECT_EQ(store.set_block_state({-16, -1, 15}, BlockState()), std::nullopt);
    // Stone has a fluid state of kind Empty. No value at all would mean the column is missing.
    EXPECT_EQ(store.fluid_state_at({-1, 0, 0})->kind, blocks::FluidKind::Empty);
    EXPECT_EQ(store.biome_at({-1, 0, 0}), 1u);
    // x 1 lies in column 0, which was not loaded.
    EXPECT_EQ(store.biome_at({1, 0, 0}), std::nullopt);
    EXPECT_EQ(store.stored_chunks().size(), 1u);
    auto copy = store.copy_storage();
    // The copied storage points to the same column, so the chunk data itself is not duplicated.
    EXPECT_EQ(copy->chunk_at({-1, 0}), store.chunk_at({-1, 0}));
    EXPECT_EQ(copy->type_identity(), store.type_identity());
}

}  // namespace
}  // namespace calyra_world
