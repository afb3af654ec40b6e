/*
 * Feeds hand-built packet bodies for chat, commands and the HUD to the game decoder and checks the
 * records or the error text that come back. Body appends fields in wire order, then record<T>
 * decodes them under the id of T and keeps the packet for the rest of the run, while failure<T>
 * returns the text of the source error, or "decoded". The bytes carry no field names, so a body
 * must list its fields exactly as the reader takes them. Many bodies hold numbers outside an
 * enum's range: some enums fall back to a default and others are errors, and the tests pin which
 * is which. The chat test also renders a decoded message against a registry.
 */
#include "calyra-core/registry_holder.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

// The wire stores an id plus one where an inline value may stand instead, so that 0 is free to
// mean that the value itself follows. Signatures and chat types both use this form here.
TEST(ChatPackets, MessagesAndTheirText) {
    Body sig;
    // The bytes count up from 0 to 255, so the last one being 255 shows that all 256 were taken,
    // in order.
    for (int i = 0; i < 256; ++i) sig.u8(static_cast<std::uint8_t>(i));
    // Builds a whole chat body. The flag byte and the signature must go together: a 1 with no 256
    // bytes behind it would make the reader take the message text as signature.
    const auto chat = [&](bool signed_, std::int64_t holder) {
        Body b = Body().varint(1).uuid(0).varint(2).u8(signed_ ? 1 : 0);
        if (signed_) b.then(sig);
        // The two last-seen entries cover both forms: 1 is the cached id 0 with no bytes after it,
        // and 0 is followed by a full signature. The 5 after the absent unsigned content is a
        // filter kind out of range, which reads as PassThrough.
        b.str("hello").i64(1).i64(2).varint(2).varint(1).varint(0).then(sig).u8(0).varint(5).varint(
            holder);
        // Holder 0 means an inline chat type, so two decorations follow, one for chat and one for
        // narration. Each has a key, a list of two parameters and a style; parameter 9 is out of
        // range and reads as Sender, just as 0 does.
        if (holder == 0) {
            for (int i = 0; i < 2; ++i)
                b.str("chat.type.text").varint(2).varint(0).varint(9).compound();
        }
        return b.text("Alex").u8(0);
    };
    // The reference stays valid through the later record calls, and p is changed and rendered
    // again further down.
    auto& p = record<ClientboundPlayerChat>(chat(true, 5));
    ASSERT_TRUE(p.signature.has_value());
    EXPECT_EQ((*p.signature)[255], 255);
    ASSERT_EQ(p.body.last_seen.size(), 2u);
    EXPECT_EQ(std::get<std::uint32_t>(p.body.last_seen[0].value), 0u);
    EXPECT_EQ(p.filter_mask.kind, FilterMask::Kind::PassThrough);
    // Holder 5 on the wire is registry id 4.
    EXPECT_EQ(std::get<std::uint32_t>(p.chat_type.chat_type.value), 4u);
    auto& direct = record<ClientboundPlayerChat>(chat(false, 0));
    EXPECT_EQ(
        std::get<ChatType>(direct.chat_type.chat_type.value).chat.parameters,
        (std::vector<ChatTypeParameter>{ChatTypeParameter::Sender, ChatTypeParameter::Sender}));
    // The flag promises a signature but only three bytes follow, so the read runs out of input.
    Body short_sig = Body().varint(1).uuid(0).varint(2).u8(1).raw({1, 2, 3});
    EXPECT_EQ(failure<ClientboundPlayerChat>(short_sig), kEof);

    calyra_core::RegistryHolder holder;
    std::vector<calyra_core::RegistryDataEntry> entries;
    // The order of the names sets the registry ids: chat is 0, say_command is 4, and other:chat,
    // appended last, is 5. The ids written into p below depend on it.
    for (auto name :
         {"chat", "emote_command", "msg_command_incoming", "msg_command_outgoing", "say_command"})
        entries.emplace_back(Identifier(name), nbt::NbtCompound{});
    entries.emplace_back(Identifier("other:chat"), nbt::NbtCompound{});
    calyra_core::registry_holder_append(holder, Identifier("chat_type"), std::move(entries));
    // Renders the message and returns only its translation key. The message must be a translatable
    // text, because the pointer is used without a check.
    const auto key = [&](const ClientboundPlayerChat& m) {
        return player_chat_message(m, holder).as_translatable()->key;
    };
    // p still holds the decoded id 4, which is say_command, and that gives the announcement key.
    EXPECT_EQ(key(p), "chat.type.announcement");
    // Id 5 is in the registry but has another namespace, so it gets an empty key and not the one
    // for plain chat, although the path is the same.
    p.chat_type.chat_type.value = std::uint32_t{5};
    EXPECT_EQ(key(p), "");
    // Id 60 is past the six entries, and a lookup that finds nothing falls back to plain chat.
    p.chat_type.chat_type.value = std::uint32_t{60};
    EXPECT_EQ(key(p), "chat.type.text");
    // This renders with id 60 still set, so the fallback is also shown to fill in arguments: the
    // second of the two is the message content.
    const auto message = player_chat_message(p, holder);
    ASSERT_EQ(message.as_translatable()->args.size(), 2u);
    EXPECT_EQ(plain(std::get<FormattedText>(message.as_translatable()->args[1].value)), "hello");

    // Action 7 is out of range and reads as Add; the 0 after it is an empty list.
    EXPECT_EQ(record<ClientboundCustomChatCompletions>(Body().varint(7).varint(0)).action,
              CustomChatCompletionsAction::Add);
    // Filter kind 2 is followed by its bit set, here with a length of 0. PassThrough has no such
    // field, so a wrong kind would shift the chat type and the name behind it.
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
    // A wire value of 1 is the cached signature 0, so the body is complete without signature
    // bytes.
    EXPECT_EQ(
        std::get<std::uint32_t>(record<ClientboundDeleteChat>(Body().varint(1)).signature.value),
        0u);
}

TEST(CommandPackets, TreeAndSuggestions) {
    // Three nodes and then the root index. The low two bits of the flags give the kind, 0x04 marks
    // an executable node and 0x10 a suggestions id. So 0x05 is an executable literal and 0x12 is
    // an argument with suggestions. Parser 6 takes one flag byte, where 3 sets both single and
    // players_only.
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
    // With no nodes at all, root index 0 is accepted although it points at nothing.
    EXPECT_TRUE(record<ClientboundCommands>(Body().varint(0).varint(0)).tree.entries.empty());

    // The byte after parser 3 says which bounds follow: bit 0 for the minimum, bit 1 for the
    // maximum. With 3 both are read, -1 and 9; with 2 only the maximum 4 is read and the minimum
    // stays unset.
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
    // Flag 0x08 announces a redirect, and its target 4 is outside a list of one node.
    EXPECT_NE(failure<ClientboundCommands>(Body().varint(1).u8(0x08).varint(0).varint(4).varint(0)),
              "decoded");
    // The root index has the same limit: 1 is already past the end of a one-node list.
    EXPECT_NE(failure<ClientboundCommands>(Body().varint(1).u8(0).varint(0).varint(1)), "decoded");

    // The suggestions arrive as b, a, ab and are kept sorted by value, so the tooltip sent with
    // the third one is found at index 1.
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
    // The operation decides which fields follow, so an unknown one is an error and has no default.
    EXPECT_EQ(failure<ClientboundBossEvent>(Body().uuid(0).varint(6)), "Unexpected enum variant 6");
    // Operation 4 carries only the style. Colour 9 is out of range and reads as Pink, while
    // overlay 2 is valid and kept.
    auto& style = record<ClientboundBossEvent>(Body().uuid(0).varint(4).varint(9).varint(2));
    EXPECT_EQ(std::get<BossBarStyle>(style.operation.value),
              (BossBarStyle{BossBarColor::Pink, BossBarOverlay::Notched10}));
    EXPECT_EQ(std::get<BossBarProperties>(
                  record<ClientboundBossEvent>(Body().uuid(0).varint(5).u8(7)).operation.value),
              (BossBarProperties{true, true, true}));
    // 0xF8 sets only bits above the three known ones, and these are ignored.
    EXPECT_EQ(std::get<BossBarProperties>(
                  record<ClientboundBossEvent>(Body().uuid(0).varint(5).u8(0xF8)).operation.value),
              BossBarProperties{});

    // The first byte is a mask of the fields that every entry carries. With mask 0 an entry is
    // just its uuid, and the other fields keep their defaults.
    auto& bare = record<ClientboundPlayerInfoUpdate>(Body().u8(0).varint(2).uuid(1).uuid(2));
    ASSERT_EQ(bare.update.entries.size(), 2u);
    EXPECT_EQ(bare.update.entries[1].game_mode, calyra_core::GameMode::Survival);
    // 0x21 is bit 0, which brings the name and the property list, plus bit 5, which brings the
    // optional display name. The fields follow in bit order.
    auto& named = record<ClientboundPlayerInfoUpdate>(
        Body().u8(0x21).varint(1).uuid(1).str("Alex").varint(0).u8(1).text("Alexandra"));
    EXPECT_EQ(named.update.entries[0].profile.name, "Alex");
    EXPECT_EQ(plain(**named.update.entries[0].display_name), "Alexandra");
    EXPECT_FALSE(record<ClientboundPlayerInfoUpdate>(Body().u8(0x02).varint(1).uuid(1).u8(0))
                     .update.entries[0]
                     .chat_session.has_value());
    // The body ends right after the count, yet the error is about the length: the limit of 16 is
    // checked before any property is read.
    EXPECT_EQ(
        failure<ClientboundPlayerInfoUpdate>(Body().u8(0x01).varint(1).uuid(1).str("A").varint(17)),
        "The received Vec length is longer than maximum allowed (17 > 16)");

    // Slot 19 is out of range and falls back to List.
    EXPECT_EQ(record<ClientboundSetDisplayObjective>(Body().varint(19).str("o")).slot,
              DisplaySlot::List);
    // Method 7 reads as Add, so the title, render type and number format must follow. Remove, in
    // the next check, ends after the method.
    EXPECT_EQ(record<ClientboundSetObjective>(Body().str("o").varint(7).text("T").varint(1).u8(0))
                  .method.kind,
              ObjectiveMethod::Kind::Add);
    EXPECT_EQ(record<ClientboundSetObjective>(Body().str("o").varint(1)).method.kind,
              ObjectiveMethod::Kind::Remove);

    // Visibility 4 and colour 30 are both out of range and read as Always and Black. The 1 before
    // the 30 says that a colour is present.
    const Body params =
        Body().text("d").text("p").text("s").varint(4).varint(1).u8(1).varint(30).u8(3);
    // Method 9 falls back to Add, which takes the parameters first and the player list after them.
    auto& team = record<ClientboundSetPlayerTeam>(
        Body().str("red").varint(9).then(params).varint(1).str("Alex"));
    EXPECT_EQ(team.method.kind, TeamMethod::Kind::Add);
    EXPECT_EQ(team.method.parameters->nametag_visibility, NameTagVisibility::Always);
    EXPECT_EQ(team.method.parameters->color, std::optional(calyra_chat::FormattingCode::Black));
    EXPECT_EQ(team.method.players, (std::vector<std::string>{"Alex"}));
    EXPECT_FALSE(record<ClientboundResetScore>(Body().str("a").u8(0)).objective_name.has_value());
    EXPECT_EQ(failure<ClientboundSetTitlesAnimation>(Body().i32(1).i32(2)), kEof);

    // A dialog is again an id plus one, so 1 is registry id 0, and 0 puts NBT in the body. There a
    // compound gives a value, and a lone end tag gives an empty one without an error.
    EXPECT_EQ(std::get<std::uint32_t>(record<ClientboundShowDialog>(Body().varint(1)).dialog.value),
              0u);
    EXPECT_TRUE(std::get<1>(record<ClientboundShowDialog>(Body().varint(0).compound()).dialog.value)
                    .has_value());
    EXPECT_FALSE(std::get<1>(record<ClientboundShowDialog>(Body().varint(0).nbt_end()).dialog.value)
                     .has_value());
    // A string tag with no length or text behind it. This calls decode directly because failure
    // returns only text, and the check is on the type of the source error.
    auto bad = decode(140, Body().varint(0).u8(8));
    ASSERT_FALSE(bad.has_value());
    EXPECT_TRUE(bad.error().get_if<read_error::Parse>()->source.is<calyra_buf::buf_error::Nbt>());
}

}  // namespace
}  // namespace calyra_protocol::packets::game
