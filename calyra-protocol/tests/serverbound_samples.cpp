/*
 * Supplies packet records paired with hand-written hex, plus the two conversions between that hex
 * and bytes. The golden test encodes each record and compares it with the hex expanded by
 * from_hex, while the round-trip test uses only the records and reads them back. The samples stand
 * in ascending id order, and the first hex byte is the id. A packet with an optional part may have
 * two samples, one for each form.
 */
#include "calyra-protocol/tests/serverbound_samples.hpp"

#include <fmt/format.h>

#include <charconv>

namespace calyra_protocol::testing {

using namespace serverbound;
using namespace serverbound::game;

// Each token is two hex digits, with an optional "*count" directly behind them. The digits must
// come in pairs, because two characters are read at once. For example, "ab 00*3" gives ab 00 00
// 00, and an empty text gives no bytes.
std::vector<std::uint8_t> from_hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        unsigned byte = 0;
        std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        i += 2;
        unsigned repeat = 1;
        // A token without "*" keeps repeat at 1. The size check comes first because the last token
        // may end the text.
        if (i < text.size() && text[i] == '*') {
            const auto end = text.find(' ', i);
            const auto stop = end == std::string_view::npos ? text.size() : end;
            // The count is decimal although the byte is hex: "00*16" means 16 bytes, not 22.
            std::from_chars(text.data() + i + 1, text.data() + stop, repeat);
            // This lands on the space behind the count, which the next round skips, or on the end
            // of the text, which stops the loop.
            i = stop;
        }
        out.insert(out.end(), repeat, static_cast<std::uint8_t>(byte));
    }
    return out;
}

// The separator is left out only while the output is empty, so there is no space at either end.
// Runs are written in full and never as "*", so sample text must pass through from_hex before it
// can be compared with this output.
std::string to_hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::uint8_t b : bytes) out += fmt::format("{}{:02x}", out.empty() ? "" : " ", b);
    return out;
}

namespace {

// All sixteen bytes differ, so a swapped or reversed half of the id shows up in the comparison.
calyra_buf::Uuid counting_uuid() {
    calyra_buf::Uuid u;
    for (std::uint8_t i = 0; i < 16; ++i) u.bytes[i] = i;
    return u;
}

// One added component with its hash and one removed kind, so both lists of the hashed patch are
// non-empty. The four bytes of 0x12345678 differ, which makes their order visible.
HashedStack hashed(std::int32_t kind, std::int32_t count) {
    HashedActualItem item{kind, count, {}};
    item.components.added_components.push_back({registries::DataComponentKind{1}, 0x12345678});
    item.components.removed_components.push_back(registries::DataComponentKind{20});
    return HashedStack{item};
}

}  // namespace

// The golden test counts the distinct ids in this list, so a new packet type needs at least one
// sample here.
std::vector<GameSample> game_samples() {
    const BlockPos p123{1, 2, 3};
    // A position is one big-endian 64-bit value with x in the top 26 bits, then 26 bits of z and
    // 12 of y: 1 << 38 | 3 << 12 | 2 is 0x4000003002.
    const std::string p123_hex = "00 00 00 40 00 00 30 02";
    std::vector<GameSample> s;
    auto add = [&](auto record, std::string hex) {
        s.push_back({GameServerboundPacket{std::move(record)}, std::move(hex)});
    };
    // 300 needs two varint bytes: its low seven bits 0x2c with the continuation bit make ac, and
    // the remaining 2 follows.
    add(ServerboundAcceptTeleportation{300}, "00 ac 02");
    add(ServerboundAttack{5}, "01 05");
    add(ServerboundBlockEntityTagQuery{7, p123}, "02 07 " + p123_hex);
    add(ServerboundBundleItemSelected{1, 2}, "03 01 02");
    add(ServerboundChangeDifficulty{Difficulty::Hard}, "04 03");
    add(ServerboundChangeGameMode{calyra_core::GameMode::Creative}, "05 01");
    add(ServerboundChatAck{3}, "06 03");
    add(ServerboundChatCommand{"tp"}, "07 02 74 70");
    // The 1 and the 2 take eight bytes each, then comes 00 for no signatures. The last-seen update
    // closes the packet with 00, the three raw bytes 01 02 03 and 09.
    add(ServerboundChatCommandSigned{"a", 1, 2, {}, {0, {1, 2, 3}, 9}},
        "08 01 61 00*7 01 00*7 02 00 00 01 02 03 09");
    add(ServerboundChat{"hi", 0, 0, std::nullopt, {}}, "09 02 68 69 00*16 00 00 00*3 00");
    {
        ServerboundChat signed_chat{"hi", 0, 0, MessageSignature{}, {}};
        // A present signature is the flag 01 and then 256 raw bytes, with no length between them.
        signed_chat.signature->bytes.fill(0xab);
        add(signed_chat, "09 02 68 69 00*16 01 ab*256 00 00*3 00");
    }
    add(ServerboundChatSessionUpdate{{counting_uuid(), {0, {1}, {2}}}},
        "0a 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 00*8 01 01 01 02");
    add(ServerboundChunkBatchReceived{1.0f}, "0b 3f 80 00 00");
    add(ServerboundClientCommand{ClientCommandAction::RequestStats}, "0c 01");
    add(ServerboundClientTickEnd{}, "0d");
    // A default record is not all zeros: it holds the text en_us and the values 08, 01, 7f and 01.
    // Changing a default changes these bytes and those of the same record in the configuration
    // test.
    add(ServerboundClientInformation{}, "0e 05 65 6e 5f 75 73 08 00 01 7f 01 00 00 00");
    add(ServerboundCommandSuggestion{1, "/t"}, "0f 01 02 2f 74");
    add(ServerboundConfigurationAcknowledged{}, "10");
    add(ServerboundContainerButtonClick{1, 2}, "11 01 02");
    // Slot 36 takes two fixed bytes, 00 24, both in the click and in the changed-slot entry. In
    // the hashed stack 01 marks it present, then kind 1 and count 3 follow, and the hash is four
    // fixed bytes. The last 00 is the empty second stack.
    add(ServerboundContainerClick{1, 5, 36, 0, ClickType::Pickup, {{36, hashed(1, 3)}}, {}},
        "12 01 05 00 24 00 00 01 00 24 01 01 03 01 01 12 34 56 78 01 14 00");
    add(ServerboundContainerClose{2}, "13 02");
    add(ServerboundContainerSlotStateChanged{1, 2, true}, "14 01 02 01");
    add(ServerboundCookieResponse{Identifier("a:b"), std::vector<std::uint8_t>{7}},
        "15 03 61 3a 62 01 01 07");
    // The data has no length and runs to the end of the packet, unlike the cookie above, whose
    // byte 07 stands behind a presence flag and a length.
    add(ServerboundCustomPayload{Identifier("a:b"), {1, 2}}, "16 03 61 3a 62 01 02");
    add(ServerboundDebugSubscriptionRequest{{DebugSubscription::Bees,
                                             DebugSubscription::GameEvents}},
        "17 02 01 0f");
    add(ServerboundEditBook{0, {"x"}, "t"}, "18 00 01 01 78 01 01 74");
    add(ServerboundEntityTagQuery{1, 2}, "19 01 02");
    add(ServerboundInteract{5, Hand::OffHand, {}, true}, "1a 05 01 00 01");
    add(ServerboundJigsawGenerate{{}, 3, true}, "1b 00*8 03 01");
    add(ServerboundKeepAlive{1}, "1c 00*7 01");
    add(ServerboundLockDifficulty{true}, "1d 01");
    // The two movement flags share one byte, the first worth 1 and the second worth 2. The samples
    // down to the status-only packet show 01, 03 and 02.
    add(ServerboundMovePlayerPos{{}, {true, false}}, "1e 00*24 01");
    add(ServerboundMovePlayerPosRot{{1.0, 2.0, 3.0}, {90.0f, 0.0f}, {true, true}},
        "1f 3f f0 00*6 40 00*7 40 08 00*6 42 b4 00 00 00*4 03");
    add(ServerboundMovePlayerRot{{0.0f, 0.0f}, {false, true}}, "20 00*8 02");
    add(ServerboundMovePlayerStatusOnly{{true, false}}, "21 01");
    add(ServerboundMoveVehicle{{}, {}, true}, "22 00*32 01");
    add(ServerboundPaddleBoat{true, false}, "23 01 00");
    add(ServerboundPickItemFromBlock{p123, true}, "24 " + p123_hex + " 01");
    add(ServerboundPickItemFromEntity{7, false}, "25 07 00");
    add(ServerboundPingRequest{2}, "26 00*7 02");
    add(ServerboundPlaceRecipe{1, 300, true}, "27 01 ac 02 01");
    // The flag sits in bit 1 of its byte, so true is 02.
    add(ServerboundPlayerAbilities{true}, "28 02");
    add(ServerboundPlayerAction{PlayerActionKind::DropItem, {}, Direction::Up, 4},
        "29 04 00*8 01 04");
    add(ServerboundPlayerCommand{7, PlayerCommandAction::StartSprinting, 0}, "2a 07 01 00");
    {
        ServerboundPlayerInput input;
        // All inputs share one byte. These two set bits 4 and 6, which makes 0x50.
        input.jump = input.sprint = true;
        add(input, "2b 50");
    }
    add(ServerboundPlayerLoaded{}, "2c");
    // The value is four fixed bytes and not a varint, so -1 is ff four times.
    add(ServerboundPong{-1}, "2d ff ff ff ff");
    add(ServerboundRecipeBookChangeSettings{RecipeBookType::Smoker, true, false}, "2e 03 01 00");
    add(ServerboundRecipeBookSeenRecipe{5}, "2f 05");
    add(ServerboundRenameItem{"n"}, "30 01 6e");
    add(ServerboundResourcePack{{}, ResourcePackAction::Accepted}, "31 00*16 03");
    // The identifier is written only for OpenedTab, and without a presence byte, so ClosedScreen
    // ends right after its action.
    add(ServerboundSeenAdvancements{SeenAdvancementsAction::ClosedScreen, std::nullopt}, "32 01");
    add(ServerboundSeenAdvancements{SeenAdvancementsAction::OpenedTab, Identifier("a:b")},
        "32 00 03 61 3a 62");
    add(ServerboundSelectTrade{2}, "33 02");
    add(ServerboundSetBeacon{1, std::nullopt}, "34 01 01 00");
    add(ServerboundSetCarriedItem{4}, "35 00 04");
    // The three flags are bits 0, 1 and 2 of the last byte: true, false, true is 1 + 4 = 05.
    add(ServerboundSetCommandBlock{{}, "c", CommandBlockMode::Auto, {true, false, true}},
        "36 00*8 01 63 01 05");
    add(ServerboundSetCommandMinecart{3, "c", true}, "37 03 01 63 01");
    add(ServerboundSetCreativeModeSlot{36, ItemStack(registries::Item{1}, 3)},
        "38 00 24 03 01 00 00");
    // An identifier without a namespace is written as minecraft:a, hence the length 0b for 11
    // bytes.
    add(ServerboundSetGameRule{{{Identifier("a"), "1"}}},
        "39 01 0b 6d 69 6e 65 63 72 61 66 74 3a 61 01 31");
    add(
        ServerboundSetJigsawBlock{
            {}, Identifier("a:b"), Identifier("a:c"), Identifier("a:d"), "s", "j", 1, 2},
        "3a 00*8 03 61 3a 62 03 61 3a 63 03 61 3a 64 01 73 01 6a 01 02");
    add(ServerboundSetStructureBlock{{},
                                     StructureUpdateType::SaveArea,
                                     StructureMode::Load,
                                     "n",
                                     {1, 2, 3},
                                     {4, 5, 6},
                                     Mirror::LeftRight,
                                     Rotation::Clockwise90,
                                     "d",
                                     1.0f,
                                     1,
                                     {true, false, true}},
        "3b 00*8 01 01 01 6e 01 02 03 04 05 06 01 01 01 64 3f 80 00 00 01 05");
    add(ServerboundSetTestBlock{{}, TestBlockMode::Fail, "m"}, "3c 00*8 02 01 6d");
    // The four lines follow each other as strings with no count in front, and an empty line is its
    // length 00.
    add(ServerboundSignUpdate{{}, true, {"a", "", "", ""}}, "3d 00*8 01 01 61 00 00 00");
    // The optional number is shifted up by one to make room for none: nullopt is 00 and the number
    // 0 is 01.
    add(ServerboundSpectatorAction{std::nullopt}, "3e 00");
    add(ServerboundSpectatorAction{0u}, "3e 01");
    add(ServerboundSwing{Hand::OffHand}, "3f 01");
    add(ServerboundTeleportToEntity{counting_uuid()},
        "40 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f");
    add(ServerboundTestInstanceBlockAction{{},
                                           TestInstanceAction::Run,
                                           {Identifier("a:b"),
                                            {1, 2, 3},
                                            Rotation::Clockwise180,
                                            true,
                                            TestInstanceStatus::Finished,
                                            std::nullopt}},
        "41 00*8 06 01 03 61 3a 62 01 02 03 02 01 02 00");
    // The hit point is sent relative to the block: 10.25 - 10, 64.5 - 64 and -3.75 - (-4) give the
    // floats 0.25, 0.5 and 0.25. The negative z also covers the masking to 26 bits, where -4
    // becomes 0x3fffffc.
    add(
        ServerboundUseItemOn{
            Hand::MainHand, {{10, 64, -4}, Direction::Up, {10.25, 64.5, -3.75}, false, false}, 7},
        "42 00 00 00 02 bf ff ff c0 40 01 3e 80 00 00 3f 00 00 00 3e 80 00 00 00 00 07");
    add(ServerboundUseItem{Hand::OffHand, 3, 0.0f, 0.0f}, "43 01 03 00*8");
    // No payload is a single 00. An empty compound is its tag type 0a and the closing 00, with no
    // flag and no root name in front.
    add(ServerboundCustomClickAction{Identifier("a:b"), std::nullopt}, "44 03 61 3a 62 00");
    add(ServerboundCustomClickAction{Identifier("a:b"), nbt::NbtCompound{}},
        "44 03 61 3a 62 0a 00");
    return s;
}

}  // namespace calyra_protocol::testing
