/*
 * When a client leaves the login state, two observers of LeftLoginEvent each trigger one
 * configuration packet, one with the brand as a custom payload and one with the settings. The
 * brand comes from a resource that serves the whole store, the settings from a component on the
 * client's own entity.
 */
#include "calyra-client/plugins/client_information.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/plugins/brand.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "platform/log/log.hpp"

namespace calyra_client::plugins {

namespace {

namespace sb = calyra_protocol::serverbound;
using packet::config::events::SendConfigPacketEvent;
using packet::login::LeftLoginEvent;
using platform::ecs::Commands;
using platform::ecs::On;
using platform::ecs::Query;
using platform::ecs::Res;

}  // namespace

namespace brand {

void send_brand(On<LeftLoginEvent> left_login, Res<Brand> brand, Commands commands) {
    const Entity e = left_login->entity;
    {
        calyra_buf::WriteBuf data;
        // A brand that cannot be encoded sends no brand packet at all rather than a partial one.
        if (!calyra_buf::write_string(brand->value, data)) return;
        commands.trigger(
            SendConfigPacketEvent{e,
                                  {sb::config::ServerboundCustomPayload{
                                      registries::Identifier("minecraft:brand"),
                                      std::vector<std::uint8_t>(data.begin(), data.end())}}});
    }
}

void BrandPlugin::build(App& app) {
    using platform::ecs::sys;
    // The string is copied into the store, so changing the plugin's member after build does not
    // change what is sent.
    app.insert_resource(Brand{brand});
    app.add_observer(sys<&send_brand>);
}

}  // namespace brand

namespace client_information {

constexpr std::string_view kTarget = "calyra_client::plugins::client_information";

void send_client_information(On<LeftLoginEvent> left_login,
                             Query<const sb::ClientInformation&> infos, Commands commands) {
    const Entity e = left_login->entity;
    {
        // Starts from the defaults so that a client without the component still sends settings. A
        // component that is found is copied, so the move into the packet below leaves the entity's
        // own settings intact.
        sb::ClientInformation info;
        if (auto found = infos.get(e))
            info = *found;
        else
            QLOG_WARN(kTarget,
                      "ClientInformation component was not set before leaving login state, using "
                      "a default");
        // Logged ahead of the trigger, because the settings are moved into the packet there.
        QLOG_DEBUG(kTarget, "Writing ClientInformation while in config state: {}",
                   info.view_distance);
        commands.trigger(
            SendConfigPacketEvent{e, {sb::config::ServerboundClientInformation{std::move(info)}}});
    }
}

void ClientInformationPlugin::build(App& app) {
    using platform::ecs::sys;
    // Added after the brand's observer, so the information follows the brand.
    app.add_observer(sys<&send_client_information>);
}

}  // namespace client_information

}  // namespace calyra_client::plugins
