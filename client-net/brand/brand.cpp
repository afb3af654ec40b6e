/*
 * Announces the brand by observing the end of a login and triggering a configuration packet event
 * for the same entity. The plugin only registers the observer, so nothing is sent until a login
 * ends.
 */
#include "client-net/brand/brand.hpp"

#include "calyra-client/plugins/packet/send_events.hpp"

namespace client_net::brand {

std::vector<std::uint8_t> brand_payload() {
    std::vector<std::uint8_t> out;
    // A VarInt byte carries seven bits of value, so one byte serves up to 127; "quenk" gives 5.
    out.push_back(static_cast<std::uint8_t>(brand_name.size()));  // fits one VarInt byte
    out.insert(out.end(), brand_name.begin(), brand_name.end());
    return out;
}

void send_brand(platform::ecs::On<calyra_client::plugins::packet::login::LeftLoginEvent> left,
                platform::ecs::Commands commands) {
    namespace sb = calyra_protocol::serverbound;
    commands.trigger(calyra_client::plugins::packet::config::events::SendConfigPacketEvent{
        left->entity,
        {sb::config::ServerboundCustomPayload{registries::Identifier(brand_channel),
                                              brand_payload()}}});
}

void QuenkBrandPlugin::build(platform::ecs::App& app) {
    app.add_observer(platform::ecs::sys<&send_brand>);
}

}  // namespace client_net::brand
