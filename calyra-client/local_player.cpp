/*
 * Adds and removes the play-state components of a client through queued entity commands, and
 * registers the messages and the shared tab list once per application.
 */
#include "calyra-client/local_player.hpp"

#include "calyra-client/plugins/client_chat/received.hpp"
#include "calyra-client/plugins/packet/game/player_list.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::local_player {

void insert_player_state(platform::ecs::EntityCommands& entity) {
    entity.insert(Hunger{}, Experience{}, PermissionLevel{}, TabList{});
}

void remove_player_state(platform::ecs::EntityCommands& entity) {
    // This list has to match the one in insert_player_state, or a component would outlive the play
    // state.
    entity.remove<Hunger, Experience, PermissionLevel, TabList>();
}

void add_player_state_messages(platform::ecs::App& app) {
    namespace events = plugins::packet::game::events;
    app.add_message<plugins::client_chat::ChatReceivedEvent>();
    app.add_message<events::AddPlayerEvent>();
    app.add_message<events::UpdatePlayerEvent>();
    app.add_message<events::RemovePlayerEvent>();
    app.init_resource<TabListResource>();
}

}  // namespace calyra_client::local_player
