/*
 * Runs the system, player and disguised chat handlers against a store and reads back the
 * ChatReceivedEvent queue that they share. The tests cover order and content across the kinds, the
 * sharing of one packet between copies of a message, and the fault when the queue was not
 * registered.
 */
#include "calyra-client/plugins/packet/game/chat.hpp"
#include "calyra-chat/display.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"

namespace {

using namespace handlers_test;
namespace game = calyra_client::plugins::packet::game;
namespace pg = calyra_protocol::packets::game;
using calyra_client::plugins::client_chat::ChatReceivedEvent;
using calyra_client::plugins::client_chat::ReceivedChat;
using calyra_client::plugins::packet::CachedSystemState;
using Kind = ReceivedChat::Kind;

TEST(Chat, ThreeKindsInOnePassKeepArrivalOrderAndTheWholePacket) {
    Store s;
    Entity client = s.joined_client();

    pg::ClientboundPlayerChat signed_chat;
    signed_chat.global_index = 4;
    signed_chat.body.content = "selam";
    // The marks at index 0 and index 255 make a shortened or shifted copy fail the whole-packet
    // comparison below.
    signed_chat.signature.emplace();
    (*signed_chat.signature)[0] = 0xAB;
    (*signed_chat.signature)[255] = 0xCD;
    pg::ClientboundPlayerChat unsigned_chat;
    unsigned_chat.body.content = "imzasız";

    // Overlay is carried inside the copy, not as a kind of its own.
    auto system = decode<pg::ClientboundSystemChat>(Body().text("duyuru").boolean(true));
    // Guards the comparison below: with a false overlay, a copy that lost the flag would look the
    // same.
    ASSERT_TRUE(system.overlay);

    // The two player chats are kept apart by a disguised one, so that grouping by kind would show
    // up as a wrong order.
    ASSERT_TRUE(game::handle_system_chat(s.world, client, system));
    ASSERT_TRUE(game::handle_player_chat(s.world, client, signed_chat));
    ASSERT_TRUE(game::handle_disguised_chat(s.world, client,
                                            {calyra_chat::new_text_component("gizli"), {}}));
    ASSERT_TRUE(game::handle_player_chat(s.world, client, unsigned_chat));

    const auto seen = messages<ChatReceivedEvent>(s.world);
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& m : seen) EXPECT_EQ(m.entity, client);
    EXPECT_EQ(seen[0].chat.kind(), Kind::System);
    EXPECT_EQ(*seen[0].chat.system(), system);
    EXPECT_EQ(seen[1].chat.kind(), Kind::Player);
    EXPECT_EQ(*seen[1].chat.player(), signed_chat);
    EXPECT_EQ(seen[2].chat.kind(), Kind::Disguised);
    EXPECT_EQ(calyra_chat::formatted_text_to_string(seen[2].chat.disguised()->message), "gizli");
    // The second player chat comes last and has kept its missing signature, so nothing carried
    // over from the signed one.
    EXPECT_EQ(seen[3].chat.player()->signature, std::nullopt);
    // The accessor for a kind that the message does not hold gives null.
    EXPECT_EQ(seen[2].chat.player(), nullptr);

    // The three share the writer's one prepared state.
    EXPECT_TRUE((s.world.contains_resource<
                 CachedSystemState<platform::ecs::MessageWriter<ChatReceivedEvent>>>()));
}

TEST(Chat, CopiesOfTheMessageShareOnePacket) {
    Store s;
    Entity client = s.joined_client();
    pg::ClientboundSystemChat p{calyra_chat::new_text_component("a"), false};
    ASSERT_TRUE(game::handle_system_chat(s.world, client, p));
    const auto first = messages<ChatReceivedEvent>(s.world);
    const auto second = messages<ChatReceivedEvent>(s.world);
    // Compares pointers and not contents: both reads return messages that lead to the same packet
    // object.
    EXPECT_EQ(first[0].chat.system(), second[0].chat.system());
    // Changing the handler's argument afterwards must not reach the message, which therefore needs
    // a packet of its own.
    p.content = calyra_chat::new_text_component("b");  // the dispatcher's packet goes away
    EXPECT_EQ(calyra_chat::formatted_text_to_string(first[0].chat.system()->content), "a");
}

TEST(Chat, WithoutItsMessageQueueTheHandlerFaults) {
    App app;  // no messages registered
    Entity client = app.world().spawn();
    // The default packet does not matter here; the handler has to report a fault because its
    // message writer has no queue to write to.
    EXPECT_FALSE(game::handle_system_chat(app.world(), client, {}));
}

}  // namespace
