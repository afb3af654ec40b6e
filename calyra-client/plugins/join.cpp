// Taking up a join request: the client's entity, reused or made, its
// join-time components and the connection task.

#include "calyra-client/plugins/join.hpp"
#include "calyra-protocol/serverbound/records.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/pool.hpp"

namespace calyra_client::plugins::join {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::join";
using calyra_entity::plugin::indexing::EntityUuidIndex;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::Query;
using platform::ecs::Res;
using platform::ecs::ResMut;

}  // namespace

void handle_start_join_server_event(MessageReader<StartJoinServerEvent> events,
                                    ResMut<EntityUuidIndex> uuids,
                                    Query<const RawConnection&> connections,
                                    Res<platform::rt::IoTaskPool> pool, Commands commands) {
    // Requests are taken in order, and each one that isn't already served by a live connection
    // gets its own task.
    while (const StartJoinServerEvent* next = events.next()) {
        const StartJoinServerEvent& ev = *next;
        Entity e;
        // The account's uuid decides which entity serves the join, so joining again with the same
        // account reuses its entity.
        if (auto found = uuids->entity_by_uuid.find(ev.account.uuid);
            found != uuids->entity_by_uuid.end()) {
            e = found->second;
            QLOG_DEBUG(kTarget, "Reusing entity {} for client", e);
            // Only a live connection stops the join. An entity whose connection is missing or dead
            // goes on to get a new task below.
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
            // The id can be used at once, although the entity is made through commands. Indexing
            // it here lets a second request for the same uuid in this pass find it instead of
            // making another entity.
            e = commands.spawn_empty().id();
            QLOG_DEBUG(kTarget, "Created new entity {} for client", e);
            uuids.write().entity_by_uuid.emplace(ev.account.uuid, e);
        }
        // A caller that stopped listening does not stop the join.
        if (ev.reply) (void)ev.reply->send(e);
        // The account goes in together with the task because poll_create_connection_task matches
        // only entities that have both. The connection is opened as a task on the pool, so this
        // system doesn't wait for it.
        commands.entity(e).insert(ev.account, calyra_entity::LocalEntity{},
                                  calyra_protocol::serverbound::ClientInformation{}, ev.connect,
                                  CreateConnectionTask{spawn_open_connection(*pool, ev.connect)});
    }
}

}  // namespace calyra_client::plugins::join
