#include "calyra-core/registry_holder.hpp"
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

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
    auto& p = record<ClientboundPlayerChat>(chat(true, 5));
    ASSERT_TRUE(p.signature.has_value());
    EXPECT_EQ((*p.signature)[255], 255);
    ASSERT_EQ(p.body.last_seen.size(), 2u);
    EXPECT_EQ(std::get<std::uint32_t>(p.body.last_seen[0].value), 0u);
    EXPECT_EQ(p.filter_mask.kind, FilterMask::Kind::PassThrough);
    EXPECT_EQ(std::get<std::uint32_t>(p.chat_type.chat_type.value), 4u);
    auto& direct = record<ClientboundPlayerChat>(chat(false, 0));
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
    auto& mask = record<ClientboundPlayerChat>(Body()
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
    auto& commands = record<ClientboundCommands>(tree);
    ASSERT_EQ(commands.tree.entries.size(), 3u);
    EXPECT_TRUE(commands.tree.entries[1].is_executable);
    EXPECT_EQ(commands.tree.entries[1].name, "tp");
    const auto& arg = commands.tree.entries[2];
    EXPECT_EQ(arg.node_type, BrigadierNodeStub::Type::Argument);
    EXPECT_TRUE(arg.parser.single && arg.parser.players_only);
    EXPECT_TRUE(arg.suggestions_type.has_value());
    EXPECT_TRUE(record<ClientboundCommands>(Body().varint(0).varint(0)).tree.entries.empty());

    auto& ranges = record<ClientboundCommands>(Body()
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

    auto& sugg = record<ClientboundCommandSuggestions>(Body()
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
    auto& style = record<ClientboundBossEvent>(Body().uuid(0).varint(4).varint(9).varint(2));
    EXPECT_EQ(std::get<BossBarStyle>(style.operation.value),
              (BossBarStyle{BossBarColor::Pink, BossBarOverlay::Notched10}));
    EXPECT_EQ(std::get<BossBarProperties>(
                  record<ClientboundBossEvent>(Body().uuid(0).varint(5).u8(7)).operation.value),
              (BossBarProperties{true, true, true}));
    EXPECT_EQ(std::get<BossBarProperties>(
                  record<ClientboundBossEvent>(Body().uuid(0).varint(5).u8(0xF8)).operation.value),
              BossBarProperties{});

    auto& bare = record<ClientboundPlayerInfoUpdate>(Body().u8(0).varint(2).uuid(1).uuid(2));
    ASSERT_EQ(bare.update.entries.size(), 2u);
    EXPECT_EQ(bare.update.entries[1].game_mode, calyra_core::GameMode::Survival);
    auto& named = record<ClientboundPlayerInfoUpdate>(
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
    auto& team = record<ClientboundSetPlayerTeam>(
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
    auto& custom = record<ClientboundSound>(
        Body().varint(0).str("x:y").u8(0).varint(3).i32(0).i32(0).i32(0).f32(1).f32(1).i64(0));
    EXPECT_EQ(std::get<calyra_core::CustomSound>(custom.sound.value).sound_id, Identifier("x:y"));
    EXPECT_EQ(custom.source, SoundSource::Weather);

    auto& stop = record<ClientboundStopSound>(Body().u8(3).varint(42).str("a:b"));
    EXPECT_EQ(stop.filter.source, std::optional(SoundSource::Master));
    EXPECT_TRUE(stop.filter.name.has_value());
    EXPECT_EQ(record<ClientboundStopSound>(Body().u8(0xFC)).filter, StopSoundFilter{});
    EXPECT_EQ(failure<ClientboundLevelParticles>(Body().u8(0).u8(0).f64(0).f64(0)), kEof);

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
    auto& unknown = record<ClientboundDebugBlockValue>(Body().pos(0, 0, 0).varint(16).u8(1));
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

    auto& status = record<ClientboundTestInstanceBlockStatus>(
        Body().text("ok").u8(1).varint(-3).varint(4).varint(5));
    EXPECT_EQ(status.size, std::optional(BlockPos{-3, 4, 5}));
    EXPECT_FALSE(
        record<ClientboundTestInstanceBlockStatus>(Body().text("ok").u8(0)).size.has_value());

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
    auto& by_uuid =
        record<ClientboundWaypoint>(Body().varint(1).varint(1).uuid(0).str("a:b").u8(0).varint(-1));
    EXPECT_TRUE(std::holds_alternative<calyra_buf::Uuid>(by_uuid.waypoint.identifier));
    EXPECT_TRUE(std::holds_alternative<WaypointData::Empty>(by_uuid.waypoint.data.value));
}

}  // namespace
}  // namespace calyra_protocol::packets::game
