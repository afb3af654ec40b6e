#pragma once
// The session core's plugins, their events and the systems other code
// orders against.

#include "calyra-chat/component.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/crypto.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-client/plugins/packet/send_events.hpp"
#include "calyra-client/plugins/packet/state_events.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/packets/login/packets.hpp"
#include "calyra-protocol/read/error.hpp"
#include "platform/ecs/ecs.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/task.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calyra_client::plugins {

using calyra_entity::GameTick;
using platform::ecs::App;
using platform::ecs::Entity;
using platform::ecs::World;

}  // namespace calyra_client::plugins

namespace calyra_client::plugins::disconnect {

// A client left its server: with the server's reason, or none when the
// connection died.
struct DisconnectEvent {
    Entity entity;
    std::optional<calyra_chat::FormattedText> reason;
};

// A copy of the connection's alive flag, refreshed every pass.
struct IsConnectionAlive {
    bool value = true;
};

class DisconnectPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::disconnect

namespace calyra_client::plugins::connection {

using calyra_client::ConnectionState;
using calyra_client::RawConnection;

// Reads every connection without waiting and runs each packet's handler at
// once, in arrival order.
void read_packets(World& world);

// Marks a connection dead once its writer task has ended.
void poll_all_writer_tasks(platform::ecs::Query<platform::ecs::Mut<RawConnection>> connections);

// Decodes one packet (its id, then its fields) in `state` and dispatches it.
tl::expected<void, calyra_protocol::PacketReadError> dispatch_raw_packet(
    World& world, Entity client, std::span<const std::uint8_t> bytes, ConnectionState state);

class ConnectionPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::connection

namespace calyra_client::plugins {

// Ends a client's session for a fault of the client's own making (a
// handler fault, a stream that cannot be followed): one DisconnectEvent
// with the reason, and the connection closed so nothing more is read.
void end_session(World& world, Entity client, std::string reason);

}  // namespace calyra_client::plugins

namespace calyra_client::plugins::packet {

// Logs and hands each received packet to the handler of its kind.
void process_login_packet(World& world, Entity client,
                          const calyra_protocol::packets::login::LoginClientboundPacket& packet);
void process_config_packet(World& world, Entity client,
                           const calyra_protocol::packets::config::ConfigClientboundPacket& packet);
void process_game_packet(World& world, Entity client,
                         const calyra_protocol::packets::game::GameClientboundPacket& packet);

// Registers the message types and the three send observers.
class PacketPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::packet

namespace calyra_client::plugins::packet::game::events {
// The server offered a resource pack, in the configuration or the play
// state; the prompt stays absent when the server sent none.
struct ResourcePackEvent {
    Entity entity;
    calyra_buf::Uuid id;
    std::string url;
    std::string hash;
    bool required = false;
    std::optional<calyra_chat::FormattedText> prompt;
};
}  // namespace calyra_client::plugins::packet::game::events

namespace calyra_client::plugins::packet::login::events {
// The server asked for encryption.
struct ReceiveHelloEvent {
    Entity entity;
    calyra_protocol::packets::login::ClientboundHello packet;
};
// A login custom query; left unanswered once `disabled` is set.
struct ReceiveCustomQueryEvent {
    Entity entity;
    calyra_protocol::packets::login::ClientboundCustomQuery packet;
    bool disabled = false;
};
}  // namespace calyra_client::plugins::packet::login::events

namespace calyra_client::plugins::packet::login {
using events::ReceiveHelloEvent;
}  // namespace calyra_client::plugins::packet::login

namespace calyra_client::plugins::pong {
class PongPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};
}  // namespace calyra_client::plugins::pong

namespace calyra_client::plugins::login {
// The key exchange running for a client's encryption request.
struct AuthTask {
    platform::rt::Task<tl::expected<crypto::KeyExchange, std::string>> task;
};
// Answers the encryption request.
class LoginPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};
}  // namespace calyra_client::plugins::login

namespace calyra_client::plugins::brand {
// Announces the client's brand on "minecraft:brand" as each login ends.
class BrandPlugin final : public platform::ecs::Plugin {
public:
    explicit BrandPlugin(std::string name = "vanilla") : brand(std::move(name)) {}
    void build(App& app) override;
    std::string brand;
};
// The brand a store's BrandPlugin announces.
struct Brand {
    std::string value;
};
}  // namespace calyra_client::plugins::brand

namespace calyra_client::plugins::client_information {
// Sends the client's settings as each login ends.
class ClientInformationPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};
}  // namespace calyra_client::plugins::client_information

namespace calyra_client::plugins::login {
void poll_auth_task(platform::ecs::Query<Entity, platform::ecs::Mut<AuthTask>> tasks,
                    platform::ecs::Commands commands);
}  // namespace calyra_client::plugins::login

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

class JoinPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::join

namespace calyra_client::plugins::task_pool {

struct PoolThreads {
    std::size_t io = 1;
    std::size_t async_compute = 1;
    std::size_t compute = 1;
};

// The thread counts of the three pools on a machine of `processors`.
PoolThreads pool_threads(std::size_t processors);

// Runs the work bound to the network thread: up to 100 ready handlers of each
// pool's local queue per pass (compute, then asynchronous compute, then I/O).
void tick_global_task_pools(platform::ecs::Res<platform::rt::ComputeTaskPool> compute,
                            platform::ecs::Res<platform::rt::AsyncComputeTaskPool> async_compute,
                            platform::ecs::Res<platform::rt::IoTaskPool> io);

// Creates the store's three task pools, unless they exist, and ticks their
// local queues at the end of every pass.
class TaskPoolPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::task_pool

namespace calyra_client::client {

// Makes sure the store holds the world container the entity, physics and
// gameplay systems look worlds up in, and the tab list.
class CalyraPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::client::CalyraPlugin"; }
};

}  // namespace calyra_client::client

namespace calyra_client::plugins {

// The session core's plugins in the order they are added; members are
// replaced or disabled by type before the group is added. Members that
// other parts of the client provide are added to this list where they are
// built.
class DefaultPlugins final : public platform::ecs::PluginGroup {
public:
    platform::ecs::PluginGroupBuilder build() override;
};

}  // namespace calyra_client::plugins

namespace calyra_client::plugins::chunks {

// A column the server sent, loaded into the client's world by
// handle_receive_chunk_event. The packet is shared, so the message copies
// without copying the column's bytes.
struct ReceiveChunkEvent {
    Entity entity;
    std::shared_ptr<const calyra_protocol::packets::game::ClientboundLevelChunkWithLight> packet;
};
// The server began a batch of columns.
struct ChunkBatchStartEvent {
    Entity entity;
};
// The server ended a batch of `batch_size` columns.
struct ChunkBatchFinishedEvent {
    Entity entity;
    std::uint32_t batch_size = 0;
};

void handle_chunk_batch_start_event(
    platform::ecs::MessageReader<ChunkBatchStartEvent> events,
    platform::ecs::Query<platform::ecs::Mut<client::ChunkBatchInfo>> infos);
// Puts each received column into its client's view: taken as it is when
// another client of the world already parsed it, parsed otherwise. A column
// that does not parse is logged and dropped.
void handle_receive_chunk_event(
    platform::ecs::MessageReader<ReceiveChunkEvent> events,
    platform::ecs::Query<platform::ecs::Mut<WorldHolder>,
                         platform::ecs::Opt<platform::ecs::Mut<SessionStats>>>
        clients);
// Answers every finished batch, an empty one too, with the columns per
// tick the client can take.
void handle_chunk_batch_finished_event(
    platform::ecs::MessageReader<ChunkBatchFinishedEvent> events,
    platform::ecs::Query<platform::ecs::Mut<client::ChunkBatchInfo>> infos,
    platform::ecs::Commands commands);

class ChunksPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::chunks

namespace calyra_client::client {

// Reports systems of the update and game-tick schedules that touch the same
// data without an order between them, when the schedules are built.
class AmbiguityLoggerPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::client::AmbiguityLoggerPlugin"; }
};

}  // namespace calyra_client::client

namespace calyra_client::plugins::tick {
// The game tick's own steps: the tick counter, the tick end after the
// position, and the headless client's walk and tick count.
class TickPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};
}  // namespace calyra_client::plugins::tick
