/*
 * Answers each ping event with a pong for the same client and the same id, so a ping with id 7
 * gets a pong with id 7. The game and config states have an observer each, and the reply goes out
 * through that state's own send event.
 */
#include "calyra-client/plugins/pong.hpp"

#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"

namespace calyra_client::plugins::pong {

using packet::config::events::ConfigPingEvent;
using packet::game::events::GamePingEvent;
using platform::ecs::Commands;
using platform::ecs::On;
namespace sb = calyra_protocol::serverbound;

void reply_to_game_ping(On<GamePingEvent> ev, Commands commands) {
    packet::game::events::trigger_send(commands, ev->entity, sb::game::ServerboundPong{ev->id});
}

void reply_to_config_ping(On<ConfigPingEvent> ev, Commands commands) {
    // Written only if the client still has InConfigState when the send observer runs.
    commands.trigger(packet::config::events::SendConfigPacketEvent{
        ev->entity, {sb::config::ServerboundPong{ev->id}}});
}

void PongPlugin::build(App& app) {
    using platform::ecs::sys;
    app.add_observer(sys<&reply_to_game_ping>);
    app.add_observer(sys<&reply_to_config_ping>);
}

}  // namespace calyra_client::plugins::pong
