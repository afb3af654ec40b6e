#include "calyra-chat/display.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/tests/body.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_protocol::packets::game {
namespace {

using testing::Body;

std::string plain(const FormattedText& t) {
    return calyra_chat::formatted_text_to_string(t);
}

tl::expected<GameClientboundPacket, PacketReadError> decode(std::uint32_t id, const Body& b) {
    Cursor c(b.bytes);
    return read_game_clientbound_packet(id, c);
}

// The record of a body that must decode as T.
template <class T>
T record(const Body& b) {
    auto r = decode(GamePacketId<T>::value, b);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().display());
    if (!r || !r->template is<T>()) return T{};
    return std::move(*r->template get_if<T>());
}

// The Display text of the read error's source for a body of packet T.
template <class T>
std::string failure(const Body& b) {
    auto r = decode(GamePacketId<T>::value, b);
    if (r.has_value()) return "decoded";
    const auto* p = r.error().template get_if<read_error::Parse>();
    if (p == nullptr) return r.error().display();
    EXPECT_EQ(p->packet_id, GamePacketId<T>::value);
    EXPECT_EQ(p->packet_name, kPacketNames[GamePacketId<T>::value]);
    return p->source.display();
}

constexpr std::string_view kEof = "failed to fill whole buffer";

TEST(GameDecoder, EveryIdReachesItsOwnReader) {
    constexpr std::uint32_t units[] = {0, 12, 50, 67, 118, 139};
    for (std::uint32_t id = 0; id < kGamePacketCount; ++id) {
        auto r = decode(id, Body());
        if (std::find(std::begin(units), std::end(units), id) != std::end(units)) {
            ASSERT_TRUE(r.has_value()) << id;
            EXPECT_EQ(r->id(), id);
            continue;
        }
        ASSERT_FALSE(r.has_value()) << "id " << id << " decoded from an empty body";
        const auto* p = r.error().get_if<read_error::Parse>();
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(p->packet_id, id);
        EXPECT_EQ(p->packet_name, kPacketNames[id]);
    }
    EXPECT_EQ(kPacketNames[104], "set_health");
    EXPECT_EQ(kPacketNames[41], "mount_screen_open");
    EXPECT_EQ(kCaseNames[65], "PlayerChat");
    EXPECT_EQ(kCaseNames[140], "ShowDialog");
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
    auto health = record<ClientboundSetHealth>(Body().f32(20).varint(20).f32(5).raw({9, 9}));
    EXPECT_EQ(health.food, 20);
    auto cut = decode(104, Body().f32(20));
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error().display(),
              "Error reading packet set_health (id 104): failed to fill whole buffer");
    EXPECT_EQ(failure<ClientboundKeepAlive>(Body().raw({1, 2, 3, 4, 5, 6, 7})), kEof);
    EXPECT_EQ(failure<ClientboundPing>(Body().raw({1, 2, 3})), kEof);
}

TEST(EntityPackets, SpawnAndMotion) {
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
    EXPECT_TRUE(std::holds_alternative<calyra_core::PackedVec3::Zero>(still.movement.value));
    EXPECT_EQ(still.data, 7);
    auto scaled = record<ClientboundAddEntity>(spawn(Body().u8(0x05).u8(1).i32(2).varint(3)));
    EXPECT_EQ(scaled.x_rot, 10);
    EXPECT_EQ(scaled.data, 7);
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

    for (auto [wire, want] :
         std::vector<std::pair<std::int64_t, AnimateAction>>{{1, AnimateAction::Hurt},
                                                             {6, AnimateAction::SwingMainHand},
                                                             {255, AnimateAction::SwingMainHand}})
        EXPECT_EQ(record<ClientboundAnimate>(Body().varint(1).varint(wire)).action, want);
    EXPECT_EQ(
        record<ClientboundPlayerLookAt>(Body().varint(2).f64(0).f64(0).f64(0).u8(0)).from_anchor,
        LookAnchor::Feet);

    auto damage =
        record<ClientboundDamageEvent>(Body().varint(1).varint(2).varint(0).varint(1).u8(0));
    EXPECT_FALSE(damage.source_cause_id.has_value());
    EXPECT_EQ(damage.source_direct_id, std::optional<std::uint32_t>(0));

    Body many;
    many.varint(70000);
    for (int i = 0; i < 70000; ++i) many.varint(i % 100);
    EXPECT_EQ(record<ClientboundRemoveEntities>(many).entity_ids.size(), 70000u);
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
    apply_position_move_rotation({}, change, pos, look, vel);
    EXPECT_EQ(pos, (Vec3{1, 2, 3}));
    EXPECT_EQ(vel, (Vec3{0.5, 0, 0}));
    EXPECT_EQ(look.y_rot, 10);
    EXPECT_EQ(look.x_rot, 90);  // pitch clamped

    RelativeMovements keep{};
    keep.rotate_delta = keep.delta_x = keep.delta_y = keep.delta_z = true;
    keep.y_rot = keep.x_rot = true;
    PositionMoveRotation same{{0, 0, 0}, {0, 0, 0}, {0, 0}};
    Vec3 p2{}, v2{1, 2, 3};
    LookDirection l2{30, 10};
    apply_position_move_rotation(keep, same, p2, l2, v2);
    EXPECT_EQ(v2, (Vec3{1, 2, 3}));  // sine 0, cosine 1 exactly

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
    EXPECT_TRUE(record<ClientboundSetEntityData>(Body().varint(1).u8(0xFF)).packed_items.empty());
    auto twice = record<ClientboundSetEntityData>(
        Body().varint(1).u8(0).varint(0).u8(7).u8(0).varint(1).varint(300).u8(0xFF));
    ASSERT_EQ(twice.packed_items.size(), 2u);
    EXPECT_EQ(std::get<std::int8_t>(twice.packed_items[0].value.value), 7);
    EXPECT_EQ(std::get<std::int32_t>(twice.packed_items[1].value.value), 300);
    EXPECT_EQ(failure<ClientboundSetEntityData>(Body().varint(1).u8(0).varint(0).u8(1)), kEof);
    auto pose =
        record<ClientboundSetEntityData>(Body().varint(1).u8(6).varint(20).varint(99).u8(0xFF));
    EXPECT_EQ(std::get<std::int32_t>(pose.packed_items[0].value.value), 0);

    auto equipment =
        record<ClientboundSetEquipment>(Body().varint(1).u8(0x80).varint(0).u8(0x05).varint(0));
    ASSERT_EQ(equipment.slots.size(), 2u);
    EXPECT_EQ(equipment.slots[0].first, EquipmentSlot::Mainhand);
    EXPECT_EQ(equipment.slots[1].first, EquipmentSlot::Head);
    EXPECT_EQ(failure<ClientboundSetEquipment>(Body().varint(1).u8(0x88).varint(0)),
              "Unexpected enum variant 136");
    EXPECT_EQ(failure<ClientboundSetEquipment>(Body().varint(1).u8(0x08).varint(0)),
              "Unexpected enum variant 8");

    auto attrs = record<ClientboundUpdateAttributes>(
        Body().varint(1).varint(1).varint(23).f64(20).varint(1).str("m").f64(1).varint(7));
    ASSERT_EQ(attrs.values.size(), 1u);
    EXPECT_EQ(attrs.values[0].modifiers[0].operation, AttributeOperation::AddValue);

    auto effect = record<ClientboundUpdateMobEffect>(
        Body().varint(1).varint(45).varint(2).varint(100).u8(0x05));
    EXPECT_EQ(registries::registry_id(effect.mob_effect), 0u);
    EXPECT_EQ(effect.data.flags, (MobEffectFlags{true, false, true, false}));
    EXPECT_EQ(record<ClientboundUpdateMobEffect>(
                  Body().varint(1).varint(1).varint(2).varint(100).u8(0xFF))
                  .data.flags,
              (MobEffectFlags{true, true, true, true}));
}

Body empty_light() {
    return Body().varint(0).varint(0).varint(0).varint(0).varint(0).varint(0);
}

TEST(ChunkPackets, ColumnsLightAndBlocks) {
    auto empty = record<ClientboundLevelChunkWithLight>(
        Body().i32(-1).i32(2).varint(0).varint(0).varint(0).then(empty_light()));
    EXPECT_EQ(empty.x, -1);
    EXPECT_TRUE(empty.chunk_data.data && empty.chunk_data.data->empty());
    EXPECT_TRUE(empty.light_data.sky_updates && empty.light_data.sky_updates->empty());

    // Heightmap kinds, a block entity below y = 0 with no data, one section byte.
    const std::vector<std::uint8_t> light(2048, 0x11);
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
    EXPECT_EQ(failure<ClientboundLevelChunkWithLight>(
                  Body().i32(0).i32(0).varint(0).varint(10).raw({1, 2})),
              "Tried to read 10 bytes but there were only 2");

    auto biomes = record<ClientboundChunksBiomes>(
        Body().varint(1).raw({0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFE}).varint(1).u8(3));
    EXPECT_EQ(biomes.chunk_biome_data[0].pos, (ChunkPos{-2, 2}));

    auto section = record<ClientboundSectionBlocksUpdate>(
        Body().raw({0xFF, 0xFF, 0xFC, 0x00, 0x00, 0x20, 0x00, 0x03}).varint(1).varlong(37428));
    EXPECT_EQ(section.section_pos, (ChunkSectionPos{-1, 3, 2}));
    ASSERT_EQ(section.states.size(), 1u);
    EXPECT_EQ(section.states[0].state.id(), 9);
    EXPECT_EQ(section.states[0].pos, (ChunkSectionBlockPos{2, 4, 3}));
    EXPECT_EQ(failure<ClientboundSectionBlocksUpdate>(
                  Body().i64(0).varint(1).varlong(std::int64_t{32366} << 12)),
              "Unexpected enum variant 32366");
    EXPECT_EQ(failure<ClientboundSectionBlocksUpdate>(Body().i64(0).varint(-1).varlong(1)),
              "Invalid VarLong");

    EXPECT_EQ(record<ClientboundBlockUpdate>(Body().pos(1, -1, 2).varint(32365)).block_state.id(),
              32365);
    EXPECT_EQ(record<ClientboundBlockUpdate>(Body().pos(1, -1, 2).varint(32365)).pos,
              (BlockPos{1, -1, 2}));
    EXPECT_EQ(failure<ClientboundBlockUpdate>(Body().pos(0, 0, 0).varint(32366)),
              "Unexpected enum variant 32366");
    EXPECT_EQ(record<ClientboundBlockUpdate>(
                  Body().raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).varint(1))
                  .pos,
              (BlockPos{-1, -1, -1}));
    EXPECT_TRUE(decode(12, Body()).has_value());
}

TEST(WorldPackets, EventsBorderAndTime) {
    for (auto [wire, want] : std::vector<std::pair<std::int64_t, GameEventKind>>{
             {3, GameEventKind::ChangeGameMode},
             {0, GameEventKind::NoRespawnBlockAvailable},
             {14, GameEventKind::NoRespawnBlockAvailable},
             {-1, GameEventKind::NoRespawnBlockAvailable}}) {
        auto e = record<ClientboundGameEvent>(Body().varint(wire).f32(1));
        EXPECT_EQ(e.event, want);
        EXPECT_EQ(e.param, 1.0f);
    }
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
    EXPECT_EQ(registries::registry_id(plain_explosion.explosion_sound), 0u);
    EXPECT_EQ(record<ClientboundExplode>(explode(2, Body().f64(0).f64(1).f64(0))).player_knockback,
              std::optional<Vec3>(Vec3{0, 1, 0}));
    Body few = Body().f64(0).f64(0).f64(0).f32(0).i32(0).u8(0).varint(0).varint(0).varint(70000);
    few.varint(0).f32(0).f32(0).varint(1).varint(0).f32(0).f32(0).varint(1);
    EXPECT_EQ(failure<ClientboundExplode>(few), kEof);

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
    EXPECT_EQ(failure<ClientboundSetTime>(Body().i64(0).varint(1).varint(1).u8(0x80)),
              "Invalid VarLong");
    EXPECT_EQ(failure<ClientboundInitializeBorder>(Body().f64(0).f64(0).raw({1, 2})), kEof);
}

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
    auto l = record<ClientboundLogin>(login);
    EXPECT_EQ(l.player_id, 7);
    EXPECT_EQ(l.common.game_type, calyra_core::GameMode::Survival);
    EXPECT_FALSE(l.common.previous_game_type.has_value());
    ASSERT_TRUE(l.common.last_death_location.has_value());
    EXPECT_EQ(l.common.last_death_location->pos, (BlockPos{1, 2, 3}));
    EXPECT_EQ(l.common.sea_level, 63);
    EXPECT_TRUE(l.online_mode);
    Cursor bare(login.bytes);
    EXPECT_TRUE(read_clientbound_login(bare).has_value());
    Body cut = login;
    cut.bytes.pop_back();
    EXPECT_EQ(failure<ClientboundLogin>(cut), kEof);

    EXPECT_EQ(record<ClientboundRespawn>(spawn_info(0x03).u8(1)).common.previous_game_type,
              std::optional<calyra_core::GameMode>(calyra_core::GameMode::Spectator));
    EXPECT_EQ(failure<ClientboundRespawn>(spawn_info(0x04).u8(1)), "Unexpected enum variant 4");
    EXPECT_EQ(failure<ClientboundRespawn>(spawn_info(0xFE).u8(1)), "Unexpected enum variant -2");

    EXPECT_EQ(record<ClientboundPlayerAbilities>(Body().u8(0x0F).f32(0).f32(0)).flags,
              (PlayerAbilitiesFlags{true, true, true, true}));
    EXPECT_EQ(record<ClientboundPlayerAbilities>(Body().u8(0xF0).f32(0).f32(0)).flags,
              PlayerAbilitiesFlags{});
    EXPECT_EQ(record<ClientboundChangeDifficulty>(Body().u8(7).u8(0)).difficulty, Difficulty::Hard);
    EXPECT_EQ(record<ClientboundChangeDifficulty>(Body().u8(4).u8(0)).difficulty,
              Difficulty::Peaceful);
    EXPECT_EQ(record<ClientboundSetHeldSlot>(Body().varint(-1)).slot, -1);

    auto rules = record<ClientboundGameRuleValues>(
        Body().varint(3).varint(38).str("true").varint(200).str("1").varint(38).str("false"));
    ASSERT_EQ(rules.values.size(), 2u);
    EXPECT_EQ(rules.values[0], (std::pair{registries::GameRule::Pvp, std::string("false")}));
    EXPECT_EQ(rules.values[1].first, registries::GameRule::AdvanceTime);

    auto cooldown = record<ClientboundCooldown>(Body().str("minecraft:ender_pearl").varint(20));
    EXPECT_EQ(cooldown.cooldown_group, Identifier("minecraft:ender_pearl"));
    EXPECT_EQ(cooldown.duration, 20);

    calyra_core::RegistryHolder holder;
    EXPECT_EQ(resolve_dimension_type(l.common, holder), nullptr);
}

TEST(UpkeepPackets, ServerDataAndPacks) {
    EXPECT_FALSE(record<ClientboundServerData>(Body().text("motd").u8(0)).icon_bytes.has_value());
    EXPECT_EQ(record<ClientboundServerData>(Body().text("motd").u8(1).varint(0)).icon_bytes,
              std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{}));
    auto push = record<ClientboundResourcePackPush>(
        Body().uuid(0).str("http://x").str("h").u8(1).u8(1).text("ok?"));
    ASSERT_TRUE(push.prompt.has_value());
    EXPECT_EQ(plain(*push.prompt), "ok?");
    EXPECT_EQ(plain(record<ClientboundDisconnect>(Body().nbt_end()).reason), "");
    EXPECT_EQ(failure<ClientboundResourcePackPush>(Body().uuid(0).varint(131069)),
              "The received encoded string buffer length is longer than maximum allowed (131069 > "
              "131068)");
    auto payload = record<ClientboundCustomPayload>(Body().str("quenk:session").raw({1, 2}));
    EXPECT_EQ(payload.data, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(decode(118, Body().raw({1, 2, 3})).has_value());
}

TEST(InventoryPackets, ContainersAndOffers) {
    auto content =
        record<ClientboundContainerSetContent>(Body().varint(1).varint(2).varint(0).varint(0));
    EXPECT_TRUE(content.items.empty());
    EXPECT_TRUE(content.carried_item.is_empty());
    EXPECT_EQ(
        failure<ClientboundContainerSetContent>(Body().varint(1).varint(2).varint(2).varint(0)),
        kEof);
    EXPECT_EQ(
        record<ClientboundContainerSetSlot>(Body().varint(1).varint(0).raw({0xFF, 0xFF}).varint(0))
            .slot,
        65535);
    EXPECT_EQ(record<ClientboundContainerSetData>(Body().varint(1).i16(0).raw({0x80, 0})).value,
              32768);
    EXPECT_EQ(
        record<ClientboundContainerClose>(Body().raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})).container_id,
        -1);
    EXPECT_EQ(record<ClientboundOpenScreen>(Body().varint(1).varint(25).text("t")).menu_type,
              registries::MenuKind{});
    EXPECT_EQ(record<ClientboundOpenBook>(Body().varint(2)).hand, Hand::MainHand);
    EXPECT_EQ(record<ClientboundOpenBook>(Body().varint(1)).hand, Hand::OffHand);

    const auto offer = [](std::uint8_t cost_b) {
        Body b = Body().varint(1).varint(5).varint(0).varint(0).u8(cost_b);
        if (cost_b) b.varint(2).varint(1).varint(0);
        return b.u8(0).i32(1).i32(2).i32(3).i32(4).f32(0.5f).i32(6);
    };
    auto offers = record<ClientboundMerchantOffers>(
        Body().varint(3).varint(2).then(offer(0)).then(offer(2)).varint(1).varint(2).u8(1).u8(0).u8(
            99));
    ASSERT_EQ(offers.offers.size(), 2u);
    EXPECT_FALSE(offers.offers[0].cost_b.has_value());
    EXPECT_TRUE(offers.offers[1].cost_b.has_value());
    EXPECT_EQ(offers.offers[1].demand, 6);

    auto end_tag = decode(123, Body().varint(1).u8(0));
    ASSERT_FALSE(end_tag.has_value());
    EXPECT_TRUE(
        end_tag.error().get_if<read_error::Parse>()->source.is<calyra_buf::buf_error::Nbt>());
    EXPECT_TRUE(decode(123, Body().varint(1).u8(8).be(1, 2).u8('a')).has_value());
}

TEST(RecipePackets, DisplaysNestAndStop) {
    auto ghost = record<ClientboundPlaceGhostRecipe>(
        Body().varint(1).varint(7).varint(0).varint(11).varint(2).varint(2).varint(4).varint(1));
    const auto& shapeless = std::get<ShapelessCraftingRecipeDisplay>(ghost.recipe);
    EXPECT_TRUE(shapeless.ingredients.empty());
    EXPECT_TRUE(std::holds_alternative<SlotDisplay::Empty>(shapeless.result.value));
    const auto& potion = std::get<Box<WithAnyPotionSlotDisplay>>(shapeless.crafting_station.value);
    const auto& inner = std::get<Box<WithAnyPotionSlotDisplay>>(potion->contents.value);
    EXPECT_EQ(std::get<SlotDisplay::Item>(inner->contents.value).item, registries::Item::Stone);

    // A thousand nested displays fail instead of exhausting the stack.
    Body deep = Body().varint(1).varint(0).varint(0);
    for (int i = 0; i < 1000; ++i) deep.varint(2);
    EXPECT_NE(failure<ClientboundPlaceGhostRecipe>(deep), "decoded");

    auto recipes = record<ClientboundUpdateRecipes>(Body()
                                                        .varint(2)
                                                        .str("a")
                                                        .varint(1)
                                                        .varint(1)
                                                        .str("a")
                                                        .varint(2)
                                                        .varint(2)
                                                        .varint(3)
                                                        .varint(1)
                                                        .varint(0)
                                                        .str("minecraft:logs")
                                                        .varint(0));
    ASSERT_EQ(recipes.item_sets.size(), 1u);
    EXPECT_EQ(recipes.item_sets[0].second.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Identifier>(recipes.stonecutter_recipes[0].input.value));
    EXPECT_TRUE(record<ClientboundRecipeBookRemove>(Body().varint(0)).recipes.empty());
    auto add = record<ClientboundRecipeBookAdd>(Body()
                                                    .varint(1)
                                                    .varint(1)
                                                    .varint(7)
                                                    .varint(0)
                                                    .varint(0)
                                                    .varint(0)
                                                    .varint(0)
                                                    .varint(13)
                                                    .u8(0)
                                                    .u8(3)
                                                    .u8(1));
    EXPECT_EQ(add.entries[0].contents.category, registries::RecipeBookCategory{});
    EXPECT_EQ(add.entries[0].flags, 3);
    EXPECT_TRUE(add.replace);
}

TEST(AdvancementPackets, StatsAndProgress) {
    auto stats = record<ClientboundAwardStats>(Body()
                                                   .varint(3)
                                                   .varint(9)
                                                   .varint(1)
                                                   .varint(5)
                                                   .varint(8)
                                                   .varint(2)
                                                   .varint(6)
                                                   .varint(9)
                                                   .varint(1)
                                                   .varint(7));
    ASSERT_EQ(stats.stats.size(), 2u);
    EXPECT_EQ(stats.stats[0].first, (Stat{StatKind::Mined, 1}));
    EXPECT_EQ(stats.stats[0].second, 7);
    EXPECT_EQ(stats.stats[1].first.kind, StatKind::Custom);

    const auto display = [](std::int32_t flags) {
        Body b = Body().text("t").text("d").varint(0).varint(3).i32(flags);
        if (flags & 1) b.str("bg");
        return b.f32(1).f32(2);
    };
    Body update = Body()
                      .u8(0)
                      .varint(2)
                      .str("a")
                      .u8(0)
                      .u8(1)
                      .then(display(6))
                      .varint(0)
                      .u8(0)
                      .str("b")
                      .u8(0)
                      .u8(1)
                      .then(display(0xFFF8 | 1))
                      .varint(1)
                      .varint(0)
                      .u8(0)
                      .varint(0)
                      .varint(2)
                      .str("a")
                      .varint(1)
                      .str("c")
                      .u8(0)
                      .str("a")
                      .varint(1)
                      .str("c")
                      .u8(1)
                      .i64(9)
                      .u8(1);
    auto adv = record<ClientboundUpdateAdvancements>(update);
    ASSERT_EQ(adv.added.size(), 2u);
    const auto& d = *adv.added[0].value.display.value();
    EXPECT_TRUE(d.show_toast && d.hidden);
    EXPECT_FALSE(d.background.has_value());
    EXPECT_EQ(d.frame, FrameType::Task);
    EXPECT_TRUE(adv.added[1].value.display.value()->background.has_value());
    ASSERT_EQ(adv.progress.size(), 1u);
    EXPECT_EQ(adv.progress[0].second[0].second, std::optional<std::int64_t>(9));
    EXPECT_TRUE(adv.show_advancements);
    EXPECT_EQ(failure<ClientboundUpdateAdvancements>(
                  Body().u8(0).varint(1000000).str("a").u8(0).u8(0).varint(0).u8(0)),
              kEof);
}

TEST(ChatPackets, MessagesAndTheirText) {
    Body sig;
    for (int i = 0; i < 256; ++i) sig.u8(static_cast<std::uint8_t>(i));
    const auto chat = [&](bool signed_, std::int64_t holder) {
        Body b = Body().varint(1).uuid(0).varint(2).u8(signed_ ? 1 : 0);
        if (signed_) b.then(sig);
        b.str("hello").i64(1).i64(2).varint(2).varint(1).varint(0).then(sig).u8(0).varint(5).varint(
            holder);
        if (holder == 0) {
            for (int i = 0; i < 2; ++i)
                b.str("chat.type.text").varint(2).varint(0).varint(9).compound();
        }
        return b.text("Alex").u8(0);
    };
    auto p = record<ClientboundPlayerChat>(chat(true, 5));
    ASSERT_TRUE(p.signature.has_value());
    EXPECT_EQ((*p.signature)[255], 255);
    ASSERT_EQ(p.body.last_seen.size(), 2u);
    EXPECT_EQ(std::get<std::uint32_t>(p.body.last_seen[0].value), 0u);
    EXPECT_EQ(p.filter_mask.kind, FilterMask::Kind::PassThrough);
    EXPECT_EQ(std::get<std::uint32_t>(p.chat_type.chat_type.value), 4u);
    auto direct = record<ClientboundPlayerChat>(chat(false, 0));
    EXPECT_EQ(
        std::get<ChatType>(direct.chat_type.chat_type.value).chat.parameters,
        (std::vector<ChatTypeParameter>{ChatTypeParameter::Sender, ChatTypeParameter::Sender}));
    Body short_sig = Body().varint(1).uuid(0).varint(2).u8(1).raw({1, 2, 3});
    EXPECT_EQ(failure<ClientboundPlayerChat>(short_sig), kEof);

    calyra_core::RegistryHolder holder;
    std::vector<calyra_core::RegistryDataEntry> entries;
    for (auto name :
         {"chat", "emote_command", "msg_command_incoming", "msg_command_outgoing", "say_command"})
        entries.emplace_back(Identifier(name), nbt::NbtCompound{});
    entries.emplace_back(Identifier("other:chat"), nbt::NbtCompound{});
    calyra_core::registry_holder_append(holder, Identifier("chat_type"), std::move(entries));
    const auto key = [&](const ClientboundPlayerChat& m) {
        return player_chat_message(m, holder).as_translatable()->key;
    };
    EXPECT_EQ(key(p), "chat.type.announcement");
    p.chat_type.chat_type.value = std::uint32_t{5};
    EXPECT_EQ(key(p), "");
    p.chat_type.chat_type.value = std::uint32_t{60};
    EXPECT_EQ(key(p), "chat.type.text");
    const auto message = player_chat_message(p, holder);
    ASSERT_EQ(message.as_translatable()->args.size(), 2u);
    EXPECT_EQ(plain(std::get<FormattedText>(message.as_translatable()->args[1].value)), "hello");

    EXPECT_EQ(record<ClientboundCustomChatCompletions>(Body().varint(7).varint(0)).action,
              CustomChatCompletionsAction::Add);
    auto mask = record<ClientboundPlayerChat>(Body()
                                                  .varint(1)
                                                  .uuid(0)
                                                  .varint(2)
                                                  .u8(0)
                                                  .str("x")
                                                  .i64(1)
                                                  .i64(2)
                                                  .varint(0)
                                                  .u8(0)
                                                  .varint(2)
                                                  .varint(0)
                                                  .varint(1)
                                                  .text("A")
                                                  .u8(0));
    EXPECT_EQ(mask.filter_mask.kind, FilterMask::Kind::PartiallyFiltered);
    EXPECT_EQ(
        std::get<std::uint32_t>(record<ClientboundDeleteChat>(Body().varint(1)).signature.value),
        0u);
}

TEST(CommandPackets, TreeAndSuggestions) {
    Body tree = Body()
                    .varint(3)
                    .u8(0x00)
                    .varint(2)
                    .varint(1)
                    .varint(2)
                    .u8(0x05)
                    .varint(0)
                    .str("tp")
                    .u8(0x12)
                    .varint(0)
                    .str("who")
                    .varint(6)
                    .u8(0x03)
                    .str("minecraft:ask_server")
                    .varint(0);
    auto commands = record<ClientboundCommands>(tree);
    ASSERT_EQ(commands.tree.entries.size(), 3u);
    EXPECT_TRUE(commands.tree.entries[1].is_executable);
    EXPECT_EQ(commands.tree.entries[1].name, "tp");
    const auto& arg = commands.tree.entries[2];
    EXPECT_EQ(arg.node_type, BrigadierNodeStub::Type::Argument);
    EXPECT_TRUE(arg.parser.single && arg.parser.players_only);
    EXPECT_TRUE(arg.suggestions_type.has_value());
    EXPECT_TRUE(record<ClientboundCommands>(Body().varint(0).varint(0)).tree.entries.empty());

    auto ranges = record<ClientboundCommands>(Body()
                                                  .varint(3)
                                                  .u8(0x02)
                                                  .varint(0)
                                                  .str("a")
                                                  .varint(3)
                                                  .u8(0x03)
                                                  .i32(-1)
                                                  .i32(9)
                                                  .u8(0x02)
                                                  .varint(0)
                                                  .str("b")
                                                  .varint(3)
                                                  .u8(0x02)
                                                  .i32(4)
                                                  .u8(0x02)
                                                  .varint(0)
                                                  .str("c")
                                                  .varint(57)
                                                  .u8(0x00)
                                                  .varint(0)
                                                  .varint(0));
    EXPECT_EQ(ranges.tree.entries[0].parser.range, (BrigadierNumber{-1, 9}));
    EXPECT_EQ(ranges.tree.entries[1].parser.range, (BrigadierNumber{std::nullopt, 4}));
    EXPECT_EQ(ranges.tree.entries[2].parser.id, 0u);  // 57 reads as Bool

    // Children and redirects that point outside the list are refused here.
    EXPECT_NE(failure<ClientboundCommands>(Body().varint(1).u8(0).varint(1).varint(1).varint(0)),
              "decoded");
    EXPECT_NE(failure<ClientboundCommands>(Body().varint(1).u8(0x08).varint(0).varint(4).varint(0)),
              "decoded");
    EXPECT_NE(failure<ClientboundCommands>(Body().varint(1).u8(0).varint(0).varint(1)), "decoded");

    auto sugg = record<ClientboundCommandSuggestions>(Body()
                                                          .varint(1)
                                                          .varint(3)
                                                          .varint(2)
                                                          .varint(3)
                                                          .str("b")
                                                          .u8(0)
                                                          .str("a")
                                                          .u8(0)
                                                          .str("ab")
                                                          .u8(1)
                                                          .text("tip"));
    ASSERT_EQ(sugg.suggestions.suggestions.size(), 3u);
    EXPECT_EQ(sugg.suggestions.suggestions[0].value, "a");
    EXPECT_EQ(sugg.suggestions.suggestions[1].value, "ab");
    EXPECT_EQ(sugg.suggestions.suggestions[1].tooltip, std::optional<std::string>("tip"));
}

TEST(HudPackets, BossBarsPlayersAndTeams) {
    EXPECT_EQ(failure<ClientboundBossEvent>(Body().uuid(0).varint(6)), "Unexpected enum variant 6");
    auto style = record<ClientboundBossEvent>(Body().uuid(0).varint(4).varint(9).varint(2));
    EXPECT_EQ(std::get<BossBarStyle>(style.operation.value),
              (BossBarStyle{BossBarColor::Pink, BossBarOverlay::Notched10}));
    EXPECT_EQ(std::get<BossBarProperties>(
                  record<ClientboundBossEvent>(Body().uuid(0).varint(5).u8(7)).operation.value),
              (BossBarProperties{true, true, true}));
    EXPECT_EQ(std::get<BossBarProperties>(
                  record<ClientboundBossEvent>(Body().uuid(0).varint(5).u8(0xF8)).operation.value),
              BossBarProperties{});

    auto bare = record<ClientboundPlayerInfoUpdate>(Body().u8(0).varint(2).uuid(1).uuid(2));
    ASSERT_EQ(bare.update.entries.size(), 2u);
    EXPECT_EQ(bare.update.entries[1].game_mode, calyra_core::GameMode::Survival);
    auto named = record<ClientboundPlayerInfoUpdate>(
        Body().u8(0x21).varint(1).uuid(1).str("Alex").varint(0).u8(1).text("Alexandra"));
    EXPECT_EQ(named.update.entries[0].profile.name, "Alex");
    EXPECT_EQ(plain(**named.update.entries[0].display_name), "Alexandra");
    EXPECT_FALSE(record<ClientboundPlayerInfoUpdate>(Body().u8(0x02).varint(1).uuid(1).u8(0))
                     .update.entries[0]
                     .chat_session.has_value());
    EXPECT_EQ(
        failure<ClientboundPlayerInfoUpdate>(Body().u8(0x01).varint(1).uuid(1).str("A").varint(17)),
        "The received Vec length is longer than maximum allowed (17 > 16)");

    EXPECT_EQ(record<ClientboundSetDisplayObjective>(Body().varint(19).str("o")).slot,
              DisplaySlot::List);
    EXPECT_EQ(record<ClientboundSetObjective>(Body().str("o").varint(7).text("T").varint(1).u8(0))
                  .method.kind,
              ObjectiveMethod::Kind::Add);
    EXPECT_EQ(record<ClientboundSetObjective>(Body().str("o").varint(1)).method.kind,
              ObjectiveMethod::Kind::Remove);

    const Body params =
        Body().text("d").text("p").text("s").varint(4).varint(1).u8(1).varint(30).u8(3);
    auto team = record<ClientboundSetPlayerTeam>(
        Body().str("red").varint(9).then(params).varint(1).str("Alex"));
    EXPECT_EQ(team.method.kind, TeamMethod::Kind::Add);
    EXPECT_EQ(team.method.parameters->nametag_visibility, NameTagVisibility::Always);
    EXPECT_EQ(team.method.parameters->color, std::optional(calyra_chat::FormattingCode::Black));
    EXPECT_EQ(team.method.players, (std::vector<std::string>{"Alex"}));
    EXPECT_FALSE(record<ClientboundResetScore>(Body().str("a").u8(0)).objective_name.has_value());
    EXPECT_EQ(failure<ClientboundSetTitlesAnimation>(Body().i32(1).i32(2)), kEof);

    EXPECT_EQ(std::get<std::uint32_t>(record<ClientboundShowDialog>(Body().varint(1)).dialog.value),
              0u);
    EXPECT_TRUE(std::get<1>(record<ClientboundShowDialog>(Body().varint(0).compound()).dialog.value)
                    .has_value());
    EXPECT_FALSE(std::get<1>(record<ClientboundShowDialog>(Body().varint(0).nbt_end()).dialog.value)
                     .has_value());
    auto bad = decode(140, Body().varint(0).u8(8));
    ASSERT_FALSE(bad.has_value());
    EXPECT_TRUE(bad.error().get_if<read_error::Parse>()->source.is<calyra_buf::buf_error::Nbt>());
}

TEST(SoundAndMapPackets, HoldersSourcesAndPatches) {
    for (auto [wire, want] :
         std::vector<std::pair<std::int64_t, SoundSource>>{{9, SoundSource::Voice},
                                                           {10, SoundSource::Master},
                                                           {255, SoundSource::Master},
                                                           {-1, SoundSource::Master}})
        EXPECT_EQ(record<ClientboundSoundEntity>(
                      Body().varint(1).varint(wire).varint(0).f32(1).f32(1).i64(0))
                      .source,
                  want);
    const auto sound = [](std::int64_t holder) {
        return Body().varint(holder).varint(0).i32(12).i32(-4).i32(1000).f32(1).f32(1).i64(3);
    };
    EXPECT_EQ(std::get<registries::SoundEvent>(record<ClientboundSound>(sound(1968)).sound.value),
              registries::registry_from_id<registries::SoundEvent>(1967));
    EXPECT_EQ(record<ClientboundSound>(sound(1)).z, 1000);
    EXPECT_EQ(failure<ClientboundSound>(sound(1969)), "Unexpected enum variant 1968");
    auto custom = record<ClientboundSound>(
        Body().varint(0).str("x:y").u8(0).varint(3).i32(0).i32(0).i32(0).f32(1).f32(1).i64(0));
    EXPECT_EQ(std::get<calyra_core::CustomSound>(custom.sound.value).sound_id, Identifier("x:y"));
    EXPECT_EQ(custom.source, SoundSource::Weather);

    auto stop = record<ClientboundStopSound>(Body().u8(3).varint(42).str("a:b"));
    EXPECT_EQ(stop.filter.source, std::optional(SoundSource::Master));
    EXPECT_TRUE(stop.filter.name.has_value());
    EXPECT_EQ(record<ClientboundStopSound>(Body().u8(0xFC)).filter, StopSoundFilter{});
    EXPECT_EQ(failure<ClientboundLevelParticles>(Body().u8(0).u8(0).f64(0).f64(0)), kEof);

    auto map = record<ClientboundMapItemData>(Body()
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
    EXPECT_FALSE(record<ClientboundMapItemData>(Body().varint(1).u8(0).u8(0).u8(0).u8(0).u8(9))
                     .color_patch.has_value());
    // A patch whose colours do not cover width x height is refused.
    EXPECT_NE(
        failure<ClientboundMapItemData>(
            Body().varint(1).u8(0).u8(0).u8(0).u8(4).u8(4).u8(0).u8(0).varint(3).raw({1, 2, 3})),
        "decoded");
    EXPECT_EQ(failure<ClientboundMapItemData>(Body().varint(1).u8(0).u8(0).u8(0).u8(5).u8(1).u8(1)),
              kEof);
}

TEST(DebugPackets, SubscriptionsAndWaypoints) {
    auto unknown = record<ClientboundDebugBlockValue>(Body().pos(0, 0, 0).varint(16).u8(1));
    EXPECT_EQ(unknown.update.kind, 0);
    EXPECT_TRUE(unknown.update.value.has_value());
    EXPECT_FALSE(record<ClientboundDebugBlockValue>(Body().pos(0, 0, 0).varint(10).u8(0))
                     .update.value.has_value());
    EXPECT_EQ(
        std::get<6>(record<ClientboundDebugEntityValue>(Body().i32(1).varint(6).u8(1).varint(2))
                        .update.value->value),
        EntityBlockIntersection::InAir);
    EXPECT_EQ(std::get<9>(record<ClientboundDebugEvent>(Body().varint(9).varint(77)).event.value),
              77);
    EXPECT_EQ(record<ClientboundDebugChunkValue>(
                  Body().raw({0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFE}).varint(0).u8(0))
                  .chunk_pos,
              (ChunkPos{-2, 5}));
    EXPECT_TRUE(record<ClientboundDebugSample>(Body().varint(0).varint(7)).sample.empty());

    auto status = record<ClientboundTestInstanceBlockStatus>(
        Body().text("ok").u8(1).varint(-3).varint(4).varint(5));
    EXPECT_EQ(status.size, std::optional(BlockPos{-3, 4, 5}));
    EXPECT_FALSE(
        record<ClientboundTestInstanceBlockStatus>(Body().text("ok").u8(0)).size.has_value());

    auto wp = record<ClientboundWaypoint>(Body()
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
    auto by_uuid =
        record<ClientboundWaypoint>(Body().varint(1).varint(1).uuid(0).str("a:b").u8(0).varint(-1));
    EXPECT_TRUE(std::holds_alternative<calyra_buf::Uuid>(by_uuid.waypoint.identifier));
    EXPECT_TRUE(std::holds_alternative<WaypointData::Empty>(by_uuid.waypoint.data.value));
}

}  // namespace
}  // namespace calyra_protocol::packets::game
