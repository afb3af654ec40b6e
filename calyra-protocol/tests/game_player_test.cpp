/*
 * Checks how packets about the player's own state and the connection decode from hand-built
 * bodies, and which bad values are replaced, passed through or refused. One builder supplies the
 * spawn block that login and respawn share, so a change to that layout reaches both packets. The
 * login record is also kept to the end of its test, where its spawn data is used to look up a
 * dimension type.
 */
#include "calyra-core/registry_holder.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

// The order of these calls is the wire order. Game type 300 is deliberately out of range, and the
// byte 2 before the second dimension name is a presence flag for the death location, since a
// nonzero byte counts as true. Only the previous game type varies, because its byte is signed:
// 0xFF is -1 and means none.
Body spawn_info(std::uint8_t previous) {
    return Body()
        .varint(0)
        .str("minecraft:overworld")
        .i64(42)
        .varint(300)
        .u8(previous)
        .u8(0)
        .u8(1)
        .u8(2)
        .str("minecraft:the_nether")
        .pos(1, 2, 3)
        .varint(5)
        .varint(63);
}

TEST(PlayerPackets, LoginRespawnAndStatus) {
    Body login = Body()
                     .i32(7)
                     .u8(0)
                     .varint(1)
                     .str("minecraft:overworld")
                     .varint(20)
                     .varint(10)
                     .varint(8)
                     .u8(0)
                     .u8(1)
                     .u8(0)
                     .then(spawn_info(0xFF))
                     .u8(1)
                     .u8(0);
    auto& l = record<ClientboundLogin>(login);
    EXPECT_EQ(l.player_id, 7);
    // The 300 on the wire became Survival instead of an error.
    EXPECT_EQ(l.common.game_type, calyra_core::GameMode::Survival);
    EXPECT_FALSE(l.common.previous_game_type.has_value());
    ASSERT_TRUE(l.common.last_death_location.has_value());
    EXPECT_EQ(l.common.last_death_location->pos, (BlockPos{1, 2, 3}));
    EXPECT_EQ(l.common.sea_level, 63);
    EXPECT_TRUE(l.online_mode);
    // The reader also works directly on a cursor, without going through a packet id.
    Cursor bare(login.bytes);
    EXPECT_TRUE(read_clientbound_login(bare).has_value());
    // The copy leaves the full body intact while the last byte is dropped, which shows that the
    // final flag is required.
    Body cut = login;
    cut.bytes.pop_back();
    EXPECT_EQ(failure<ClientboundLogin>(cut), kEof);

    EXPECT_EQ(record<ClientboundRespawn>(spawn_info(0x03).u8(1)).common.previous_game_type,
              std::optional<calyra_core::GameMode>(calyra_core::GameMode::Spectator));
    // The previous game type is strict, unlike the current one: 4 fails, and 0xFE is reported as
    // -2 because the byte is signed. Only -1 stands for none.
    EXPECT_EQ(failure<ClientboundRespawn>(spawn_info(0x04).u8(1)), "Unexpected enum variant 4");
    EXPECT_EQ(failure<ClientboundRespawn>(spawn_info(0xFE).u8(1)), "Unexpected enum variant -2");

    EXPECT_EQ(record<ClientboundPlayerAbilities>(Body().u8(0x0F).f32(0).f32(0)).flags,
              (PlayerAbilitiesFlags{true, true, true, true}));
    // Only the low four bits are flags, so 0xF0 equals no flags at all.
    EXPECT_EQ(record<ClientboundPlayerAbilities>(Body().u8(0xF0).f32(0).f32(0)).flags,
              PlayerAbilitiesFlags{});
    // Difficulty wraps around its four values: 7 mod 4 is 3, Hard, and 4 mod 4 is 0, Peaceful.
    EXPECT_EQ(record<ClientboundChangeDifficulty>(Body().u8(7).u8(0)).difficulty, Difficulty::Hard);
    EXPECT_EQ(record<ClientboundChangeDifficulty>(Body().u8(4).u8(0)).difficulty,
              Difficulty::Peaceful);
    EXPECT_EQ(record<ClientboundSetHeldSlot>(Body().varint(-1)).slot, -1);

    // A repeated rule overwrites the earlier value but keeps its place, so Pvp stays first with
    // "false". Rule 200 is unknown and becomes AdvanceTime. Values stay strings.
    auto& rules = record<ClientboundGameRuleValues>(
        Body().varint(3).varint(38).str("true").varint(200).str("1").varint(38).str("false"));
    ASSERT_EQ(rules.values.size(), 2u);
    EXPECT_EQ(rules.values[0], (std::pair{registries::GameRule::Pvp, std::string("false")}));
    EXPECT_EQ(rules.values[1].first, registries::GameRule::AdvanceTime);

    auto& cooldown = record<ClientboundCooldown>(Body().str("minecraft:ender_pearl").varint(20));
    EXPECT_EQ(cooldown.cooldown_group, Identifier("minecraft:ender_pearl"));
    EXPECT_EQ(cooldown.duration, 20);

    // An empty registry holder gives a null pointer, so callers must check the result before using
    // it.
    calyra_core::RegistryHolder holder;
    EXPECT_EQ(resolve_dimension_type(l.common, holder), nullptr);
}

TEST(UpkeepPackets, ServerDataAndPacks) {
    EXPECT_FALSE(record<ClientboundServerData>(Body().text("motd").u8(0)).icon_bytes.has_value());
    // An icon of zero length is still present, which differs from a flag of 0.
    EXPECT_EQ(record<ClientboundServerData>(Body().text("motd").u8(1).varint(0)).icon_bytes,
              std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{}));
    auto& push = record<ClientboundResourcePackPush>(
        Body().uuid(0).str("http://x").str("h").u8(1).u8(1).text("ok?"));
    ASSERT_TRUE(push.prompt.has_value());
    EXPECT_EQ(plain(*push.prompt), "ok?");
    EXPECT_EQ(plain(record<ClientboundDisconnect>(Body().nbt_end()).reason), "");
    // The length is checked before the bytes are read: the body ends right after it, yet the error
    // is about the limit of 131068 (4 x 32767).
    EXPECT_EQ(failure<ClientboundResourcePackPush>(Body().uuid(0).varint(131069)),
              "The received encoded string buffer length is longer than maximum allowed (131069 > "
              "131068)");
    // The data has no length prefix; it is whatever remains after the channel name.
    auto& payload = record<ClientboundCustomPayload>(Body().str("quenk:session").raw({1, 2}));
    EXPECT_EQ(payload.data, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(decode(118, Body().raw({1, 2, 3})).has_value());
}

}  // namespace
}  // namespace calyra_protocol::packets::game
