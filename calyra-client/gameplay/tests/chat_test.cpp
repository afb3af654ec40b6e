// Chat lines and commands as they leave; the loaded notice, respawn, death
// at zero health and the server's block changes.

#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"
#include "calyra-client/plugins/block_update.hpp"
#include "calyra-client/plugins/client_chat.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/loading.hpp"
#include "calyra-client/plugins/packet/death.hpp"
#include "calyra-client/plugins/respawn.hpp"
#include "calyra-world/shared_world.hpp"

#include <gtest/gtest.h>

namespace {

using namespace calyra_client::plugins;
using calyra_client::gameplay::testing::GameplayFixture;
using calyra_client::gameplay::testing::names;
using calyra_client::gameplay::testing::of_kind;
using calyra_core::BlockPos;
using calyra_entity::testing::state_of;
using registries::BlockKind;
namespace sb = calyra_protocol::serverbound::game;

// Feeds lines through the chat plugin the way a client's owner would, as messages.
struct ChatFixture : GameplayFixture {
    ChatFixture() : GameplayFixture(client_chat::ChatPlugin{}) {}
    // All lines are written before the one pass, so they are handled together and the result shows
    // their order.
    std::vector<sb::GameServerboundPacket> say(std::vector<std::string> lines) {
        for (auto& line : lines) write(client_chat::SendChatEvent{player, std::move(line)});
        pass();
        return take_sent();
    }
};

// Each case pairs a typed line with the packet kind and the text that must leave; even an empty
// line sends one packet.
TEST(Chat, CommandsLoseTheirSlashAndMessagesAreCleanedAndCut) {
    const std::string letters300(300, 'a');
    const std::string controls300(300, '\x01');
    struct Case {
        std::string line;
        bool command;
        std::string sent;
    };
    // Cleaning comes before the cut: 300 control characters and ten digits leave the ten digits.
    // The slash also goes before the cut, so a slash and 300 letters leave 256 letters, not 255.
    // Of a section sign and its letter only the sign is dropped. The literals are split because a
    // hex escape would otherwise swallow a following c.
    const Case cases[] = {
        {"/gamemode creative", true, "gamemode creative"},
        {"/", true, ""},
        {"", false, ""},
        {"merhaba \xC2\xA7"
         "cdunya",
         false, "merhaba cdunya"},
        {letters300, false, std::string(256, 'a')},
        {controls300 + "0123456789", false, "0123456789"},
        {"a\tb\nc\x7F", false, "abc"},
        {"\xC3\xA7"
         "ok g\xC3\xBC"
         "zel",
         false,
         "\xC3\xA7"
         "ok g\xC3\xBC"
         "zel"},
        {"/" + letters300, true, std::string(256, 'a')},
    };
    for (const Case& c : cases) {
        // A fresh client for each case, so the count of one packet belongs to this line alone.
        ChatFixture f;
        const auto sent = f.say({c.line});
        ASSERT_EQ(sent.size(), 1u) << c.line;
        if (c.command) {
            EXPECT_EQ(of_kind<sb::ServerboundChatCommand>(sent).at(0).command, c.sent);
        } else {
            const auto message = of_kind<sb::ServerboundChat>(sent).at(0);
            EXPECT_EQ(message.message, c.sent);
            EXPECT_FALSE(message.signature.has_value());
            EXPECT_EQ(message.last_seen_messages, sb::LastSeenMessagesUpdate{});
            // The bound is in milliseconds since the epoch; a count in seconds would be a thousand
            // times smaller and fail.
            EXPECT_GT(message.timestamp, 1'700'000'000'000);
        }
    }
    // Turkish letters count one each.
    std::string turkish;
    for (int i = 0; i < 300; ++i) turkish += "\xC4\x9F";
    // Each letter takes two bytes in UTF-8, so a cut at 256 characters leaves 512 bytes; a cut by
    // bytes would leave 256.
    EXPECT_EQ(client_chat::clean_chat_text(turkish).size(), 256u * 2);
}

TEST(Chat, LinesLeaveInOrderWithFreshSalts) {
    ChatFixture f;
    const auto sent = f.say({"bir", "/iki", "uc"});
    EXPECT_EQ(names(sent), (std::vector<std::string_view>{"Chat", "ChatCommand", "Chat"}));
    const auto messages = of_kind<sb::ServerboundChat>(sent);
    EXPECT_EQ(messages[0].message, "bir");
    EXPECT_EQ(messages[1].message, "uc");
    EXPECT_NE(messages[0].salt, messages[1].salt);
}

TEST(Chat, AClockBeforeTheEpochIsAnError) {
    using namespace std::chrono;
    // Five milliseconds before the epoch gives no value rather than a wrapped unsigned number.
    EXPECT_FALSE(client_chat::chat_timestamp(system_clock::time_point(-milliseconds(5))));
    EXPECT_EQ(client_chat::chat_timestamp(system_clock::time_point(milliseconds(1234567))),
              1234567u);
    // 1999 microseconds give 1 millisecond: the remainder is dropped, not rounded up to 2.
    EXPECT_EQ(client_chat::chat_timestamp(system_clock::time_point(microseconds(1999))), 1u);
}

// Movement is added so that the loaded notice can be checked against the position packets, and the
// death check is registered by itself together with the message type it writes.
struct LifeFixture : GameplayFixture {
    LifeFixture()
        : GameplayFixture(respawn::RespawnPlugin{}, loading::PlayerLoadedPlugin{},
                          block_update::BlockUpdatePlugin{}, movement::MovementPlugin{}) {
        app.add_message<packet::game::events::DeathEvent>();
        app.add_systems(platform::ecs::Update,
                        platform::ecs::sys<&packet::death_event_on_0_health>);
    }
};

TEST(Life, LoadedOnceBeforeTheFirstPosition) {
    LifeFixture f;
    // The fixture spawns the player as already loaded; without the marker the notice is due again.
    f.app.world().remove<calyra_entity::HasClientLoaded>(f.player);
    f.mut<calyra_entity::Position>(f.player).x += 1;  // a position to report
    f.game_tick();
    const auto first = names(f.take_sent());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "PlayerLoaded");
    EXPECT_EQ(std::count(first.begin(), first.end(), "PlayerLoaded"), 1);
    // The notice must not repeat on the next tick, although nothing here puts the marker back by
    // hand.
    f.game_tick();
    const auto second = names(f.take_sent());
    EXPECT_EQ(std::count(second.begin(), second.end(), "PlayerLoaded"), 0);
}

TEST(Life, RespawnAndDeath) {
    LifeFixture f;
    f.write(respawn::PerformRespawnEvent{f.player});
    f.pass();
    const auto sent = f.take_sent();
    ASSERT_EQ(names(sent), (std::vector<std::string_view>{"ClientCommand"}));
    EXPECT_EQ(of_kind<sb::ServerboundClientCommand>(sent)[0].action,
              sb::ClientCommandAction::PerformRespawn);

    // A healthy start gets its own pass, so the later drop is seen as a change from a living
    // value.
    f.app.world().insert(f.player, calyra_entity::metadata::Health{20});
    f.pass();
    const auto deaths = [&] {
        return f.app.world().resource<platform::ecs::Messages<packet::game::events::DeathEvent>>();
    };
    // Half a point is still alive and must not count as a death.
    f.mut<calyra_entity::metadata::Health>(f.player).value = 0.5f;
    f.pass();
    f.mut<calyra_entity::metadata::Health>(f.player).value = 0.0f;
    f.pass();
    std::size_t count = 0;
    // Ids run upwards without gaps, so the walk starts at the oldest message still kept and ends
    // at the first id that finds nothing.
    for (auto id = deaths()->oldest_id(); deaths()->find(id); ++id) ++count;
    EXPECT_EQ(count, 1u);
}

TEST(Life, ServerBlockChangesSparePredictedBlocks) {
    LifeFixture f;
    const BlockPos mine{3, 20, 3}, other{4, 20, 3};
    auto& prediction = f.mut<interact::BlockStatePredictionHandler>(f.player);
    prediction.sequence = 1;
    // The remembered position is what marks the block as predicted; the other position has no such
    // entry.
    prediction.remember_server_state(mine, state_of(BlockKind::Stone), {});
    auto& queued = f.mut<block_update::QueuedServerBlockUpdates>(f.player).list;
    queued.push_back({mine, state_of(BlockKind::Dirt)});
    queued.push_back({other, state_of(BlockKind::Dirt)});
    // Two changes to one block in the same list apply in order, so the glass must win over the
    // dirt.
    queued.push_back({other, state_of(BlockKind::Glass)});
    f.pass();
    auto world = f.world->read();
    // The world keeps the empty block it had at y 20, above the floor, while the server's dirt
    // replaces the stone in the remembered state, ready for when the prediction settles.
    EXPECT_EQ(world->chunk_store->block_state_at(mine), blocks::BlockState());
    EXPECT_EQ(world->chunk_store->block_state_at(other), state_of(BlockKind::Glass));
    EXPECT_EQ(
        f.get<interact::BlockStatePredictionHandler>(f.player).server_states.at(mine).block_state,
        state_of(BlockKind::Dirt));
    EXPECT_TRUE(f.get<block_update::QueuedServerBlockUpdates>(f.player).list.empty());
}

}  // namespace
