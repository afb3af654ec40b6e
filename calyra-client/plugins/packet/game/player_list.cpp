/*
 * Keeps the client's TabList component and the shared TabListResource in step with the server's
 * player announcements, and writes messages for the entries that change. The update handler edits
 * the component first and then copies its entries over the resource, while the remove handler
 * erases from both, id by id. A client without a TabList makes either handler return
 * missing_component before anything is written. The add messages feed the system at the end, which
 * puts the profile on entities already indexed under that UUID.
 */
#include "calyra-client/plugins/packet/game/player_list.hpp"

#include "calyra-client/game_profile_component.hpp"
#include "platform/ecs/ecs.hpp"
#include "platform/log/log.hpp"

namespace calyra_client::plugins::packet::game {

namespace pg = calyra_protocol::packets::game;
using platform::ecs::Entity;
using platform::ecs::World;

namespace {

constexpr std::string_view kLogTarget = "calyra_client::plugins::packet::game";

using events::AddPlayerEvent;
using events::RemovePlayerEvent;
using events::UpdatePlayerEvent;
using local_player::TabList;
using local_player::TabListEntry;
using local_player::TabListResource;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Query;
using platform::ecs::ResMut;

using TabListQuery = Query<Mut<TabList>>;

// Two dereferences reach the text: one for the field just tested, one for the holder inside it. An
// absent name gives nullopt, which in an update clears the name stored before.
std::optional<calyra_chat::FormattedText> copy_display_name(const pg::PlayerInfoEntry& e) {
    if (!e.display_name) return std::nullopt;
    return **e.display_name;
}

}  // namespace

HandlerResult handle_player_info_update(World& world, Entity client,
                                        const pg::ClientboundPlayerInfoUpdate& p) {
    return run_handler<TabListQuery, MessageWriter<AddPlayerEvent>,
                       MessageWriter<UpdatePlayerEvent>, ResMut<TabListResource>>(
        world,
        [&](TabListQuery q, MessageWriter<AddPlayerEvent> added,
            MessageWriter<UpdatePlayerEvent> updated,
            ResMut<TabListResource> resource) -> HandlerResult {
            auto found = q.get(client);
            if (!found) return missing_component();
            auto& tab_list = *found;
            const auto& actions = p.update.actions;
            for (const pg::PlayerInfoEntry& e : p.update.entries) {
                const calyra_buf::Uuid uuid = e.profile.uuid;
                auto& entries = tab_list.write().entries;
                // An add takes the whole entry from the packet and skips the per-field flags
                // below, so an add that also sets update_latency gives one AddPlayerEvent and no
                // UpdatePlayerEvent. A UUID already listed has its entry replaced.
                if (actions.add_player) {
                    TabListEntry entry{e.profile, uuid, e.game_mode, e.latency,
                                       copy_display_name(e)};
                    // Passed as an lvalue and so copied into the map, which leaves the local free
                    // to be moved into the message.
                    entries.insert_or_assign(uuid, entry);
                    added.write(AddPlayerEvent{client, std::move(entry)});
                    continue;
                }
                auto it = entries.find(uuid);
                if (it == entries.end()) {
                    QLOG_DEBUG(kLogTarget, "Ignoring PlayerInfoUpdate for unknown player {}", uuid);
                    continue;
                }
                TabListEntry& entry = it->second;
                if (actions.update_game_mode) entry.game_mode = e.game_mode;
                if (actions.update_latency) entry.latency = e.latency;
                if (actions.update_display_name) entry.display_name = copy_display_name(e);
                // Carries the entry as it stands after the changes, and is written for a known
                // player whichever flags were set.
                updated.write(UpdatePlayerEvent{client, entry});
            }
            // Done once after the loop, so the resource becomes this client's list as a whole,
            // skipped unknown players left out.
            resource->entries = tab_list.get().entries;
            return {};
        });
}

HandlerResult handle_player_info_remove(World& world, Entity client,
                                        const pg::ClientboundPlayerInfoRemove& p) {
    return run_handler<TabListQuery, MessageWriter<RemovePlayerEvent>, ResMut<TabListResource>>(
        world,
        [&](TabListQuery q, MessageWriter<RemovePlayerEvent> removed,
            ResMut<TabListResource> resource) -> HandlerResult {
            auto found = q.get(client);
            if (!found) return missing_component();
            auto& tab_list = *found;
            for (const calyra_buf::Uuid& uuid : p.profile_ids) {
                auto node = tab_list.write().entries.extract(uuid);
                // Extracting the node lets the removed entry move into the message without a copy.
                // An id that is not listed gives an empty node and so no message.
                if (node) removed.write(RemovePlayerEvent{client, std::move(node.mapped())});
                // Runs whether or not the component had the id; erasing an absent key does
                // nothing.
                resource->entries.erase(uuid);
            }
            return {};
        });
}

void retroactively_add_game_profile_component(
    platform::ecs::MessageReader<events::AddPlayerEvent> events,
    platform::ecs::Res<calyra_entity::plugin::indexing::EntityUuidIndex> uuids,
    platform::ecs::Commands commands) {
    // An announced player with no indexed entity is skipped. The insert goes through Commands, so
    // the component appears only once they are applied.
    for (const auto& added : events.read()) {
        const auto& profile = added.info.profile;
        if (auto found = uuids->entity_by_uuid.find(profile.uuid);
            found != uuids->entity_by_uuid.end())
            commands.entity(found->second).insert(GameProfileComponent{profile});
    }
}

}  // namespace calyra_client::plugins::packet::game
