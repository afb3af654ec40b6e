#include "calyra-client/plugins/join.hpp"

#include "calyra-client/plugins/login.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/pool.hpp"

namespace calyra_client::plugins::join {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::join";
namespace sb = calyra_protocol::serverbound;
using calyra_entity::plugin::indexing::EntityUuidIndex;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Query;
using platform::ecs::Res;
using platform::ecs::ResMut;

ConnectionError connect_task_error(const platform::rt::TaskError& e) {
    return e.kind == platform::rt::TaskError::Kind::Cancelled
               ? ConnectionError::task_cancelled()
               : ConnectionError::task_failed(e.message);
}

}  // namespace

void handle_start_join_server_event(MessageReader<StartJoinServerEvent> events,
                                    ResMut<EntityUuidIndex> uuids,
                                    Query<const RawConnection&> connections,
                                    Res<platform::rt::IoTaskPool> pool, Commands commands) {
    while (const StartJoinServerEvent* next = events.next()) {
        const StartJoinServerEvent& ev = *next;
        Entity e;
        if (auto found = uuids->entity_by_uuid.find(ev.account.uuid);
            found != uuids->entity_by_uuid.end()) {
            e = found->second;
            QLOG_DEBUG(kTarget, "Reusing entity {} for client", e);
            if (auto conn = connections.get(e); conn && conn->alive()) {
                if (ev.reply) {
                    QLOG_WARN(kTarget,
                              "Received StartJoinServerEvent for {} but it's already connected. "
                              "Ignoring the event but replying with Ok.",
                              e);
                    (void)ev.reply->send(e);
                } else {
                    QLOG_WARN(kTarget,
                              "Received StartJoinServerEvent for {} but it's already connected. "
                              "Ignoring the event.",
                              e);
                }
                // Later joins wait for the next pass.
                return;
            }
        } else {
            e = commands.spawn_empty().id();
            QLOG_DEBUG(kTarget, "Created new entity {} for client", e);
            uuids.write().entity_by_uuid.emplace(ev.account.uuid, e);
        }
        // A caller that stopped listening does not stop the join.
        if (ev.reply) (void)ev.reply->send(e);
        commands.entity(e).insert(ev.account, calyra_entity::LocalEntity{},
                                  calyra_protocol::serverbound::ClientInformation{}, ev.connect,
                                  CreateConnectionTask{spawn_open_connection(*pool, ev.connect)});
    }
}

void poll_create_connection_task(Query<Entity, Mut<CreateConnectionTask>, const Account&> tasks,
                                 MessageWriter<ConnectionFailedEvent> failed,
                                 Res<platform::rt::IoTaskPool> pool, Commands commands) {
    for (auto [entity, task, account] : tasks) {
        auto done = task.write().task.poll();
        if (!done) continue;
        commands.entity(entity).remove<CreateConnectionTask>();
        if (!*done || !**done) {
            auto error = std::make_shared<const ConnectionError>(
                !*done ? connect_task_error(done->error()) : (*done)->error());
            QLOG_WARN(kTarget, "failed to create connection: {}", error->display());
            failed.write(ConnectionFailedEvent{entity, std::move(error)});
            // Later failures are reported on the next pass.
            return;
        }
        RawConnection conn(std::move(***done), ConnectionState::Login, *pool);
        commands.entity(entity).insert(std::move(conn), WorldHolder{},
                                       packet::login::InLoginState{});
        commands.trigger(packet::login::events::SendLoginPacketEvent{
            entity, {sb::login::ServerboundHello{account.name, account.uuid}}});
    }
}

void JoinPlugin::build(App& app) {
    using platform::ecs::sys;
    app.add_message<StartJoinServerEvent>();
    app.add_message<ConnectionFailedEvent>();
    app.init_resource<EntityUuidIndex>();
    app.add_systems(platform::ecs::Update,
                    platform::ecs::chain(sys<&handle_start_join_server_event>,
                                         sys<&poll_create_connection_task>)
                        .before(sys<&login::poll_auth_task>));
}

}  // namespace calyra_client::plugins::join
