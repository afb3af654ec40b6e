/*
 * Drives relay_chat in a store of its own and checks both directions: server lines out to the chat
 * log and the console, queued and typed lines back as SendChatEvent requests. A test writes
 * messages or fills outgoing_chat, calls app.update(), then reads the results. Reading events,
 * console lines or requests uses them up, so a later check sees just what came after the last one.
 */
#include "client-net/relay/chat.hpp"
#include "client-net/relay/tests/core_fixture.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

using calyra_client::plugins::client_chat::ChatReceivedEvent;
using calyra_client::plugins::client_chat::SendChatEvent;
using testing::only;
using testing::RelayStore;
namespace pg = calyra_protocol::packets::game;

struct ChatStore : RelayStore {
    platform::ecs::SystemState<platform::ecs::MessageReader<SendChatEvent>> requests;
    // The comma runs init() before the world is handed over, so both messages are registered when
    // the reader's state is built.
    ChatStore() : requests((init(), app.world()), "chat_test") {}

    void init() {
        app.add_message<ChatReceivedEvent>();
        app.add_message<SendChatEvent>();
        app.add_systems(platform::ecs::Update, relay_system<&relay_chat>());
    }
    platform::ecs::Entity spawn_player() {
        return world().spawn(calyra_entity::LocalEntity{}, calyra_client::client::InGameState{},
                             calyra_core::MinecraftEntityId{7});
    }
    void receive_system(std::string raw, bool overlay = false) {
        calyra_chat::TextComponent text;
        text.text = std::move(raw);
        world().write_message(ChatReceivedEvent{
            platform::ecs::placeholder_entity,
            {std::make_shared<const pg::ClientboundSystemChat>(
                pg::ClientboundSystemChat{calyra_chat::FormattedText(std::move(text)), overlay})}});
    }
    // The chat requests written since the last look, with their entities.
    std::vector<std::pair<platform::ecs::Entity, std::string>> chat_requests() {
        std::vector<std::pair<platform::ecs::Entity, std::string>> out;
        (void)requests.run(world(), [&](platform::ecs::MessageReader<SendChatEvent> r) {
            for (const SendChatEvent& e : r.read()) out.emplace_back(e.entity, e.content);
        });
        return out;
    }
    // Drains the whole event channel, so waiting events of other types are lost here too.
    std::vector<std::string> chat_lines() {
        std::vector<std::string> out;
        for (const auto& line : only<net_event::ChatLine>(events())) out.push_back(line.text);
        return out;
    }
};

TEST(RelayChat, ServerLinesReachTheChatLogAndTheConsoleWithoutCodes) {
    ChatStore store;
    // The literal is split because a hex escape takes all the hex digits that follow it, and the
    // letter a would count as one. The two bytes are the section sign in UTF-8; it and the letter
    // after it must vanish.
    store.receive_system(
        "\xC2\xA7"
        "aMerhaba \xC2\xA7lherkes");
    store.receive_system("action bar", true);
    // Nothing is left of this line once its codes are stripped, so no empty line goes out; the
    // overlay line before it is left out as well.
    store.receive_system("\xC2\xA7l\xC2\xA7r");
    store.app.update();
    EXPECT_EQ(store.chat_lines(), std::vector<std::string>{"Merhaba herkes"});
    EXPECT_EQ(store.console_lines(), std::vector<std::string>{"Merhaba herkes"});

    // A closed relay still prints on the console, and sends nothing more.
    store.relay().closed = true;
    store.receive_system("son");
    store.relay().outgoing_chat.push_back("bekle");
    // With a player there to speak, only the closed flag can hold the queued line back.
    store.spawn_player();
    store.app.update();
    EXPECT_TRUE(store.chat_lines().empty());
    EXPECT_EQ(store.console_lines(), std::vector<std::string>{"son"});
    EXPECT_TRUE(store.chat_requests().empty());
    EXPECT_EQ(store.relay().outgoing_chat, std::vector<std::string>{"bekle"});
}

// The proxy that follows the stream gives the HUD its own copy of a server
// line: the relay's copy is then the chat log's only, so no line is doubled.
TEST(RelayChat, AServerLineIsTheHudsOnlyWhileTheProxyDoesNotFollowTheStream) {
    for (const bool follows : {false, true}) {
        ChatStore store;
        store.relay().proxy_follows_stream = follows;
        store.receive_system("Merhaba");
        store.app.update();
        const auto lines = only<net_event::ChatLine>(store.events());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].for_hud, !follows);
    }
}

TEST(RelayChat, QueuedLinesWaitForOnePlayerInGameThenGoGameSideFirstTrimmed) {
    ChatStore store;
    store.relay().outgoing_chat = {"  merhaba  ", "   ", "/spawn"};
    (void)store.console_in.send("konsol");
    store.app.update();
    EXPECT_TRUE(store.chat_requests().empty());

    // Two local players in game: which one would speak is unclear, so none does.
    const platform::ecs::Entity player = store.spawn_player();
    const platform::ecs::Entity other = store.spawn_player();
    store.app.update();
    EXPECT_TRUE(store.chat_requests().empty());
    // The blank line still counts, as nothing is trimmed or dropped until a player can speak. The
    // console line is not in this queue.
    EXPECT_EQ(store.relay().outgoing_chat.size(), 3u);

    store.world().despawn(other);
    store.app.update();
    using Request = std::pair<platform::ecs::Entity, std::string>;
    // The queue goes before konsol, and its blank entry trims to nothing and yields no request.
    EXPECT_EQ(store.chat_requests(),
              (std::vector<Request>{{player, "merhaba"}, {player, "/spawn"}, {player, "konsol"}}));
    EXPECT_TRUE(store.relay().outgoing_chat.empty());
}

}  // namespace
}  // namespace client_net::relay
