/*
 * Checks that the end of a login makes a client announce its brand and then its client
 * information, once each. An observer copies the configuration packets of interest into a
 * resource, and the test compares that list, in order, for two clients.
 */
#include "calyra-client/plugins/brand.hpp"
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-world/world.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::ecs;
using calyra_client::plugins::packet::config::events::SendConfigPacketEvent;
using calyra_client::plugins::packet::login::LeftLoginEvent;
namespace sb = calyra_protocol::serverbound;

struct SentPacket {
    Entity entity;
    std::string what;  // the payload's channel, or "information"
    std::vector<std::uint8_t> data;
};
struct Sent {
    std::vector<SentPacket> packets;
};

// Other configuration packets are not recorded, so the count of four covers custom payloads and
// client information only.
void keep_packet(On<SendConfigPacketEvent> e, ResMut<Sent> sent) {
    if (const auto* p = e->packet.get_if<sb::config::ServerboundCustomPayload>())
        sent->packets.push_back({e->sent_by, p->identifier.to_string(), p->data});
    if (e->packet.is<sb::config::ServerboundClientInformation>())
        sent->packets.push_back({e->sent_by, "information", {}});
}

TEST(BrandPlugin, EachLoginEndAnnouncesTheBrandOnceBeforeTheClientInformation) {
    App app;
    app.init_resource<calyra_world::Worlds>();
    app.init_resource<Sent>();
    app.add_observer(sys<&keep_packet>);
    app.add_plugins(calyra_client::plugins::DefaultPlugins{}.build().set(
        calyra_client::plugins::brand::BrandPlugin{"quenk"}));

    const Entity a = app.world().spawn();
    const Entity b = app.world().spawn();
    app.world().trigger(LeftLoginEvent{a});
    app.world().trigger(LeftLoginEvent{b});
    // Passes without a login end (a return to configuration from play) send none.
    app.update();
    app.update();
    // Read after two further passes, so a packet repeated by either would raise the count.
    const Sent& sent = *app.world().resource<Sent>();
    ASSERT_EQ(sent.packets.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // The expected order is brand and information for a, then the same pair for b.
        EXPECT_EQ(sent.packets[i].entity, i < 2 ? a : b) << i;
        EXPECT_EQ(sent.packets[i].what, i % 2 == 0 ? "minecraft:brand" : "information") << i;
    }
    // The payload is a length-prefixed string: 5, then the five letters.
    EXPECT_EQ(sent.packets[0].data, (std::vector<std::uint8_t>{5, 'q', 'u', 'e', 'n', 'k'}));
}

}  // namespace
