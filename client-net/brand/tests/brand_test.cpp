/*
 * Runs the brand plugin inside an app with the default plugins and records the custom payloads
 * that come out as configuration packet events. Two entities finish their login, and the record
 * must then hold one payload for each, in that order, even after further updates.
 */
#include "client-net/brand/brand.hpp"

#include "calyra-client/plugins/packet/send_events.hpp"
#include "calyra-client/plugins/plugins.hpp"
#include "calyra-world/world.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::ecs;
using calyra_client::plugins::packet::config::events::SendConfigPacketEvent;
using calyra_client::plugins::packet::login::LeftLoginEvent;
namespace sb = calyra_protocol::serverbound;

struct SentPayload {
    Entity entity;
    std::string channel;
    std::vector<std::uint8_t> data;
};
struct Sent {
    std::vector<SentPayload> payloads;
};

void keep_payload(On<SendConfigPacketEvent> e, ResMut<Sent> sent) {
    // Other configuration packets arrive through the same event; for those get_if gives null and
    // they are left out of the record.
    if (const auto* p = std::get_if<sb::config::ServerboundCustomPayload>(&e->packet.value))
        sent->payloads.push_back({e->sent_by, p->identifier.to_string(), p->data});
}

TEST(BrandTest, OnePayloadPerLoginEndInPlaceOfTheSessionCoresBrand) {
    App app;
    app.init_resource<calyra_world::Worlds>();
    app.init_resource<Sent>();
    app.add_observer(sys<&keep_payload>);
    // With the core's brand plugin left in, its payload could be recorded beside this one and the
    // count below would no longer speak for this plugin alone.
    app.add_plugins(calyra_client::plugins::DefaultPlugins{}
                        .build()
                        .disable<calyra_client::plugins::brand::BrandPlugin>(),
                    client_net::brand::QuenkBrandPlugin{});

    const Entity a = app.world().spawn();
    const Entity b = app.world().spawn();
    app.world().trigger(LeftLoginEvent{a});
    app.world().trigger(LeftLoginEvent{b});
    // Passes without a login end (a return to configuration from play) send none.
    app.update();
    app.update();
    const Sent& sent = *app.world().resource<Sent>();
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(sent.payloads.size(), 2u);
    EXPECT_EQ(sent.payloads[0].entity, a);
    EXPECT_EQ(sent.payloads[1].entity, b);
    for (const SentPayload& p : sent.payloads) {
        EXPECT_EQ(p.channel, "minecraft:brand");
        // The leading 5 is the length prefix, followed by the five bytes of the name.
        EXPECT_EQ(p.data, (std::vector<std::uint8_t>{5, 'q', 'u', 'e', 'n', 'k'}));
    }
}

}  // namespace
