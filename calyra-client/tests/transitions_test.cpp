// The stage markers, bundles and acknowledgements of each protocol state
// change, and the send observers' refusal of packets of another stage.
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-client/session.hpp"
#include "calyra-protocol/serverbound/config.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/write/encode.hpp"

#include <gtest/gtest.h>

namespace {

using namespace calyra_client;
using Packet = std::vector<std::uint8_t>;
namespace sb = calyra_protocol::serverbound;
namespace events = calyra_client::plugins::packet;
using plugins::packet::login::InLoginState;

Packet login_finished() {
    Packet p{2};
    p.insert(p.end(), 16, 0x11);  // uuid
    p.insert(p.end(), {3, 'a', 'b', 'c', 0});
    p.insert(p.end(), 16, 0x22);  // session id
    return p;
}

struct Stage {
    bool login, config, game, cookies, entity_index, block_updates;
};

Stage stage_of(Session& s) {
    const auto& w = s.app().world();
    const auto e = s.client();
    return {w.has<InLoginState>(e),
            w.has<client::InConfigState>(e),
            w.has<client::InGameState>(e),
            w.has<client::ServerCookies>(e),
            w.has<calyra_entity::plugin::indexing::EntityIdIndex>(e),
            w.has<QueuedServerBlockUpdates>(e)};
}

void expect_stage(Session& s, Stage want, ConnectionState state, const char* when) {
    const Stage got = stage_of(s);
    EXPECT_EQ(got.login, want.login) << when;
    EXPECT_EQ(got.config, want.config) << when;
    EXPECT_EQ(got.game, want.game) << when;
    EXPECT_EQ(got.cookies, want.cookies) << when;
    EXPECT_EQ(got.entity_index, want.entity_index) << when;
    EXPECT_EQ(got.block_updates, want.block_updates) << when;
    EXPECT_EQ(s.state(), state) << when;
}

Packet game_bytes(sb::game::GameServerboundPacket p) {
    return *calyra_protocol::encode_game_serverbound_packet({std::move(p)});
}
Packet config_bytes(sb::config::ConfigServerboundPacket p) {
    return *calyra_protocol::encode_config_serverbound_packet({std::move(p)});
}

TEST(StateTransitions, ComponentSetsAndAcknowledgementsAfterEachChange) {
    Session s = Session::replay({}, ConnectionState::Login);
    // The connection moves when the entity's components change, so what it
    // kept is looked up afresh each time.
    auto kept = [&]() -> const std::vector<Packet>& { return s.connection().kept(); };
    expect_stage(s, {true, false, false, false, false, false}, ConnectionState::Login, "start");

    // Client information before the login ends is refused; after it, sent.
    auto& world = s.app().world();
    const auto info = events::config::events::SendConfigPacketEvent{
        s.client(), {sb::config::ServerboundClientInformation{}}};
    world.trigger(info);
    EXPECT_TRUE(kept().empty());

    s.handle_packet(login_finished());
    expect_stage(s, {false, true, false, false, false, false}, ConnectionState::Configuration,
                 "login finished");
    // Acknowledged while still in login; leaving it sends the brand, then the
    // client information, at once (a fast server can end the configuration
    // within the same read).
    ASSERT_EQ(kept().size(), 3u);
    EXPECT_EQ(kept()[0], Packet{0x03});
    EXPECT_EQ(kept()[1][0], 0x02);
    EXPECT_EQ(kept()[2][0], 0x00);
    world.trigger(info);
    EXPECT_EQ(kept().size(), 4u);
    s.read_packets();
    EXPECT_EQ(kept().size(), 4u);  // nothing sent twice

    // The packet after FinishConfiguration is decoded as a play packet.
    s.handle_packet(Packet{3});
    expect_stage(s, {false, false, true, true, true, true}, ConnectionState::Game,
                 "finish configuration");
    EXPECT_EQ(kept().back(), Packet{0x03});
    s.handle_packet(Packet{61, 0xFF, 0xFF, 0xFF, 0xFB});  // ping -5
    EXPECT_EQ(kept().back(), game_bytes(sb::game::ServerboundPong{-5}));
    const auto before = kept().size();
    world.trigger(info);
    EXPECT_EQ(kept().size(), before);

    s.handle_packet(Packet{118});
    expect_stage(s, {false, true, false, false, false, false}, ConnectionState::Configuration,
                 "start configuration");
    EXPECT_EQ(kept().back(), game_bytes(sb::game::ServerboundConfigurationAcknowledged{}));
    world.trigger(events::game::events::SendGamePacketEvent{
        s.client(), {sb::game::ServerboundClientTickEnd{}}});
    EXPECT_EQ(kept().back(), game_bytes(sb::game::ServerboundConfigurationAcknowledged{}));
    s.handle_packet(Packet{5, 0xFF, 0xFF, 0xFF, 0xFB});  // ping -5, in configuration
    EXPECT_EQ(kept().back(), config_bytes(sb::config::ServerboundPong{-5}));
    EXPECT_FALSE(s.ended());
}

}  // namespace
