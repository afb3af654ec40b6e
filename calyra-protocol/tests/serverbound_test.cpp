/*
 * Checks the bytes, the limits and the error texts of the serverbound encoders for the handshake,
 * login, configuration and game states. Most byte tests pass a record through one of the hex
 * helpers and compare the result with hand-written hex, which from_hex and to_hex first bring into
 * the same spelled-out form. The limit tests call the encoders directly because they need the
 * error value. The remaining tests cover the packet names, the plain item stack writer and the
 * send errors.
 */
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/patch.hpp"
#include "calyra-protocol/serverbound/config.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/tests/serverbound_samples.hpp"
#include "calyra-protocol/write/encode.hpp"

#include <gtest/gtest.h>

#include <set>

namespace calyra_protocol {
namespace {

// Only the message is set; the other fields keep their defaults, so the size of the message
// decides whether encoding succeeds.
serverbound::game::ServerboundChat chat(std::string message) {
    serverbound::game::ServerboundChat c;
    c.message = std::move(message);
    return c;
}

using namespace serverbound;
using testing::from_hex;
using testing::to_hex;

// The error text is evaluated only when the check fails, so error() is not touched on success.
// After a failure the empty string also fails the caller's comparison, since a packet has at least
// its id byte.
std::string game_hex(game::GameServerboundPacket packet) {
    auto bytes = encode_game_serverbound_packet(packet);
    EXPECT_TRUE(bytes) << bytes.error().display();
    return bytes ? to_hex(*bytes) : "";
}
std::string config_hex(config::ConfigServerboundPacket packet) {
    auto bytes = encode_config_serverbound_packet(packet);
    EXPECT_TRUE(bytes) << bytes.error().display();
    return bytes ? to_hex(*bytes) : "";
}
std::string login_hex(login::LoginServerboundPacket packet) {
    auto bytes = encode_login_serverbound_packet(packet);
    EXPECT_TRUE(bytes) << bytes.error().display();
    return bytes ? to_hex(*bytes) : "";
}

TEST(GameServerbound, EveryPacketMatchesItsGoldenBytes) {
    // Some packets have two samples, so distinct ids are counted and not samples. A packet type
    // without a sample leaves the set smaller than count.
    std::set<std::uint32_t> ids;
    for (const auto& sample : testing::game_samples()) {
        ids.insert(sample.packet.id());
        // Both sides go through to_hex, because the sample may hold runs such as "00*8" that the
        // encoder's output never shows.
        EXPECT_EQ(game_hex(sample.packet), to_hex(from_hex(sample.hex)))
            << game::kCaseNames[sample.packet.id()];
    }
    EXPECT_EQ(ids.size(), game::GameServerboundPacket::count);
}

TEST(GameServerbound, FlagBytesAndMarkers) {
    using namespace game;
    // Two flags in one byte: 1 + 2 = 03.
    EXPECT_EQ(game_hex({ServerboundMovePlayerStatusOnly{{true, true}}}), "21 03");
    EXPECT_EQ(game_hex({ServerboundAcceptTeleportation{0}}), "00 00");
    // In the expected bytes the first sixteen zeros are the timestamp and the salt at eight bytes
    // each. The last five are the default last-seen update: one byte, three raw bytes and one
    // more.
    ServerboundChatCommandSigned command{"a", 0, 0, {}, {}};
    // The empty signature list is its count 0 between salt and the last-seen update.
    EXPECT_EQ(game_hex({command}), to_hex(from_hex("08 01 61 00*16 00 00 00*3 00")));
}

TEST(GameServerbound, CreativeSlotPutsEachComponentBehindItsLength) {
    calyra_inventory::ItemStackData data{registries::Item{1}, 3, {}};
    // The removal is made first on purpose of the layout check: in the bytes the added component
    // still comes before the removed kind.
    data.patch_mut().remove(registries::DataComponentKind{20});
    data.patch_mut().set(calyra_inventory::components::MaxStackSize{16});
    game::ServerboundSetCreativeModeSlot slot{0, ItemStack(std::move(data))};
    // count, item, 1 added, 1 removed, kind 1 with 1 byte of value 16, kind 20.
    EXPECT_EQ(game_hex({slot}), "38 00 00 03 01 01 01 01 01 10 14");

    // A count below 1 is the empty stack, whatever the item.
    calyra_inventory::ItemStackData negative{registries::Item{1}, -2, {}};
    EXPECT_EQ(game_hex({game::ServerboundSetCreativeModeSlot{0, ItemStack(std::move(negative))}}),
              "38 00 00 00");
}

TEST(ServerboundEncoding, LimitIsOnTheWholeEncodedPacket) {
    // id 22 + identifier "a:b" (4 bytes) leaves the rest for the data.
    game::ServerboundCustomPayload payload{Identifier("a:b"), {}};
    // The 5 is one id byte plus the four of the identifier. The data has no length prefix, so each
    // byte added here makes the packet exactly one byte longer.
    payload.data.assign(kMaxEncodedPacket - 5, 0x41);
    auto exact = encode_game_serverbound_packet({payload});
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), kMaxEncodedPacket);
    // The returned buffer has no spare capacity left from growing.
    EXPECT_EQ(exact->capacity(), exact->size());

    // One byte past the limit: the packet is now 8388609 bytes, and the limit itself, 8388608, was
    // still accepted above.
    payload.data.push_back(0x41);
    auto over = encode_game_serverbound_packet({payload});
    ASSERT_FALSE(over);
    const auto* big = std::get_if<encoding_error::TooBig>(&over.error().value);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->actual, kMaxEncodedPacket + 1);
    EXPECT_EQ(big->maximum, kMaxEncodedPacket);
    EXPECT_TRUE(big->packet_string.starts_with("CustomPayload(ServerboundCustomPayload { "))
        << big->packet_string;
    // The text may pass its limit by the mark at the cut, since "…" takes three bytes in UTF-8.
    EXPECT_LE(big->packet_string.size(), kMaxPacketStringBytes + 3);
    EXPECT_TRUE(over.error().display().starts_with(
        "Packet too big (is 8388609 bytes, should be less than 8388608): CustomPayload("));
}

TEST(ServerboundEncoding, PacketStringNamesThePacketAndItsFields) {
    EXPECT_EQ(game_packet_string({game::ServerboundKeepAlive{5}}),
              "KeepAlive(ServerboundKeepAlive { id: 5 })");
    // A record without fields is printed as its bare name, with no braces.
    EXPECT_EQ(game_packet_string({game::ServerboundClientTickEnd{}}),
              "ClientTickEnd(ServerboundClientTickEnd)");
    EXPECT_EQ(config_packet_string({config::ServerboundFinishConfiguration{}}),
              "FinishConfiguration(ServerboundFinishConfiguration)");
    // A long value is cut while it is written.
    const auto cut = game_packet_string({chat(std::string(5000, 'a'))}, 64);
    EXPECT_TRUE(cut.starts_with("Chat(ServerboundChat { message: ")) << cut;
    EXPECT_TRUE(cut.ends_with("…"));
    EXPECT_LE(cut.size(), 64u + 3);
}

TEST(ServerboundEncoding, StringLimitCountsBytesNotCharacters) {
    // Exactly at the limit, which is still allowed.
    EXPECT_TRUE(encode_game_serverbound_packet({chat(std::string(32767, 'a'))}));

    std::string turkish;
    // 10923 characters are well below 32767, but at three bytes each they make 32769 bytes. One
    // character fewer would give 32766 and fit.
    for (int i = 0; i < 10923; ++i) turkish += "\xe2\x82\xba";  // three bytes each
    auto refused = encode_game_serverbound_packet({chat(turkish)});
    ASSERT_FALSE(refused);
    // A string that is too long is reported as an Io error; TooBig is for the size of the whole
    // packet.
    ASSERT_TRUE(std::holds_alternative<encoding_error::Io>(refused.error().value));
    EXPECT_EQ(refused.error().display(), "String too big (was 32769 bytes encoded, max 32767)");
}

TEST(HandshakeServerbound, IntentionGoldenBytes) {
    // 776 is 6 * 128 + 8, so its varint is 88 06. The port is two fixed big-endian bytes, 25565 =
    // 0x63dd, and Login is the closing 02.
    handshake::ServerboundIntention intention{776, "127.0.0.1", 25565,
                                              handshake::HandshakeIntention::Login};
    auto bytes = encode_handshake_serverbound_packet({intention});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(to_hex(*bytes), "00 88 06 09 31 32 37 2e 30 2e 30 2e 31 63 dd 02");
}

TEST(LoginServerbound, GoldenBytes) {
    using namespace login;
    // The key packet holds two byte lists, each behind its own length. The query answer has a
    // presence flag but no length, so its 09 09 runs to the end of the packet.
    const std::pair<LoginServerboundPacket, std::string> cases[] = {
        {{ServerboundHello{"Bob", {}}}, "00 03 42 6f 62 00*16"},
        {{ServerboundKey{{1}, {2, 3}}}, "01 01 01 02 02 03"},
        {{ServerboundCustomQueryAnswer{5, std::nullopt}}, "02 05 00"},
        {{ServerboundCustomQueryAnswer{5, std::vector<std::uint8_t>{9, 9}}}, "02 05 01 09 09"},
        {{ServerboundLoginAcknowledged{}}, "03"},
        {{ServerboundCookieResponse{Identifier("a:b"), std::nullopt}}, "04 03 61 3a 62 00"},
    };
    for (const auto& [packet, hex] : cases)
        EXPECT_EQ(login_hex(packet), to_hex(from_hex(hex))) << kCaseNames[packet.id()];
}

TEST(ConfigServerbound, GoldenBytes) {
    using namespace config;
    // The records shared with the game state keep their bodies and change only the id: the client
    // information is 0e there and 00 here. A known pack is three strings in a row behind the count
    // of packs, and "stone" gains its namespace and becomes 15 bytes, 0f.
    const std::pair<ConfigServerboundPacket, std::string> cases[] = {
        {{ServerboundClientInformation{}}, "00 05 65 6e 5f 75 73 08 00 01 7f 01 00 00 00"},
        {{ServerboundCookieResponse{Identifier("stone"), std::nullopt}},
         "01 0f 6d 69 6e 65 63 72 61 66 74 3a 73 74 6f 6e 65 00"},
        {{ServerboundCustomPayload{Identifier("a:b"), {5}}}, "02 03 61 3a 62 05"},
        {{ServerboundFinishConfiguration{}}, "03"},
        {{ServerboundKeepAlive{1}}, "04 00*7 01"},
        {{ServerboundPong{1}}, "05 00 00 00 01"},
        {{ServerboundResourcePack{{}, ResourcePackAction::Accepted}}, "06 00*16 03"},
        {{ServerboundResourcePack{{}, ResourcePackAction::InvalidUrl}}, "06 00*16 04"},
        {{ServerboundSelectKnownPacks{}}, "07 00"},
        {{ServerboundSelectKnownPacks{{{"minecraft", "core", "1.21"}}}},
         "07 01 09 6d 69 6e 65 63 72 61 66 74 04 63 6f 72 65 04 31 2e 32 31"},
        {{ServerboundCustomClickAction{Identifier("a:b"), std::nullopt}}, "08 03 61 3a 62 00"},
        {{ServerboundAcceptCodeOfConduct{}}, "09"},
    };
    for (const auto& [packet, hex] : cases)
        EXPECT_EQ(config_hex(packet), to_hex(from_hex(hex))) << kCaseNames[packet.id()];
}

TEST(ServerboundEncoding, ClickActionHasTheSameBodyInBothStates) {
    ServerboundCustomClickAction action{Identifier("quenk:ok"), nbt::NbtCompound{}};
    auto in_game = encode_game_serverbound_packet({action});
    auto in_config = encode_config_serverbound_packet({action});
    ASSERT_TRUE(in_game && in_config);
    // Both ids are below 128 and take one varint byte, so the bodies start at offset 1 in both
    // buffers.
    EXPECT_EQ((*in_game)[0], 68);
    EXPECT_EQ((*in_config)[0], 8);
    // The form with both end iterators also fails when the lengths differ, and does not read past
    // the shorter buffer.
    EXPECT_TRUE(
        std::equal(in_game->begin() + 1, in_game->end(), in_config->begin() + 1, in_config->end()));
}

TEST(ServerboundNames, PositionsAreTheIds) {
    EXPECT_EQ(game::kCaseNames[28], "KeepAlive");
    EXPECT_EQ(config::kCaseNames[4], "KeepAlive");
    EXPECT_EQ(game::kCaseNames[68], "CustomClickAction");
    EXPECT_EQ(config::kCaseNames[8], "CustomClickAction");
    // Four neighbours in a row, so a name inserted, dropped or swapped among them shifts at least
    // one of these lines.
    EXPECT_EQ(game::kCaseNames[35], "PaddleBoat");
    EXPECT_EQ(game::kCaseNames[36], "PickItemFromBlock");
    EXPECT_EQ(game::kCaseNames[37], "PickItemFromEntity");
    EXPECT_EQ(game::kCaseNames[38], "PingRequest");
    EXPECT_EQ(login::kCaseNames[0], "Hello");
    EXPECT_EQ(handshake::handshake_intention_name(handshake::HandshakeIntention::Transfer),
              "Transfer");
    // The record behind each name is the name with its direction in front.
    EXPECT_EQ(game::kCaseNames[game::GameServerboundPacket{game::ServerboundUseItemOn{}}.id()],
              "UseItemOn");
}

TEST(ItemStackWriter, GoldenBytes) {
    // This calls the inventory's own writer, without a packet id or a slot in front.
    auto bytes = [](const ItemStack& stack) {
        calyra_buf::WriteBuf buf;
        EXPECT_TRUE(calyra_inventory::write_item_stack(stack, buf));
        return to_hex(buf);
    };
    EXPECT_EQ(bytes(ItemStack()), "00");
    EXPECT_EQ(bytes(ItemStack(registries::Item{1}, 3)), "03 01 00 00");
    calyra_inventory::ItemStackData data{registries::Item{1}, 3, {}};
    data.patch_mut().remove(registries::DataComponentKind{20});
    data.patch_mut().set(calyra_inventory::components::MaxStackSize{16});
    // The same patch as in the creative slot test, but here the value 10 follows its kind 01
    // directly. The creative slot packet puts a length byte between them, so the two writers are
    // not interchangeable.
    EXPECT_EQ(bytes(ItemStack(std::move(data))), "03 01 01 01 01 10 14");
    // A count of 0 writes the empty stack even though an item is set, and the item's id is lost.
    calyra_inventory::ItemStackData none{registries::Item{1}, 0, {}};
    EXPECT_EQ(bytes(ItemStack(std::move(none))), "00");
}

TEST(PacketErrors, DisplayTexts) {
    EXPECT_EQ(connection_state_name(ConnectionState::Handshake), "Handshake");
    // An encoding error shows the text of the error inside it with nothing added, so the last case
    // reads like a bare TooBig.
    const std::pair<PacketSendError, std::string> cases[] = {
        {{send_error::WrongState{ConnectionState::Configuration, ConnectionState::Game}},
         "Wrong protocol state: expected Configuration, got Game"},
        {{send_error::SendError{}}, "channel closed"},
        {{send_error::Encoding{{encoding_error::TooBig{9, 8, "KeepAlive(..)"}}}},
         "Packet too big (is 9 bytes, should be less than 8): KeepAlive(..)"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
    // The debug text names the error types, where display gives only "channel closed" for the same
    // value.
    EXPECT_EQ(PacketSendError{send_error::SendError{}}.debug(),
              "SendError { source: SendError { .. } }");
}

}  // namespace
}  // namespace calyra_protocol
