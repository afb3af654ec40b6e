/*
 * Notices dead connections and strips the departed client's entity of its session components. The
 * connection's alive flag is copied into IsConnectionAlive, a change of that copy to false becomes
 * a DisconnectEvent, and the event leads to the removal. An event from elsewhere, with or without
 * a reason, takes the same path.
 */
#include "calyra-client/plugins/disconnect/disconnect.hpp"

#include "calyra-chat/display.hpp"
#include "calyra-client/client.hpp"
#include "calyra-client/connection.hpp"
#include "calyra-client/entities.hpp"
#include "calyra-entity/plugin.hpp"
#include "platform/log/log.hpp"

namespace calyra_client::plugins::disconnect {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::disconnect";
using calyra_entity::plugin::LoadedBy;
using platform::ecs::Changed;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
using platform::ecs::With;

}  // namespace

// Written only when the flag moves, so a pass with nothing new queues no
// command and marks nothing changed.
void update_read_packets_task_running_component(
    Query<Entity, const RawConnection&, Opt<const IsConnectionAlive&>> q, Commands commands) {
    // A client without the flag yet gets it whatever its value, so a connection already dead at
    // first sight is recorded too.
    for (auto [entity, conn, known] : q)
        if (!known || known->value != conn.alive())
            commands.entity(entity).insert(IsConnectionAlive{conn.alive()});
}

void remove_components_from_disconnected_players(MessageReader<DisconnectEvent> events,
                                                 Query<Mut<LoadedBy>> loaded_by,
                                                 Commands commands) {
    for (const DisconnectEvent& e : events.read()) {
        const std::string reason =
            e.reason ? ": " + calyra_chat::formatted_text_to_string(*e.reason) : std::string();
        QLOG_INFO(kTarget, "A client {} was disconnected{}", e.entity, reason);
        auto client = commands.entity(e.entity);
        client::remove_joined_client_bundle(client);
        calyra_client::entities::remove_entity_physics(client);
        // With RawConnection gone the entity no longer matches the flag-copying system, so
        // IsConnectionAlive does not come back after this removal.
        client.remove<calyra_core::MinecraftEntityId, WorldHolder, calyra_entity::InLoadedChunk,
                      RawConnection, IsConnectionAlive, calyra_entity::HasClientLoaded>();
        // The client must leave each set of loaders it is in. Sets are tested through get() and
        // opened for writing only when they hold the client.
        for (Mut<LoadedBy> set : loaded_by)
            if (set.get().clients.count(e.entity)) set.write().clients.erase(e.entity);
    }
}

void disconnect_on_connection_dead(
    Query<Entity, const IsConnectionAlive&, With<calyra_entity::LocalEntity>,
          Changed<IsConnectionAlive>>
        q,
    MessageWriter<DisconnectEvent> out) {
    // A flag that has just become true passes the change filter as well, so the value is tested
    // here.
    for (auto [entity, alive] : q)
        if (!alive.value) out.write(DisconnectEvent{entity, std::nullopt});
}

void DisconnectPlugin::build(App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    app.add_message<DisconnectEvent>();
    // The order matters: an event written by the last system comes after the removal has run, so
    // the removal handles it in a later pass.
    app.add_systems(platform::ecs::PostUpdate,
                    chain(sys<&update_read_packets_task_running_component>,
                          sys<&remove_components_from_disconnected_players>,
                          sys<&disconnect_on_connection_dead>));
}

}  // namespace calyra_client::plugins::disconnect
