#include "client-net/relay/player_report.hpp"

namespace client_net::relay {

void report_player(platform::ecs::ResMut<Relay>) {}

void report_camera(platform::ecs::ResMut<Relay>) {}

}  // namespace client_net::relay
