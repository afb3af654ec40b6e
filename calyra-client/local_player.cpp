#include "calyra-client/local_player.hpp"

#include "calyra-client/plugins/packet/game/chat.hpp"
#include "calyra-client/plugins/packet/game/player_list.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::local_player {

void insert_player_state(platform::ecs::EntityCommands& entity) {
    entity.insert(Hunger{}, Experience{}, PermissionLevel{}, TabList{});
}

void remove_player_state(platform::ecs::EntityCommands& entity) {
    entity.remove<Hunger, Experience, PermissionLevel, TabList>();
}

}  // namespace calyra_client::local_player

namespace calyra_client::plugins::packet {

void add_player_state_messages(platform::ecs::App& app) {
    app.add_message<client_chat::ChatReceivedEvent>();
    app.add_message<game::events::AddPlayerEvent>();
    app.add_message<game::events::UpdatePlayerEvent>();
    app.add_message<game::events::RemovePlayerEvent>();
    app.init_resource<local_player::TabListResource>();
}

}  // namespace calyra_client::plugins::packet
