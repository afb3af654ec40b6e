// The join plugin: its messages, its resource and the order of its systems.

#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/login.hpp"

namespace calyra_client::plugins::join {

void JoinPlugin::build(App& app) {
    using platform::ecs::sys;
    app.add_message<StartJoinServerEvent>();
    app.add_message<ConnectionFailedEvent>();
    app.init_resource<calyra_entity::plugin::indexing::EntityUuidIndex>();
    app.add_systems(platform::ecs::Update,
                    platform::ecs::chain(sys<&handle_start_join_server_event>,
                                         sys<&poll_create_connection_task>)
                        .before(sys<&login::poll_auth_task>));
}

}  // namespace calyra_client::plugins::join
