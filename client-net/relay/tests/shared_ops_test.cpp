/*
 * Exercises four free operations: keeping a server brand, building a screen metrics payload,
 * dropping the held item and turning a head profile into a skin record. Brand, metrics and profile
 * are called directly; the drop needs ECS parameters, so a small system wraps it and one app
 * update runs it. Results are read from the relay's fields, the returned value or the packets the
 * store collected.
 */
#include "client-net/relay/shared_ops.hpp"
#include "client-net/relay/tests/core_fixture.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

using testing::RelayStore;
namespace sb = calyra_protocol::serverbound;

// The prefix is a single byte, which matches a VarInt length only up to 127. It counts bytes, not
// characters: the colour code and "Paper" together give 2 + 1 + 5 = 8.
std::vector<std::uint8_t> protocol_string(std::string_view text) {
    std::vector<std::uint8_t> out(text.begin(), text.end());
    out.insert(out.begin(), static_cast<std::uint8_t>(text.size()));
    return out;
}

TEST(SharedOps, BrandIsKeptOnlyFromAWholeBrandPayloadWithText) {
    struct Case {
        const char* name;
        std::string channel;
        std::vector<std::uint8_t> data;
        std::optional<std::string> want;
    };
    // The relay starts with "old", so a rejected payload must leave the earlier brand rather than
    // clear it. 0x85 has its continuation bit set with no byte after it, and 0x09 promises nine
    // bytes where two follow. The first literal is split because a hex escape would take the
    // following "c" as another digit.
    const std::vector<Case> cases{
        {"a colour code before the name", "minecraft:brand",
         protocol_string("\xC2\xA7"
                         "cPaper"),
         "Paper"},
        {"the channel without its namespace", "brand", protocol_string("Velocity"), "Velocity"},
        {"only formatting codes", "minecraft:brand", protocol_string("\xC2\xA7l\xC2\xA7r"), "old"},
        {"a truncated length prefix", "minecraft:brand", {0x85}, "old"},
        {"a length past the bytes", "minecraft:brand", {0x09, 'a', 'b'}, "old"},
        {"another channel", "minecraft:register", protocol_string("Paper"), "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayStore store;
        store.relay().server_brand = "old";
        record_server_brand(store.relay(), c.channel, c.data);
        EXPECT_EQ(store.relay().server_brand, c.want);
    }
}

TEST(SharedOps, ScreenMetricsTravelAsActionSevenBigEndian) {
    const sb::ServerboundCustomPayload payload = screen_metrics_payload(960, 540, 2);
    EXPECT_EQ(payload.identifier.to_string(), "drovstrike:action");
    // Width and height take two bytes each, high byte first: 960 is 0x03C0 and 540 is 0x021C. The
    // last argument, 2, fits the single closing byte.
    EXPECT_EQ(payload.data, (std::vector<std::uint8_t>{0x07, 0x03, 0xC0, 0x02, 0x1C, 0x02}));
}

void drop_for_local_player(
    platform::ecs::ResMut<Relay> relay, platform::ecs::Commands commands,
    platform::ecs::Query<platform::ecs::Entity, platform::ecs::With<calyra_entity::LocalEntity>>
        players) {
    PendingEvents pending;
    for (platform::ecs::Entity player : players) drop_held_item(*relay, commands, player, pending);
    flush_pending_events(*relay, pending);
}

TEST(SharedOps, DroppingFromAnEmptySlotAsksTheServerWithoutASwing) {
    RelayStore store;
    const platform::ecs::Entity player = store.world().spawn(calyra_entity::LocalEntity{});
    store.app.add_systems(platform::ecs::Update, platform::ecs::sys<&drop_for_local_player>);
    store.app.update();
    // The count is what rules out a swing, since that would be a second packet.
    ASSERT_EQ(store.packets().size(), 1u);
    EXPECT_EQ(store.packets()[0].sent_by, player);
    const auto* drop = store.packets()[0].packet.get_if<sb::game::ServerboundPlayerAction>();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->action, sb::game::PlayerActionKind::DropItem);
    EXPECT_EQ(drop->seq, 0);
    EXPECT_EQ(drop->direction, decltype(drop->direction)::Down);
}

TEST(SharedOps, AHeadProfileWithOnlyANameIsAnUnsignedRecordAndFetchesNothing) {
    // The test keeps the receiving end, so a requested skin download would show up as a queued
    // string.
    auto [requests, asked] = platform::rt::channel<std::string>();
    std::optional<SkinFetcher> skins(SkinFetcher{std::move(requests), std::make_shared<KeySet>(),
                                                 std::make_shared<std::mutex>(),
                                                 std::make_shared<std::set<std::string>>()});
    nbt::NbtCompound profile;
    profile.append("name", nbt::to_mutf8_owned("Steve"));
    auto record = skin_record_from_text_profile(profile, skins);
    ASSERT_TRUE(record);
    // A profile without an id gets the zero UUID instead of being refused.
    EXPECT_EQ(record->uuid, Uuid{});
    EXPECT_EQ(record->name, "Steve");
    EXPECT_FALSE(record->skin_url);
    // Nothing about these textures was checked against the vendor's keys.
    EXPECT_EQ(record->signed_, 0);
    EXPECT_EQ(asked.try_recv().first, platform::rt::RecvStatus::Empty);

    // A value that is not a compound, here an integer, yields no record.
    EXPECT_FALSE(skin_record_from_text_profile(nbt::NbtValue{std::int32_t{3}}, skins));
}

}  // namespace
}  // namespace client_net::relay
