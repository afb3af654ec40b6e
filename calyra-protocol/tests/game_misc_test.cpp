// The sound, map, particle and debug packets from the server.

#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

// Two kinds of bad id behave differently here: an unknown sound source turns into a default value,
// while a sound holder past the end of its registry fails the whole packet.
TEST(SoundAndMapPackets, HoldersSourcesAndPatches) {
    // Source 9 is the last one kept as it is. 10, 255 and -1 decode to Master, so a source id out
    // of range never costs the client the packet.
    for (auto [wire, want] :
         std::vector<std::pair<std::int64_t, SoundSource>>{{9, SoundSource::Voice},
                                                           {10, SoundSource::Master},
                                                           {255, SoundSource::Master},
                                                           {-1, SoundSource::Master}})
        EXPECT_EQ(record<ClientboundSoundEntity>(
                      Body().varint(1).varint(wire).varint(0).f32(1).f32(1).i64(0))
                      .source,
                  want);
    // A nonzero holder n refers to registry id n - 1, and 0 means that the sound is written
    // inline. The coordinates follow as plain 32-bit integers, and z comes back as the same 1000
    // that was written, with no scaling.
    const auto sound = [](std::int64_t holder) {
        return Body().varint(holder).varint(0).i32(12).i32(-4).i32(1000).f32(1).f32(1).i64(3);
    };
    EXPECT_EQ(std::get<registries::SoundEvent>(record<ClientboundSound>(sound(1968)).sound.value),
              registries::registry_from_id<registries::SoundEvent>(1967));
    EXPECT_EQ(record<ClientboundSound>(sound(1)).z, 1000);
    // Holder 1969 means id 1968, one past the last sound at 1967. The message gives the id after
    // the 1 is taken off, not the number on the wire.
    EXPECT_EQ(failure<ClientboundSound>(sound(1969)), "Unexpected enum variant 1968");
    // Holder 0 is followed by the sound's own name and a flag byte, 0 here, before the source 3
    // that decodes to Weather.
    auto& custom = record<ClientboundSound>(
        Body().varint(0).str("x:y").u8(0).varint(3).i32(0).i32(0).i32(0).f32(1).f32(1).i64(0));
    EXPECT_EQ(std::get<calyra_core::CustomSound>(custom.sound.value).sound_id, Identifier("x:y"));
    EXPECT_EQ(custom.source, SoundSource::Weather);

    // The flag byte decides what follows: 3 sets both low bits, so a source and a name are read.
    // Source 42 is unknown and becomes Master, but it still counts as present.
    auto& stop = record<ClientboundStopSound>(Body().u8(3).varint(42).str("a:b"));
    EXPECT_EQ(stop.filter.source, std::optional(SoundSource::Master));
    EXPECT_TRUE(stop.filter.name.has_value());
    // 0xFC has both low bits clear, so nothing more is read and the higher bits have no effect.
    EXPECT_EQ(record<ClientboundStopSound>(Body().u8(0xFC)).filter, StopSoundFilter{});
    EXPECT_EQ(failure<ClientboundLevelParticles>(Body().u8(0).u8(0).f64(0).f64(0)), kEof);

    // Decoration kind 27 is one past RedX at 26 and becomes Player. The patch is 2 by 2 and needs
    // 4 colours but brings 10, and all 10 are kept: extra colours are accepted, too few are not.
    auto& map = record<ClientboundMapItemData>(Body()
                                                   .varint(1)
                                                   .u8(2)
                                                   .u8(0)
                                                   .u8(1)
                                                   .varint(2)
                                                   .varint(26)
                                                   .raw({1, 2, 3})
                                                   .u8(0)
                                                   .varint(27)
                                                   .raw({1, 2, 3})
                                                   .u8(0)
                                                   .u8(2)
                                                   .u8(2)
                                                   .u8(0)
                                                   .u8(0)
                                                   .varint(10)
                                                   .raw(std::vector<std::uint8_t>(10, 5)));
    ASSERT_TRUE(map.decorations.has_value());
    EXPECT_EQ((*map.decorations)[0].decoration_type, MapDecorationKind::RedX);
    EXPECT_EQ((*map.decorations)[1].decoration_type, MapDecorationKind::Player);
    EXPECT_EQ(map.color_patch->map_colors.size(), 10u);
    // A first patch byte of 0 means there is no patch, so the reader stops there and the 9 is left
    // over.
    EXPECT_FALSE(record<ClientboundMapItemData>(Body().varint(1).u8(0).u8(0).u8(0).u8(0).u8(9))
                     .color_patch.has_value());
    // A patch whose colours do not cover width x height is refused.
    EXPECT_NE(
        failure<ClientboundMapItemData>(
            Body().varint(1).u8(0).u8(0).u8(0).u8(4).u8(4).u8(0).u8(0).varint(3).raw({1, 2, 3})),
        "decoded");
    // A width of 5 commits the reader to the rest of the patch header, which the body does not
    // hold.
    EXPECT_EQ(failure<ClientboundMapItemData>(Body().varint(1).u8(0).u8(0).u8(0).u8(5).u8(1).u8(1)),
              kEof);
}

TEST(DebugPackets, SubscriptionsAndWaypoints) {
    // Kind 16 is unknown and becomes kind 0. The flag byte 1 still makes the value present, though
    // no payload bytes follow it.
    auto& unknown = record<ClientboundDebugBlockValue>(Body().pos(0, 0, 0).varint(16).u8(1));
    EXPECT_EQ(unknown.update.kind, 0);
    EXPECT_TRUE(unknown.update.value.has_value());
    EXPECT_FALSE(record<ClientboundDebugBlockValue>(Body().pos(0, 0, 0).varint(10).u8(0))
                     .update.value.has_value());
    // The variant index is the kind number, so kind 6 is read back with get<6>. Reordering the
    // alternatives would break this link.
    EXPECT_EQ(
        std::get<6>(record<ClientboundDebugEntityValue>(Body().i32(1).varint(6).u8(1).varint(2))
                        .update.value->value),
        EntityBlockIntersection::InAir);
    // An event has no presence flag: the payload 77 comes directly after kind 9, unlike in the
    // value packets above.
    EXPECT_EQ(std::get<9>(record<ClientboundDebugEvent>(Body().varint(9).varint(77)).event.value),
              77);
    // A chunk position here is one 64-bit number with z in the upper half and x in the lower. The
    // first four bytes give z = 5 and the last four give x = -2.
    EXPECT_EQ(record<ClientboundDebugChunkValue>(
                  Body().raw({0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFE}).varint(0).u8(0))
                  .chunk_pos,
              (ChunkPos{-2, 5}));
    EXPECT_TRUE(record<ClientboundDebugSample>(Body().varint(0).varint(7)).sample.empty());

    // The flag byte 1 announces a size of three varints, which are signed, so -3 survives.
    auto& status = record<ClientboundTestInstanceBlockStatus>(
        Body().text("ok").u8(1).varint(-3).varint(4).varint(5));
    EXPECT_EQ(status.size, std::optional(BlockPos{-3, 4, 5}));
    EXPECT_FALSE(
        record<ClientboundTestInstanceBlockStatus>(Body().text("ok").u8(0)).size.has_value());

    // Operation 5 decodes to Track. The next value, 0, selects a string identifier, where 1 in the
    // packet below selects a UUID. The three colour bytes join with the first one highest, giving
    // 0x123456, and data kind 3 carries a single float.
    auto& wp = record<ClientboundWaypoint>(Body()
                                               .varint(5)
                                               .varint(0)
                                               .str("w")
                                               .str("a:b")
                                               .u8(1)
                                               .raw({0x12, 0x34, 0x56})
                                               .varint(3)
                                               .f32(1.5f));
    EXPECT_EQ(wp.operation, WaypointOperation::Track);
    EXPECT_EQ(std::get<std::string>(wp.waypoint.identifier), "w");
    EXPECT_EQ(wp.waypoint.icon.color, std::optional<std::uint32_t>(0x123456));
    EXPECT_EQ(std::get<float>(wp.waypoint.data.value), 1.5f);
    // With no colour and a data kind of -1, the body ends right after the kind: an unknown kind
    // becomes Empty and reads no payload.
    auto& by_uuid =
        record<ClientboundWaypoint>(Body().varint(1).varint(1).uuid(0).str("a:b").u8(0).varint(-1));
    EXPECT_TRUE(std::holds_alternative<calyra_buf::Uuid>(by_uuid.waypoint.identifier));
    EXPECT_TRUE(std::holds_alternative<WaypointData::Empty>(by_uuid.waypoint.data.value));
}

}  // namespace
}  // namespace calyra_protocol::packets::game
