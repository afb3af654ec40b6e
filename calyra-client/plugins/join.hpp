#pragma once
// Joining a server: the request, the connection being made and its failure.

#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/plugins/base.hpp"
#include "calyra-entity/plugin.hpp"
#include "platform/rt/channel.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/task.hpp"

#include <tl/expected.hpp>

#include <memory>
#include <optional>

namespace calyra_client::plugins::join {

using calyra_client::ConnectOpts;

// A request to join a server with an account.
struct StartJoinServerEvent {
    ConnectOpts connect;
    Account account;
    // When present, told the entity that serves this join as soon as the
    // join is taken up (also when that entity is already connected).
    std::optional<platform::rt::Sender<Entity>> reply;
};

// The connection being made for a joining client.
struct CreateConnectionTask {
    platform::rt::Task<tl::expected<Connection, ConnectionError>> task;
};

// Making a client's connection failed; every reader sees the one error.
struct ConnectionFailedEvent {
    Entity entity;
    std::shared_ptr<const ConnectionError> error;
};

// Takes up each join: the client's entity, its join-time components and
// the connection task.
void handle_start_join_server_event(
    platform::ecs::MessageReader<StartJoinServerEvent> events,
    platform::ecs::ResMut<calyra_entity::plugin::indexing::EntityUuidIndex> uuids,
    platform::ecs::Query<const RawConnection&> connections,
    platform::ecs::Res<platform::rt::IoTaskPool> pool, platform::ecs::Commands commands);
// Takes each finished connection task: the connection on the client, or
// the failure told to readers of ConnectionFailedEvent.
void poll_create_connection_task(
    platform::ecs::Query<Entity, platform::ecs::Mut<CreateConnectionTask>, const Account&> tasks,
    platform::ecs::MessageWriter<ConnectionFailedEvent> failed,
    platform::ecs::Res<platform::rt::IoTaskPool> pool, platform::ecs::Commands commands);

class JoinPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::join
