// The store and the entity of a headless client: the session core's
// plugins with the brand, and a client entity over a connection.
#include "calyra-client/session.hpp"

#include "calyra-client/crypto.hpp"
#include "calyra-client/plugins/brand.hpp"
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-protocol/serverbound/records.hpp"

namespace calyra_client {

namespace ecs = platform::ecs;
namespace sb = calyra_protocol::serverbound;

void add_headless_client_plugins(ecs::App& app) {
    app.init_resource<calyra_world::Worlds>();
    app.add_plugins(plugins::DefaultPlugins{}.build().set(plugins::brand::BrandPlugin{"quenk"}));
}

// Adds the settings and bookkeeping components to an existing entity. Of the client information
// only the view distance comes from the options; the other fields keep their defaults.
void insert_headless_components(ecs::World& world, ecs::Entity e, const SessionOptions& opts) {
    sb::ClientInformation info;
    info.view_distance = opts.view_distance;
    world.insert(e, std::move(info), ClientSettings{opts.walk}, SessionStats{}, ChatLog{},
                 ReadWatch{opts.read_timeout});
}

ecs::Entity spawn_client(ecs::World& world, const SessionOptions& opts, RawConnection conn) {
    // The state is read before conn is moved into the entity, because the switch below still needs
    // it.
    const ConnectionState state = conn.state();
    // The account's UUID is computed from the name alone, so it involves no account service.
    ecs::Entity e = world.spawn(std::move(conn), WorldHolder{},
                                Account{opts.name, crypto::offline_uuid(opts.name)},
                                calyra_entity::LocalEntity{});
    insert_headless_components(world, e, opts);
    // The marker inserted here has to match the state the connection is already in. A state other
    // than login or configuration, not just play, falls to the default and is treated as joined.
    switch (state) {
        case ConnectionState::Login:
            world.insert(e, plugins::packet::login::InLoginState{});
            break;
        case ConnectionState::Configuration:
            world.insert(e, client::InConfigState{});
            break;
        default:
            world.insert(e, client::JoinedClientBundle{});
            break;
    }
    return e;
}

}  // namespace calyra_client
