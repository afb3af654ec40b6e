// The session core moves the player; the relay only reports it. A headless
// session and one with the relay in its store, fed the same packets, move
// the player the same, server attribute updates included.
#include "calyra-client/session.hpp"
#include "calyra-client/tests/recording.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/tests/player_ends.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net;
using calyra_client::test_fixtures::Packet;
namespace pk = calyra_protocol::packets::game;

template <class P>
Packet body_of(const P& record) {
    calyra_buf::WriteBuf buf;
    calyra_buf::write_varint(static_cast<std::int32_t>(pk::GameClientboundPacket::id_of<P>()), buf);
    EXPECT_TRUE(calyra_buf::write_fields(record, buf));
    return Packet(buf.begin(), buf.end());
}

pk::AttributeSnapshot attribute(registries::Attribute a, double base) {
    return {a, base, {}};
}

struct Fall {
    std::vector<calyra_core::Vec3> positions;  // after each tick
};

// The join recording, a teleport high over the ground, the attribute update
// (when there is one), then ten game ticks.
Fall fall(bool relayed, std::optional<std::vector<pk::AttributeSnapshot>> update) {
    auto [net, game] = make_net_game_channels();
    calyra_client::SessionOptions options;
    if (relayed)
        options.add_plugins =
            [net = std::make_shared<NetEnds>(std::move(net))](platform::ecs::App& app) {
                app.add_plugins(relay::testing::unattached_relay_plugin(std::move(*net), 8));
            };
    auto s = calyra_client::Session::replay(options, calyra_client::ConnectionState::Configuration);
    auto packets = calyra_client::test_fixtures::join_recording();
    packets.pop_back();  // the disconnect
    for (const Packet& p : packets) s.handle_packet(p);
    s.read_packets();
    pk::ClientboundPlayerPosition teleport;
    teleport.id = 99;
    teleport.change.pos = {8.5, 200, 8.5};
    s.handle_packet(body_of(teleport));
    if (update) {
        const auto* own = s.app().world().get<calyra_core::MinecraftEntityId>(s.client());
        EXPECT_NE(own, nullptr);
        s.handle_packet(body_of(pk::ClientboundUpdateAttributes{own ? own->id : 0, *update}));
    }
    Fall out;
    for (int i = 0; i < 10; ++i) {
        s.read_packets();
        s.game_tick();
        out.positions.push_back(s.position());
    }
    return out;
}

TEST(SessionCore, AHeadlessAndARelayedSessionMoveTheSameAfterAnAttributeUpdate) {
    using registries::Attribute;
    const std::vector<pk::AttributeSnapshot> update{attribute(Attribute::Gravity, 0.2),
                                                    attribute(Attribute::AirDragModifier, 0.5),
                                                    attribute(Attribute::MovementSpeed, 0.3)};
    const Fall plain = fall(false, std::nullopt);
    const Fall headless = fall(false, update);
    const Fall relayed = fall(true, update);
    ASSERT_EQ(headless.positions.size(), 10u);
    EXPECT_EQ(headless.positions, relayed.positions);
    // The update took: stronger gravity, lighter drag, a faster fall.
    EXPECT_LT(headless.positions.back().y, plain.positions.back().y);
    EXPECT_LT(headless.positions.back().y, 200.0);
}

}  // namespace
