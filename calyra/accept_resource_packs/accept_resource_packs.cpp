/*
 * Answers each resource-pack offer with two packets, accepted and then successfully loaded, on the
 * connection the offer came from. The plugin registers the offer message and runs the answering
 * system in Update. The connection's state picks the send path, since configuration and game
 * packets leave through different events.
 */
#include "calyra/accept_resource_packs/accept_resource_packs.hpp"

#include "calyra-client/connection.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/resource_pack.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "platform/log/log.hpp"

namespace calyra::accept_resource_packs {

namespace {

constexpr std::string_view kTarget = "calyra::accept_resource_packs";
namespace sb = calyra_protocol::serverbound;
using calyra_client::ConnectionState;
using calyra_client::RawConnection;
using calyra_client::plugins::packet::config::events::SendConfigPacketEvent;
using calyra_client::plugins::packet::game::events::ResourcePackEvent;
using calyra_client::plugins::packet::game::events::trigger_send;

void accept_resource_pack(platform::ecs::MessageReader<ResourcePackEvent> offers,
                          platform::ecs::Query<const RawConnection&> connections,
                          platform::ecs::Commands commands) {
    for (const ResourcePackEvent& offer : offers.read()) {
        auto conn = connections.get(offer.entity);
        // The entity may have no connection by the time the offer is read; there is then nobody to
        // answer.
        if (!conn) continue;
        QLOG_INFO(kTarget, "Accepting the resource pack {}", offer.url);
        for (const auto action :
             {sb::ResourcePackAction::Accepted, sb::ResourcePackAction::SuccessfullyLoaded}) {
            // Both answers carry the offer's id, which tells the server which pack they are about.
            const sb::ServerboundResourcePack answer{offer.id, action};
            // In a state other than these two, no answer is sent.
            if (conn->state() == ConnectionState::Configuration)
                commands.trigger(SendConfigPacketEvent{offer.entity, {answer}});
            else if (conn->state() == ConnectionState::Game)
                trigger_send(commands, offer.entity, answer);
        }
    }
}

}  // namespace

void AcceptResourcePacksPlugin::build(platform::ecs::App& app) {
    app.add_message<ResourcePackEvent>();
    app.add_systems(platform::ecs::Update, platform::ecs::sys<&accept_resource_pack>);
}

}  // namespace calyra::accept_resource_packs
