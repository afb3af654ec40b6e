/*
 * Exercises the decoder from packet id to finished record, first the dispatch by id and its
 * errors, then entity, chunk and world packets. Bodies are built field by field in wire order; a
 * test then either inspects the decoded record or compares the error text. Many cases sit on a
 * boundary, such as the last valid id and the one after it, a list cut short, or unused flag bits.
 * One test works without bytes and applies a teleport to a position, look and velocity that are
 * updated in place.
 */
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

// Feeding an empty body to every id makes a packet with fields fail, and the error then names the
// reader that was reached. An id wired to the wrong reader shows up as a wrong id or name.
TEST(GameDecoder, EveryIdReachesItsOwnReader) {
    // These ids decode from an empty body. A new packet without fields has to be added here, or
    // the loop will expect it to fail.
    constexpr std::uint32_t units[] = {0, 12, 50, 67, 118, 139};
    for (std::uint32_t id = 0; id < kGamePacketCount; ++id) {
        auto r = decode(id, Body());
        if (std::find(std::begin(units), std::end(units), id) != std::end(units)) {
            ASSERT_TRUE(r.has_value()) << id;
            EXPECT_EQ(r->id(), id);
            continue;
        }
        ASSERT_FALSE(r.has_value()) << "id " << id << " decoded from an empty body";
        // The error must be of the Parse kind. The null check has to stop the test, because the
        // next lines dereference the pointer.
        const auto* p = r.error().get_if<read_error::Parse>();
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(p->packet_id, id);
        EXPECT_EQ(p->packet_name, kPacketNames[id]);
    }
    auto keep = decode(44, Body().i64(9));
    ASSERT_TRUE(keep.has_value());
    // The visitor receives the record as its concrete type, so the static name shows which
    // alternative the decoder stored.
    EXPECT_EQ(keep->visit([]<class R>(const R&) { return std::string(R::record_name); }),
              "ClientboundKeepAlive");
    EXPECT_EQ(kPacketNames[104], "set_health");
    EXPECT_EQ(kPacketNames[41], "mount_screen_open");
    EXPECT_EQ(kCaseNames[65], "PlayerChat");
    EXPECT_EQ(kCaseNames[140], "ShowDialog");
    // 141 is one past the last id, 140, and 4294967295 is the largest 32-bit value. Both must be
    // reported as unknown.
    for (std::uint32_t id : {141u, 4294967295u}) {
        auto r = decode(id, Body());
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().display(), fmt::format("Unknown packet id {} in state GamePacket", id));
    }
}

TEST(GameDecoder, TrailingBytesAreIgnoredAndShortBodiesNamed) {
    auto bundle = decode(0, Body().raw({1, 2, 3}));
    ASSERT_TRUE(bundle.has_value());
    EXPECT_TRUE(bundle->is<ClientboundBundleDelimiter>());
    // The three fields take their bytes and the two 9s are left over without an error.
    auto health = record<ClientboundSetHealth>(Body().f32(20).varint(20).f32(5).raw({9, 9}));
    EXPECT_EQ(health.food, 20);
    auto cut = decode(104, Body().f32(20));
    ASSERT_FALSE(cut.has_value());
    // The full display text wraps the cause with the packet's name and id, so a truncated body can
    // be traced to its packet.
    EXPECT_EQ(cut.error().display(),
              "Error reading packet set_health (id 104): failed to fill whole buffer");
    // Both bodies are one byte short: the keep-alive needs 8 bytes and the ping needs 4.
    EXPECT_EQ(failure<ClientboundKeepAlive>(Body().raw({1, 2, 3, 4, 5, 6, 7})), kEof);
    EXPECT_EQ(failure<ClientboundPing>(Body().raw({1, 2, 3})), kEof);
}

TEST(EntityPackets, SpawnAndMotion) {
    // The velocity has a variable length, so it is spliced into the middle. The fields after it
    // come out right only if the reader consumed exactly the velocity's bytes.
    const auto spawn = [](const Body& velocity) {
        return Body()
            .varint(5)
            .uuid(0)
            .varint(157)
            .f64(1)
            .f64(2)
            .f64(3)
            .then(velocity)
            .u8(10)
            .u8(20)
            .u8(30)
            .varint(7);
    };
    auto still = record<ClientboundAddEntity>(spawn(Body().u8(0)));
    EXPECT_EQ(still.id, 5);
    EXPECT_EQ(registries::registry_id(still.entity_type), 157u);
    EXPECT_EQ(still.position, (Vec3{1, 2, 3}));
    // A lone 0 byte is the whole encoding of zero velocity.
    EXPECT_TRUE(std::holds_alternative<calyra_core::PackedVec3::Zero>(still.movement.value));
    EXPECT_EQ(still.data, 7);
    // The 0x04 bit in the first byte 0x05 says that a varint follows the six packed bytes. If that
    // varint were left unread, x_rot would be 3 instead of 10 and data would be 30 instead of 7.
    auto scaled = record<ClientboundAddEntity>(spawn(Body().u8(0x05).u8(1).i32(2).varint(3)));
    EXPECT_EQ(scaled.x_rot, 10);
    EXPECT_EQ(scaled.data, 7);
    // Type 158 is one past the last entity type, 157, and becomes id 0 rather than failing.
    EXPECT_EQ(registries::registry_id(record<ClientboundAddEntity>(Body()
                                                                       .varint(5)
                                                                       .uuid(0)
                                                                       .varint(158)
                                                                       .f64(0)
                                                                       .f64(0)
                                                                       .f64(0)
                                                                       .u8(0)
                                                                       .raw({0, 0, 0})
                                                                       .varint(0))
                                          .entity_type),
              0u);

    // Unknown actions such as 6 and 255 become SwingMainHand.
    for (auto [wire, want] :
         std::vector<std::pair<std::int64_t, AnimateAction>>{{1, AnimateAction::Hurt},
                                                             {6, AnimateAction::SwingMainHand},
                                                             {255, AnimateAction::SwingMainHand}})
        EXPECT_EQ(record<ClientboundAnimate>(Body().varint(1).varint(wire)).action, want);
    EXPECT_EQ(
        record<ClientboundPlayerLookAt>(Body().varint(2).f64(0).f64(0).f64(0).u8(0)).from_anchor,
        LookAnchor::Feet);

    // Entity ids are sent plus one so that 0 can mean none: the cause 0 is absent and the direct
    // source 1 is entity 0.
    auto damage =
        record<ClientboundDamageEvent>(Body().varint(1).varint(2).varint(0).varint(1).u8(0));
    EXPECT_FALSE(damage.source_cause_id.has_value());
    EXPECT_EQ(damage.source_direct_id, std::optional<std::uint32_t>(0));

    // A long list must arrive complete, with no cap at 65536 entries.
    Body many;
    many.varint(70000);
    for (int i = 0; i < 70000; ++i) many.varint(i % 100);
    EXPECT_EQ(record<ClientboundRemoveEntities>(many).entity_ids.size(), 70000u);
    // The count promises three ids but only two follow; the partial list is not returned.
    EXPECT_EQ(failure<ClientboundRemoveEntities>(Body().varint(3).varint(1).varint(2)), kEof);

    const auto teleport = [](std::int32_t flags) {
        return Body()
            .varint(1)
            .f64(1)
            .f64(2)
            .f64(3)
            .f64(0)
            .f64(0)
            .f64(0)
            .f32(90)
            .f32(0)
            .i32(flags)
            .u8(2);
    };
    // Only the low nine bits carry meaning. 0xFFFFFE00 sets every bit above them and none of the
    // nine, so nothing is relative, while 0x1FF sets exactly those nine.
    auto none = record<ClientboundTeleportEntity>(teleport(static_cast<std::int32_t>(0xFFFFFE00)));
    EXPECT_EQ(none.relative, RelativeMovements{});
    EXPECT_TRUE(none.on_ground);  // a bool byte of 2 is true
    auto all = record<ClientboundTeleportEntity>(teleport(0x1FF));
    EXPECT_EQ(all.relative,
              (RelativeMovements{true, true, true, true, true, true, true, true, true}));
}

TEST(EntityPackets, TeleportsApplyToPositionLookAndVelocity) {
    PositionMoveRotation change{{1, 2, 3}, {0.5, 0, 0}, {10, 120}};
    Vec3 pos{100, 100, 100}, vel{9, 9, 9};
    LookDirection look{0, 0};
    // With no flags set, the change replaces the old position, velocity and look outright, so none
    // of the starting values may survive.
    apply_position_move_rotation({}, change, pos, look, vel);
    EXPECT_EQ(pos, (Vec3{1, 2, 3}));
    EXPECT_EQ(vel, (Vec3{0.5, 0, 0}));
    EXPECT_EQ(look.y_rot, 10);
    EXPECT_EQ(look.x_rot, 90);  // pitch clamped

    // Both rotations are relative with a change of 0, so the look stays at 30, 10 and there is no
    // turn to apply. The velocity must then come back bit for bit, which is why the comparison is
    // exact.
    RelativeMovements keep{};
    keep.rotate_delta = keep.delta_x = keep.delta_y = keep.delta_z = true;
    keep.y_rot = keep.x_rot = true;
    PositionMoveRotation same{{0, 0, 0}, {0, 0, 0}, {0, 0}};
    Vec3 p2{}, v2{1, 2, 3};
    LookDirection l2{30, 10};
    apply_position_move_rotation(keep, same, p2, l2, v2);
    EXPECT_EQ(v2, (Vec3{1, 2, 3}));  // sine 0, cosine 1 exactly

    // Here the yaw goes from 0 to 90 and the velocity turns with it, moving its length of 1 from x
    // to z. The result is compared within a tolerance, because the sine and cosine of 90 degrees
    // are not exact in floating point.
    PositionMoveRotation turn{{0, 0, 0}, {0, 0, 0}, {90, 0}};
    Vec3 p3{}, v3{1, 0, 0};
    LookDirection l3{0, 0};
    RelativeMovements rotate{};
    rotate.rotate_delta = rotate.delta_x = rotate.delta_y = rotate.delta_z = true;
    apply_position_move_rotation(rotate, turn, p3, l3, v3);
    EXPECT_NEAR(v3.x, 0, 1e-6);
    EXPECT_NEAR(std::abs(v3.z), 1, 1e-6);
}

TEST(EntityPackets, EntityState) {
    // 0xFF in place of an index ends the list, so this body has no items.
    EXPECT_TRUE(record<ClientboundSetEntityData>(Body().varint(1).u8(0xFF)).packed_items.empty());
    // Index 0 appears twice, first as type 0 with 7 and then as type 1 with 300. Both entries are
    // kept in order, so whoever applies them decides which one wins.
    auto twice = record<ClientboundSetEntityData>(
        Body().varint(1).u8(0).varint(0).u8(7).u8(0).varint(1).varint(300).u8(0xFF));
    ASSERT_EQ(twice.packed_items.size(), 2u);
    EXPECT_EQ(std::get<std::int8_t>(twice.packed_items[0].value.value), 7);
    EXPECT_EQ(std::get<std::int32_t>(twice.packed_items[1].value.value), 300);
    // The end marker is required even when the last item is complete.
    EXPECT_EQ(failure<ClientboundSetEntityData>(Body().varint(1).u8(0).varint(0).u8(1)), kEof);
    // Type 20 holds a pose. Pose 99 is unknown and is stored as 0.
    auto pose =
        record<ClientboundSetEntityData>(Body().varint(1).u8(6).varint(20).varint(99).u8(0xFF));
    EXPECT_EQ(std::get<std::int32_t>(pose.packed_items[0].value.value), 0);

    // The high bit of the slot byte means another entry follows: 0x80 is slot 0 with more to come,
    // and 0x05 is slot 5 and the last.
    auto equipment =
        record<ClientboundSetEquipment>(Body().varint(1).u8(0x80).varint(0).u8(0x05).varint(0));
    ASSERT_EQ(equipment.slots.size(), 2u);
    EXPECT_EQ(equipment.slots[0].first, EquipmentSlot::Mainhand);
    EXPECT_EQ(equipment.slots[1].first, EquipmentSlot::Head);
    // An unknown slot is refused, and the message shows the raw byte: 0x88 is reported as 136, not
    // as 8 with the high bit removed.
    EXPECT_EQ(failure<ClientboundSetEquipment>(Body().varint(1).u8(0x88).varint(0)),
              "Unexpected enum variant 136");
    EXPECT_EQ(failure<ClientboundSetEquipment>(Body().varint(1).u8(0x08).varint(0)),
              "Unexpected enum variant 8");

    // Operation 7 is unknown and becomes AddValue; the modifier itself is kept.
    auto attrs = record<ClientboundUpdateAttributes>(
        Body().varint(1).varint(1).varint(23).f64(20).varint(1).str("m").f64(1).varint(7));
    ASSERT_EQ(attrs.values.size(), 1u);
    EXPECT_EQ(attrs.values[0].modifiers[0].operation, AttributeOperation::AddValue);

    // Effect 45 is unknown and becomes id 0. The flags 0x05 set bits 0 and 2, hence the first and
    // third fields, and bits above the lowest four are ignored.
    auto effect = record<ClientboundUpdateMobEffect>(
        Body().varint(1).varint(45).varint(2).varint(100).u8(0x05));
    EXPECT_EQ(registries::registry_id(effect.mob_effect), 0u);
    EXPECT_EQ(effect.data.flags, (MobEffectFlags{true, false, true, false}));
    EXPECT_EQ(record<ClientboundUpdateMobEffect>(
                  Body().varint(1).varint(1).varint(2).varint(100).u8(0xFF))
                  .data.flags,
              (MobEffectFlags{true, true, true, true}));
}

// Six zeros: four empty masks followed by two empty lists of light arrays, sky before block.
Body empty_light() {
    return Body().varint(0).varint(0).varint(0).varint(0).varint(0).varint(0);
}

TEST(ChunkPackets, ColumnsLightAndBlocks) {
    auto empty = record<ClientboundLevelChunkWithLight>(
        Body().i32(-1).i32(2).varint(0).varint(0).varint(0).then(empty_light()));
    EXPECT_EQ(empty.x, -1);
    // The data is held through a pointer, so the test first checks that it is set: an empty column
    // still has a buffer.
    EXPECT_TRUE(empty.chunk_data.data && empty.chunk_data.data->empty());
    EXPECT_TRUE(empty.light_data.sky_updates && empty.light_data.sky_updates->empty());

    // Heightmap kinds, a block entity below y = 0 with no data, one section byte.
    const std::vector<std::uint8_t> light(2048, 0x11);
    // The three heightmap kinds are 6, 4 and -1; 6 and -1 are unknown and both become
    // WorldSurfaceWg. Block entity kind 49 becomes id 0, and its lone end tag means no data. In
    // the light part, the sky mask 2 sets bit 1 and is matched by one array of 2048 bytes.
    auto column = record<ClientboundLevelChunkWithLight>(Body()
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
    // Two entries now share the kind WorldSurfaceWg, yet all three remain, so a kind is not a
    // unique key in this list.
    ASSERT_EQ(column.chunk_data.heightmaps.size(), 3u);
    EXPECT_EQ(column.chunk_data.heightmaps[0].kind, HeightmapKind::WorldSurfaceWg);
    EXPECT_EQ(column.chunk_data.heightmaps[0].data, (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(column.chunk_data.heightmaps[1].kind, HeightmapKind::MotionBlocking);
    EXPECT_EQ(column.chunk_data.heightmaps[2].kind, HeightmapKind::WorldSurfaceWg);
    EXPECT_EQ(*column.chunk_data.data, (std::vector<std::uint8_t>{42}));
    ASSERT_EQ(column.chunk_data.block_entities.size(), 1u);
    EXPECT_EQ(column.chunk_data.block_entities[0].y, -64);
    EXPECT_EQ(registries::registry_id(column.chunk_data.block_entities[0].kind), 0u);
    EXPECT_FALSE(column.chunk_data.block_entities[0].data.has_value());
    EXPECT_EQ(column.light_data.sky_y_mask, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(column.light_data.sky_updates->size(), 1u);

    EXPECT_EQ(failure<ClientboundLevelChunkWithLight>(Body().i32(0).raw({0, 0})), kEof);
    // Only 2048 bytes will do, neither an empty array nor an exact double. The body supplies as
    // many bytes as it announces, so it is the size that fails and not the end of the data.
    for (std::int64_t size : {0, 2047, 4096})
        EXPECT_EQ(failure<ClientboundLightUpdate>(
                      Body()
                          .varint(0)
                          .varint(0)
                          .varint(0)
                          .varint(0)
                          .varint(0)
                          .varint(0)
                          .varint(1)
                          .varint(size)
                          .raw(std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0))
                          .varint(0)),
                  fmt::format("Light array of {} bytes, expected 2048", size));
    // A byte buffer that is too short reports the announced and the available size, unlike
    // fixed-size fields, which give the general end-of-data error.
    EXPECT_EQ(failure<ClientboundLevelChunkWithLight>(
                  Body().i32(0).i32(0).varint(0).varint(10).raw({1, 2})),
              "Tried to read 10 bytes but there were only 2");

    // As elsewhere in the packed chunk positions, z = 2 comes before x = -2.
    auto biomes = record<ClientboundChunksBiomes>(
        Body().varint(1).raw({0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFE}).varint(1).u8(3));
    EXPECT_EQ(biomes.chunk_biome_data[0].pos, (ChunkPos{-2, 2}));

    // The position packs x in the top 22 bits, z in the next 22 and y in the low 20, giving -1, 2
    // and 3. The block entry 37428 is 9 x 4096 + 0x234: state 9, then one hex digit each for x =
    // 2, z = 3 and y = 4.
    auto section = record<ClientboundSectionBlocksUpdate>(
        Body().raw({0xFF, 0xFF, 0xFC, 0x00, 0x00, 0x20, 0x00, 0x03}).varint(1).varlong(37428));
    EXPECT_EQ(section.section_pos, (ChunkSectionPos{-1, 3, 2}));
    ASSERT_EQ(section.states.size(), 1u);
    EXPECT_EQ(section.states[0].state.id(), 9);
    EXPECT_EQ(section.states[0].pos, (ChunkSectionBlockPos{2, 4, 3}));
    // The state is checked after the 12 position bits are shifted out, so the message shows 32366
    // itself.
    EXPECT_EQ(failure<ClientboundSectionBlocksUpdate>(
                  Body().i64(0).varint(1).varlong(std::int64_t{32366} << 12)),
              "Unexpected enum variant 32366");
    // A count of -1 is not taken as an empty list. The failure is reported as an invalid VarLong.
    EXPECT_EQ(failure<ClientboundSectionBlocksUpdate>(Body().i64(0).varint(-1).varlong(1)),
              "Invalid VarLong");

    EXPECT_EQ(record<ClientboundBlockUpdate>(Body().pos(1, -1, 2).varint(32365)).block_state.id(),
              32365);
    EXPECT_EQ(record<ClientboundBlockUpdate>(Body().pos(1, -1, 2).varint(32365)).pos,
              (BlockPos{1, -1, 2}));
    // 32365 is the last block state, and one more is refused. Unlike entity types or effects, a
    // block state has no default to fall back on.
    EXPECT_EQ(failure<ClientboundBlockUpdate>(Body().pos(0, 0, 0).varint(32366)),
              "Unexpected enum variant 32366");
    // With every bit set, each coordinate must be sign-extended from its own width to give -1.
    EXPECT_EQ(record<ClientboundBlockUpdate>(
                  Body().raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).varint(1))
                  .pos,
              (BlockPos{-1, -1, -1}));
    EXPECT_TRUE(decode(12, Body()).has_value());
}

TEST(WorldPackets, EventsBorderAndTime) {
    // Kinds 0, 14 and -1 all become NoRespawnBlockAvailable, and the parameter after them is still
    // read correctly.
    for (auto [wire, want] : std::vector<std::pair<std::int64_t, GameEventKind>>{
             {3, GameEventKind::ChangeGameMode},
             {0, GameEventKind::NoRespawnBlockAvailable},
             {14, GameEventKind::NoRespawnBlockAvailable},
             {-1, GameEventKind::NoRespawnBlockAvailable}}) {
        auto e = record<ClientboundGameEvent>(Body().varint(wire).f32(1));
        EXPECT_EQ(e.event, want);
        EXPECT_EQ(e.param, 1.0f);
    }
    // The knockback vector is on the wire only if the flag is nonzero, so the caller must pass a
    // matching pair. The sound is given as 1968.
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
    auto plain_explosion = record<ClientboundExplode>(explode(0, Body()));
    EXPECT_FALSE(plain_explosion.player_knockback.has_value());
    // In the sound packet 1968 is a holder for id 1967, but here it decodes to id 0, so the two
    // fields must not share a reader.
    EXPECT_EQ(registries::registry_id(plain_explosion.explosion_sound), 0u);
    EXPECT_EQ(record<ClientboundExplode>(explode(2, Body().f64(0).f64(1).f64(0))).player_knockback,
              std::optional<Vec3>(Vec3{0, 1, 0}));
    // The list claims 70000 particles and supplies two. A big count is no error by itself;
    // decoding fails when the bytes run out.
    Body few = Body().f64(0).f64(0).f64(0).f32(0).i32(0).u8(0).varint(0).varint(0).varint(70000);
    few.varint(0).f32(0).f32(0).varint(1).varint(0).f32(0).f32(0).varint(1);
    EXPECT_EQ(failure<ClientboundExplode>(few), kEof);

    // Clock 1 is sent twice. The later entry replaces the earlier in place, so two clocks remain
    // and the first holds 30 ticks instead of 10.
    auto time = record<ClientboundSetTime>(Body()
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
    ASSERT_EQ(time.clock_updates.size(), 2u);
    EXPECT_EQ(time.clock_updates[0].first, 1u);
    EXPECT_EQ(time.clock_updates[0].second.total_ticks, 30);
    // 0x80 says that another byte follows, but the body ends. A VarLong cut off like this has its
    // own message instead of the general end-of-data error.
    EXPECT_EQ(failure<ClientboundSetTime>(Body().i64(0).varint(1).varint(1).u8(0x80)),
              "Invalid VarLong");
    EXPECT_EQ(failure<ClientboundInitializeBorder>(Body().f64(0).f64(0).raw({1, 2})), kEof);
}

}  // namespace
}  // namespace calyra_protocol::packets::game
