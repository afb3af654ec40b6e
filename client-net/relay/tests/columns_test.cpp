/*
 * Checks how chunk sections are packed into SectionRecords, and how columns, block changes and
 * removals reach the game side. The FlattenSection tests call flatten_section directly; the
 * Columns tests set up the session core's chunk grid, feed in packets or a resize, and read the
 * events that f.run() returns. The set sent_columns links the steps: a column enters it when sent
 * and leaves it when removed, and changes to columns outside it are dropped.
 */
#include "client-net/relay/columns.hpp"
#include "client-net/relay/tests/world_fixture.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

using namespace testing;
using calyra_world::ContainerKind;
using calyra_world::PalettedContainer;
using calyra_world::PaletteKind;

// A block-state container of the width and palette with every entry
// stored as `fill`, except entry 5 stored as `odd`.
PalettedContainer container(std::uint8_t bits, PaletteKind kind, std::vector<std::uint32_t> list,
                            std::uint64_t fill, std::uint64_t odd) {
    // What is stored depends on the kind: an index into the palette for linear and hashmap, a
    // state id for global. Entry 5 is the block at x 5, y 0, z 0.
    PalettedContainer c;
    c.bits_per_entry = bits;
    c.palette.kind = kind;
    c.palette.list = std::move(list);
    // 4096 is 16 * 16 * 16 blocks. The result is dereferenced at once, so bits must be a width
    // that bit_storage_new accepts.
    c.storage = *calyra_world::bit_storage_new(bits, 4096, std::nullopt);
    for (std::uint32_t i = 0; i < 4096; ++i) c.storage.set(i, fill);
    c.storage.set(5, odd);
    return c;
}

TEST(FlattenSection, EachPaletteKindGivesTheStatesItStandsFor) {
    struct Case {
        const char* name;
        PalettedContainer states;
        std::optional<std::uint16_t> uniform;
        std::uint32_t first = 0, fifth = 0;
    };
    // For linear, index 1 fills the section with 2000 and index 0 puts 9 at entry 5. An index past
    // the palette, such as 7 with two entries, and an id past the block table, such as 40000, both
    // become 0, which is air. With uniform set, first and fifth are not looked at.
    const Case cases[] = {
        {"single air", PalettedContainer::single_value(ContainerKind::BlockStates, 0), 0},
        {"single stone", PalettedContainer::single_value(ContainerKind::BlockStates, 1), 1},
        {"linear", container(4, PaletteKind::Linear, {9, 2000}, 1, 0), std::nullopt, 2000, 9},
        {"linear past its palette", container(4, PaletteKind::Linear, {9, 2000}, 0, 7),
         std::nullopt, 9, 0},
        {"hashmap", container(6, PaletteKind::Hashmap, {3, 4, 5, 6}, 3, 2), std::nullopt, 6, 5},
        {"global", container(15, PaletteKind::Global, {}, 33, 32365), std::nullopt, 33, 32365},
        {"global past the table", container(16, PaletteKind::Global, {}, 33, 40000), std::nullopt,
         33, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SectionRecord r = flatten_section(c.states);
        if (c.uniform) {
            const auto* u = std::get_if<SectionRecord::Uniform>(&r.states);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(u->state, *c.uniform);
            continue;
        }
        // A mixed section stays packed: at 4 bits its words take 2048 bytes, where a 16-bit state
        // for each block would take 8192.
        ASSERT_TRUE(std::holds_alternative<SectionRecord::Paletted>(r.states));
        EXPECT_EQ(r.state_at(0), c.first);
        EXPECT_EQ(r.state_at(15, 15, 15), c.first);
        EXPECT_EQ(r.state_at(5, 0, 0), c.fifth);
        EXPECT_EQ(r.state_at(16, 0, 0), 0);  // outside the section
        // Kept packed: the words and the palette, never a state per block.
        EXPECT_LE(r.heap_bytes(), sizeof(PalettedSection) + c.states.storage.data.size() * 8 +
                                      c.states.palette.list.size() * 2);
    }
}

TEST(FlattenSection, KeepsTheStorageOrderOfAGrownSection) {
    auto c = PalettedContainer::single_value(ContainerKind::BlockStates, 0);
    // Enough distinct states to pass through linear and hashmap into global.
    for (std::uint32_t i = 0; i < 300; ++i)
        calyra_world::palette_container_get_and_set(
            c,
            {static_cast<std::uint8_t>(i % 16), static_cast<std::uint8_t>(i / 256),
             static_cast<std::uint8_t>((i / 16) % 16)},
            blocks::BlockState::from_id_or_air(i + 1));
    ASSERT_EQ(c.palette.kind, PaletteKind::Global);
    const SectionRecord r = flatten_section(c);
    for (std::uint32_t i = 0; i < 300; ++i) ASSERT_EQ(r.state_at(i), i + 1) << i;
    EXPECT_EQ(r.state_at(300), 0u);
}

TEST(Columns, RepeatedAndUnusableColumnsAreSentOnceOrNotAtAll) {
    WorldFixture f;
    f.store(1, 1);
    f.store(-1, 0);
    f.receive(chunk_packet(1, 1));
    f.receive(chunk_packet(-1, 0));
    f.receive(chunk_packet(1, 1));
    f.receive(chunk_packet(9, 0));  // outside the radius of 3
    f.receive(chunk_packet(2, 2));  // never stored by the session core
    const auto added = events_of<net_event::ChunkColumnAdded>(f.run());
    ASSERT_EQ(added.size(), 2u);
    // Ascending by x, then z.
    EXPECT_EQ(added[0].x, -1);
    EXPECT_EQ(added[1].x, 1);
    EXPECT_EQ(added[1].z, 1);
    EXPECT_EQ(added[1].min_y, kMinY);
    ASSERT_EQ(added[1].sections.size(), kSections);
    EXPECT_EQ(std::get<SectionRecord::Uniform>(added[1].sections[0].states).state, 1);
    EXPECT_EQ(std::get<SectionRecord::Uniform>(added[1].sections[1].states).state, 0);
    // A packet that sent nothing must leave no mark here, or its column would count as held by the
    // game side.
    EXPECT_EQ(f.relay().sent_columns, (std::set<ColumnPos>{{-1, 0}, {1, 1}}));
}

TEST(Columns, BlockChangesAndBlockEntitiesFollowOnlyHeldColumns) {
    WorldFixture f;
    // With nothing sent every change of the run is dropped.
    f.receive(block_update(0, 0, 0, 1));
    EXPECT_TRUE(f.run().empty());

    f.store(-1, -2);
    // Negative blocks round down: -1 / 16 gives column -1 and -17 / 16 gives -2. The change comes
    // in first yet must go out after its column, or it would reach a game side that has no such
    // column.
    f.receive(block_update(-1, 70, -17, 5));  // column (-1, -2), before its column
    auto with_entity = chunk_packet(-1, -2);
    with_entity.chunk_data.block_entities.push_back(
        {0x3F, 70, registries::BlockEntityKind::Chest, std::nullopt});
    f.receive(with_entity);
    auto lost = chunk_packet(2, 2);  // not stored: its entities and changes go too
    lost.chunk_data.block_entities.push_back(
        {0, 1, registries::BlockEntityKind::Chest, std::nullopt});
    f.receive(lost);
    // Block 40 lies in column 2 on both axes, the one that was not stored, so this change is
    // dropped.
    f.receive(block_update(40, 1, 40, 2));
    const auto events = f.run();
    ASSERT_EQ(events.size(), 3u);
    ASSERT_TRUE(std::holds_alternative<net_event::ChunkColumnAdded>(events[0]));
    const auto& entities = std::get<net_event::ColumnBlockEntities>(events[1]);
    EXPECT_EQ(entities.x, -1);
    EXPECT_EQ(entities.z, -2);
    ASSERT_EQ(entities.records.size(), 1u);
    EXPECT_EQ(entities.records[0].kind, "minecraft:chest");
    // From the packed byte 0x3F: x is -1 * 16 + 3 = -13 and z is -2 * 16 + 15 = -17.
    EXPECT_EQ(entities.records[0].x, -13);
    EXPECT_EQ(entities.records[0].y, 70);
    EXPECT_EQ(entities.records[0].z, -17);
    const auto& changed = std::get<net_event::BlockChanged>(events[2]);
    EXPECT_EQ(changed.x, -1);
    EXPECT_EQ(changed.z, -17);
    EXPECT_EQ(changed.state, 5u);

    // A sent column's section update in a later run goes out on its own.
    pk::ClientboundSectionBlocksUpdate section;
    section.section_pos = {-1, 4, -2};
    // The position is local to the section: x is -16 + 15 = -1, y is 4 * 16 + 1 = 65 and z is -32
    // + 2 = -30.
    section.states.push_back({{15, 1, 2}, blocks::BlockState::from_id_or_air(9)});
    f.receive(section);
    const auto later = events_of<net_event::BlockChanged>(f.run());
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].x, -1);
    EXPECT_EQ(later[0].y, 65);
    EXPECT_EQ(later[0].z, -30);
}

TEST(Columns, ForgettingSendsOneRemovalForASentColumnOnly) {
    WorldFixture f;
    f.store(0, 1);
    f.receive(chunk_packet(0, 1));
    f.run();
    // Column (3, 3) was never sent and gives no event; the first (0, 1) removes its column and the
    // second finds nothing left to remove.
    for (auto pos : {calyra_protocol::packets::game::ChunkPos{3, 3}, {0, 1}, {0, 1}}) {
        pk::ClientboundForgetLevelChunk forget;
        forget.pos = pos;
        f.receive(forget);
    }
    const auto removed = events_of<net_event::ChunkColumnRemoved>(f.run());
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].x, 0);
    EXPECT_EQ(removed[0].z, 1);
    EXPECT_TRUE(f.relay().sent_columns.empty());
}

TEST(Columns, AMovedCentreDropsTheColumnsLeftBehind) {
    WorldFixture f;
    for (std::int32_t x = -3; x <= 3; ++x) f.store(x, 0);
    for (std::int32_t x = -3; x <= 3; ++x) f.receive(chunk_packet(x, 0));
    f.run();
    // The session core moves the centre one column east before the relay runs.
    f.holder().partial.center = {1, 0};
    // With radius 3 the range along x moves from -3..3 to -2..4, so only -3 falls out. Column 4 is
    // now in range but sends nothing until its packet comes.
    f.receive(pk::ClientboundSetChunkCacheCenter{1, 0});
    const auto events = f.run();
    ASSERT_EQ(events.size(), 1u);
    const auto& removed = std::get<net_event::ChunkColumnRemoved>(events[0]);
    EXPECT_EQ(removed.x, -3);
    EXPECT_FALSE(f.relay().sent_columns.contains({-3, 0}));
    EXPECT_TRUE(f.relay().sent_columns.contains({3, 0}));
    // The new east edge arrives with its own chunk packet.
    f.store(4, 0);
    f.receive(chunk_packet(4, 0));
    EXPECT_EQ(events_of<net_event::ChunkColumnAdded>(f.run()).size(), 1u);
}

TEST(Columns, AViewDistanceChangeResizesTheGrid) {
    struct Case {
        std::uint8_t from, to;
        std::uint32_t radius;
        std::size_t removed;
    };
    // Sent columns at these distances along x, where the first grid reaches.
    const std::int32_t distances[] = {0, 5, 7, 8, 10};
    // The radii fit max(distance, 2) + 3: 12 gives 15, 4 gives 7, and 1 and 2 give 5. From 12 to
    // 4, all five columns start inside 15; those at 8 and 10 are dropped, while 7 is still in
    // range.
    const Case cases[] = {
        {12, 4, 7, 2},  // beyond 7 goes
        {12, 1, 5, 3},  // 1 and 2 both give radius 5
        {4, 12, 15, 0},
        {1, 2, 5, 0},  // the same radius: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.from) << " -> " << int(c.to));
        WorldFixture f;
        f.holder().partial =
            calyra_world::new_view_chunk_grid(calyra_client::view_radius_for(c.from));
        std::size_t sent = 0;
        for (std::int32_t d : distances) {
            // A column outside the first grid could not have been sent: from distance 4, those at
            // 8 and 10 are skipped and three remain.
            if (!f.holder().partial.in_range({d, 0})) continue;
            f.store(d, 0);
            // Marked as sent by hand, without a chunk packet, so that the removals come from the
            // resize alone.
            f.relay().sent_columns.insert({d, 0});
            ++sent;
        }
        resize_view_grid(f.relay(), f.holder(), c.to);
        const auto removed = events_of<net_event::ChunkColumnRemoved>(f.run());
        EXPECT_EQ(f.holder().partial.radius, c.radius);
        EXPECT_EQ(removed.size(), c.removed);
        EXPECT_EQ(f.relay().sent_columns.size(), sent - c.removed);
        // Columns that stay keep their chunk in the new grid.
        for (const ColumnPos& pos : f.relay().sent_columns)
            EXPECT_TRUE(calyra_world::view_grid_get(f.holder().partial, {pos.first, pos.second}));
    }
}

}  // namespace
}  // namespace client_net::relay
