// World packets: chunk columns, light and blocks, events, the border and
// time.

#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

// Six zero bytes make a whole light part: four masks of no longs, then a sky list and a block list
// of no arrays.
Body empty_light() {
    return Body().varint(0).varint(0).varint(0).varint(0).varint(0).varint(0);
}

// A light update at (0, 0) with empty masks, up to its lists.
Body light_update_head() {
    // The same six zeros as in empty_light are split differently here: two for the chunk position
    // and four for the masks. The caller goes on with the sky list.
    return Body().varint(0).varint(0).varint(0).varint(0).varint(0).varint(0);
}

// Takes two arrays through a read, a write and a description, so a change in how they are held
// must keep both the bytes and the text.
TEST(ChunkPackets, LightArraysKeepTheirOrderAndBytes) {
    std::vector<std::uint8_t> first(kLightArrayBytes, 0x11);
    std::vector<std::uint8_t> second(kLightArrayBytes, 0x22);
    // A different last byte would show up a reader that drops or shifts the end of an array.
    second.back() = 7;
    // Each array carries its own length, spelled out as 2048, so the test also fails if
    // kLightArrayBytes becomes another number.
    const Body wire = Body().varint(2).varint(2048).raw(first).varint(2048).raw(second);
    Cursor c(wire.bytes);
    const auto arrays = LightArrays::read(c);
    ASSERT_TRUE(arrays.has_value()) << arrays.error().display();
    // One byte of count and twice 2 + 2048 bytes make 4101, and the reader must have used them up.
    EXPECT_TRUE(c.at_end());
    ASSERT_EQ((*arrays)->size(), 2u);
    EXPECT_TRUE(std::ranges::equal((**arrays)[0], first));
    EXPECT_TRUE(std::ranges::equal((**arrays)[1], second));
    calyra_buf::WriteBuf back;
    ASSERT_TRUE(LightArrays::write(*arrays, back).has_value());
    EXPECT_EQ(back, wire.bytes);

    // Described as a list of byte lists.
    auto& update = record<ClientboundLightUpdate>(
        Body().varint(1).varint(2).varint(0).varint(0).varint(0).varint(0).then(wire).varint(0));
    const std::vector<std::vector<std::uint8_t>> lists{first, second};
    // Searching for a part of the text keeps the position and the masks out of the check. The
    // empty block list right behind it shows where the sky list ends.
    EXPECT_NE(calyra_core::description(update).find(
                  "sky_updates: " + calyra_core::description(lists) + ", block_updates: []"),
              std::string::npos);
}

TEST(ChunkPackets, ColumnsLightAndBlocks) {
    auto& empty = record<ClientboundLevelChunkWithLight>(
        Body().i32(-1).i32(2).varint(0).varint(0).varint(0).then(empty_light()));
    EXPECT_EQ(empty.x, -1);
    // A chunk with no section bytes still holds a list, an empty one, so the holder is tested
    // before it is dereferenced.
    EXPECT_TRUE(empty.chunk_data.data && empty.chunk_data.data->empty());
    EXPECT_TRUE(empty.light_data.sky_updates && empty.light_data.sky_updates->empty());

    // Heightmap kinds, a block entity below y = 0 with no data, one section byte.
    const std::vector<std::uint8_t> light(2048, 0x11);
    // After position 0, 0 come three heightmaps: kind 6 with the one long 5, then kinds 4 and -1
    // with no longs. Then one section byte, 42, and one block entity: packed position 0x12, y -64,
    // kind 49 and an end tag for its data. The light has a sky mask of one long, 2, three empty
    // masks, one sky array and no block arrays.
    auto& column = record<ClientboundLevelChunkWithLight>(Body()
                                                              .i32(0)
                                                              .i32(0)
                                                              .varint(3)
                                                              .varint(6)
                                                              .varint(1)
                                                              .i64(5)
                                                              .varint(4)
                                                              .varint(0)
                                                              .varint(-1)
                                                              .varint(0)
                                                              .varint(1)
                                                              .u8(42)
                                                              .varint(1)
                                                              .u8(0x12)
                                                              .i16(-64)
                                                              .varint(49)
                                                              .nbt_end()
                                                              .varint(1)
                                                              .i64(2)
                                                              .varint(0)
                                                              .varint(0)
                                                              .varint(0)
                                                              .varint(1)
                                                              .varint(2048)
                                                              .raw(light)
                                                              .varint(0));
    ASSERT_EQ(column.chunk_data.heightmaps.size(), 3u);
    // Kinds 6 and -1 both come out as WorldSurfaceWg and do not fail the packet. Heightmaps are
    // not merged by kind, so the list keeps its three entries.
    EXPECT_EQ(column.chunk_data.heightmaps[0].kind, HeightmapKind::WorldSurfaceWg);
    EXPECT_EQ(column.chunk_data.heightmaps[0].data, (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(column.chunk_data.heightmaps[1].kind, HeightmapKind::MotionBlocking);
    EXPECT_EQ(column.chunk_data.heightmaps[2].kind, HeightmapKind::WorldSurfaceWg);
    EXPECT_EQ(*column.chunk_data.data, (std::vector<std::uint8_t>{42}));
    ASSERT_EQ(column.chunk_data.block_entities.size(), 1u);
    EXPECT_EQ(column.chunk_data.block_entities[0].y, -64);
    // Kind 49 on the wire is read as registry entry 0 instead of being refused.
    EXPECT_EQ(registries::registry_id(column.chunk_data.block_entities[0].kind), 0u);
    // An end tag where the root tag would be means no data, not an error.
    EXPECT_FALSE(column.chunk_data.block_entities[0].data.has_value());
    EXPECT_EQ(column.light_data.sky_y_mask, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(column.light_data.sky_updates->size(), 1u);

    // x is whole, but z has just two of its four bytes.
    EXPECT_EQ(failure<ClientboundLevelChunkWithLight>(Body().i32(0).raw({0, 0})), kEof);
    // Each array has as many bytes as its length says, so the size alone is at fault. Zero is
    // refused like the others: an empty array does not pass for a missing one.
    for (std::int64_t size : {0, 2047, 4096})
        EXPECT_EQ(failure<ClientboundLightUpdate>(
                      light_update_head()
                          .varint(1)
                          .varint(size)
                          .raw(std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0))
                          .varint(0)),
                  fmt::format("Light array of {} bytes, expected 2048", size));
    // The length of the section bytes is 10 with 2 bytes behind it, and the error names both
    // numbers.
    EXPECT_EQ(failure<ClientboundLevelChunkWithLight>(
                  Body().i32(0).i32(0).varint(0).varint(10).raw({1, 2})),
              "Tried to read 10 bytes but there were only 2");

    // A wrong size ahead of a cut array: the cut is what is reported, as for
    // any list of byte arrays.
    EXPECT_EQ(failure<ClientboundLightUpdate>(
                  light_update_head().varint(2).varint(3).raw({1, 2, 3}).varint(2048).raw({1})),
              "Tried to read 2048 bytes but there were only 1");

    // The position is one big-endian long. Its high half, 2, is the second member of the ChunkPos,
    // and its low half, 0xFFFFFFFE or -2, is the first, so the order is the reverse of the
    // struct's.
    auto& biomes = record<ClientboundChunksBiomes>(
        Body().varint(1).raw({0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFE}).varint(1).u8(3));
    EXPECT_EQ(biomes.chunk_biome_data[0].pos, (ChunkPos{-2, 2}));

    // The long packs 22 bits of x, 22 of z and 20 of y, from the top down: 22 ones give -1, then
    // come 2 and 3. The struct lists them as x, y, z.
    auto& section = record<ClientboundSectionBlocksUpdate>(
        Body().raw({0xFF, 0xFF, 0xFC, 0x00, 0x00, 0x20, 0x00, 0x03}).varint(1).varlong(37428));
    EXPECT_EQ(section.section_pos, (ChunkSectionPos{-1, 3, 2}));
    ASSERT_EQ(section.states.size(), 1u);
    // 37428 is 9 * 4096 + 0x234: state 9 above twelve bits of position, which hold x 2, z 3 and y
    // 4 in four bits each.
    EXPECT_EQ(section.states[0].state.id(), 9);
    EXPECT_EQ(section.states[0].pos, (ChunkSectionBlockPos{2, 4, 3}));
    // The state sits above the twelve position bits, and 32366 is one more than the highest id
    // that the block update below accepts.
    EXPECT_EQ(failure<ClientboundSectionBlocksUpdate>(
                  Body().i64(0).varint(1).varlong(std::int64_t{32366} << 12)),
              "Unexpected enum variant 32366");
    // The count of -1 is not refused by itself. One entry is present, and the next finds no bytes,
    // which a VarLong reports with its own message and not as kEof.
    EXPECT_EQ(failure<ClientboundSectionBlocksUpdate>(Body().i64(0).varint(-1).varlong(1)),
              "Invalid VarLong");

    EXPECT_EQ(record<ClientboundBlockUpdate>(Body().pos(1, -1, 2).varint(32365)).block_state.id(),
              32365);
    EXPECT_EQ(record<ClientboundBlockUpdate>(Body().pos(1, -1, 2).varint(32365)).pos,
              (BlockPos{1, -1, 2}));
    EXPECT_EQ(failure<ClientboundBlockUpdate>(Body().pos(0, 0, 0).varint(32366)),
              "Unexpected enum variant 32366");
    // With all 64 bits set, each coordinate is sign-extended from its own width, so the three come
    // out as -1.
    EXPECT_EQ(record<ClientboundBlockUpdate>(
                  Body().raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).varint(1))
                  .pos,
              (BlockPos{-1, -1, -1}));
    // The packet with id 12 decodes from an empty body, so it needs no fields.
    EXPECT_TRUE(decode(12, Body()).has_value());
}

TEST(WorldPackets, EventsBorderAndTime) {
    // Kinds 14 and -1 fall to the same value as 0 and do not fail the packet, so the number sent
    // cannot be told from the result.
    for (auto [wire, want] : std::vector<std::pair<std::int64_t, GameEventKind>>{
             {3, GameEventKind::ChangeGameMode},
             {0, GameEventKind::NoRespawnBlockAvailable},
             {14, GameEventKind::NoRespawnBlockAvailable},
             {-1, GameEventKind::NoRespawnBlockAvailable}}) {
        auto& e = record<ClientboundGameEvent>(Body().varint(wire).f32(1));
        EXPECT_EQ(e.event, want);
        EXPECT_EQ(e.param, 1.0f);
    }
    // Builds the packet around its optional part. The knockback bytes must agree with the flag,
    // because the fields behind them are read from wherever the knockback ends.
    const auto explode = [](std::uint8_t flag, const Body& knock) {
        return Body()
            .f64(1)
            .f64(2)
            .f64(3)
            .f32(4)
            .i32(5)
            .u8(flag)
            .then(knock)
            .varint(0)
            .varint(1968)
            .varint(0);
    };
    auto& plain_explosion = record<ClientboundExplode>(explode(0, Body()));
    EXPECT_FALSE(plain_explosion.player_knockback.has_value());
    // Sound 1968 is read as registry entry 0, not as an error.
    EXPECT_EQ(registries::registry_id(plain_explosion.explosion_sound), 0u);
    // Flag 2 counts as present just as 1 would, so the three doubles are read.
    EXPECT_EQ(record<ClientboundExplode>(explode(2, Body().f64(0).f64(1).f64(0))).player_knockback,
              std::optional<Vec3>(Vec3{0, 1, 0}));
    // The count says 70000 block particles, but two follow, each a varint, two floats and a
    // varint. Reading stops with an error at the third.
    Body few = Body().f64(0).f64(0).f64(0).f32(0).i32(0).u8(0).varint(0).varint(0).varint(70000);
    few.varint(0).f32(0).f32(0).varint(1).varint(0).f32(0).f32(0).varint(1);
    EXPECT_EQ(failure<ClientboundExplode>(few), kEof);

    auto& time = record<ClientboundSetTime>(Body()
                                                .i64(100)
                                                .varint(3)
                                                .varint(1)
                                                .varlong(10)
                                                .f32(0)
                                                .f32(1)
                                                .varint(2)
                                                .varlong(20)
                                                .f32(0)
                                                .f32(1)
                                                .varint(1)
                                                .varlong(30)
                                                .f32(0)
                                                .f32(2));
    // Three updates arrive for clocks 1, 2 and 1. The second one for clock 1 replaces the first in
    // its place, so its 30 ticks stand at index 0 and two entries remain.
    ASSERT_EQ(time.clock_updates.size(), 2u);
    EXPECT_EQ(time.clock_updates[0].first, 1u);
    EXPECT_EQ(time.clock_updates[0].second.total_ticks, 30);
    // 0x80 says that another byte follows, and none does.
    EXPECT_EQ(failure<ClientboundSetTime>(Body().i64(0).varint(1).varint(1).u8(0x80)),
              "Invalid VarLong");
    // Two doubles are whole, and the next field is cut after two bytes.
    EXPECT_EQ(failure<ClientboundInitializeBorder>(Body().f64(0).f64(0).raw({1, 2})), kEof);
}
}  // namespace
}  // namespace calyra_protocol::packets::game
