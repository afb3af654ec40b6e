/*
 * Translates one game packet at a time into relay state, events for the game thread and answers to
 * the server. WorldRun::handle tests the packet for each type it knows and calls the other methods
 * for the longer cases. An event is either sent at once or put in pending, which the caller
 * flushes after each packet. Block changes, received columns and spawn looks are gathered over the
 * whole run and applied by the caller at its end. Relay state is updated whether or not an event
 * can still be sent.
 */
#include "calyra-chat/display.hpp"
#include "calyra-client/plugins/packet/game/attributes.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "client-net/relay/block_entities.hpp"
#include "client-net/relay/item_view.hpp"
#include "client-net/relay/look.hpp"
#include "client-net/relay/shared_ops.hpp"
#include "client-net/relay/world_entry.hpp"
#include "client-net/relay/world_run.hpp"
#include "client-net/text/helpers.hpp"
#include "client-net/texts.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

namespace client_net::relay {

namespace {

namespace pk = calyra_protocol::packets::game;
namespace sb = calyra_protocol::serverbound;

constexpr std::string_view kActionChannel = "drovstrike:action";
// Both directions use this channel: the server lists its channel names here, and the relay
// registers its own the same way.
constexpr std::string_view kRegisterChannel = "minecraft:register";
constexpr std::string_view kSessionChannel = "quenk:session";
// A stop-sound packet without a source stops the sounds of every source.
constexpr std::uint8_t kAnySource = 255;

// A byte angle in 1/256 turns as degrees, multiplied before the division.
float byte_angle(std::int8_t angle) {
    // For example 64 gives 90 degrees and -128 gives -180. The product, up to 46080 in size, does
    // not fit 16 bits, hence the wider type.
    return static_cast<float>(std::int32_t{angle} * 360) / 256.0f;
}

std::string plain_text(const calyra_chat::FormattedText& text) {
    return text::strip_section_codes(calyra_chat::formatted_text_to_string(text));
}

// Copies the characters without a terminating NUL, which would count as part of the channel name.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// The container open in the mirror. The session core's inventory is written
// from the mirror at the end of every run, so it holds the mirror's id.
// lead: fold into inventory (read the mirror's own open container id)
std::optional<std::int32_t> open_container_id(const calyra_entity::inventory::Inventory* inv) {
    // Id 0 is the player's own inventory, which is not a container to close.
    if (inv == nullptr || inv->open_container_id == 0) return std::nullopt;
    return inv->open_container_id;
}

// Whether one of the NUL-separated channel names is exactly `name`.
bool registers(std::span<const std::uint8_t> data, std::string_view name) {
    const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
    std::size_t start = 0;
    // The bound is inclusive so that start may equal the size, where substr still yields an empty
    // name; this covers empty data too. With "a\0bc" the names are 0-1 and 2-4, and then start is
    // 5 and the loop ends.
    while (start <= all.size()) {
        std::size_t end = all.find('\0', start);
        if (end == std::string_view::npos) end = all.size();
        if (all.substr(start, end - start) == name) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// The channel must be a valid identifier text; the data is moved into the queued payload.
void WorldRun::queue_payload(std::string_view channel, std::vector<std::uint8_t> data) {
    queue_custom_payload(commands, player, {registries::Identifier(channel), std::move(data)});
}

// The brand and session steps look at every payload. What follows is the handshake for the action
// channel, done once per login.
void WorldRun::custom_payload(const pk::ClientboundCustomPayload& p) {
    const std::string channel = p.identifier.to_string();
    record_server_brand(relay, channel, p.data);
    if (relay.session_token_sender && channel == kSessionChannel)
        send_bounded_payload(*relay.session_token_sender, p.data);
    // A repeated registration ends here, so the answers below are not sent twice.
    if (relay.action_channel_open || channel != kRegisterChannel) return;
    if (!registers(p.data, kActionChannel)) return;
    relay.action_channel_open = true;
    // The relay registers the channel on its side before sending the first payload over it.
    queue_payload(kRegisterChannel, bytes_of(kActionChannel));
    queue_payload(kActionChannel, {0x06, 0x01});
    // Metrics that are already known go out with the handshake. Clearing the dirty flag marks
    // these values as delivered.
    if (relay.screen_metrics) {
        const ScreenMetricsValue& m = *relay.screen_metrics;
        queue_custom_payload(commands, player,
                             screen_metrics_payload(m.gui_width, m.gui_height, m.gui_scale));
        relay.screen_metrics_dirty = false;
    }
}

void WorldRun::update_attributes(const pk::ClientboundUpdateAttributes& p) {
    // Attributes of other entities have no effect on the local camera.
    if (!is_own(p.entity_id)) return;
    // The value is computed from the snapshot with its modifiers: a base of 4.0 with a
    // multiplied-total modifier of 1.0 is sent as 8.0.
    for (const pk::AttributeSnapshot& snapshot : p.values)
        if (snapshot.attribute == registries::Attribute::CameraDistance)
            send_or_close(
                relay,
                net_event::CameraDistance{static_cast<float>(
                    calyra_client::plugins::packet::game::attribute_record_of(snapshot).value())});
}

// Turns the player towards a point, with angles that replace the old look instead of adding to it.
void WorldRun::look_at(const pk::ClientboundPlayerLookAt& p) {
    if (!look) return;
    // The component is marked changed even when the position or dimensions are absent and no angle
    // can be worked out.
    look->set_changed();
    if (position == nullptr || dimensions == nullptr) return;
    calyra_core::Vec3 origin{position->x, position->y, position->z};
    // Measured from the eyes, the origin is raised by the eye height; otherwise the angle is taken
    // from the feet.
    if (p.from_anchor == pk::LookAnchor::Eyes) origin.y += dimensions->eye_height;
    const auto [yaw, pitch] = look_at_angles(origin, p.pos);
    // Change detection is bypassed because set_changed has already marked the component.
    apply_server_look(relay, look->bypass_change_detection(), false, yaw, false, pitch);
}

// The sound is placed where its entity stands during this run. The local player's position comes
// from the run itself, others go through the id index, and without a position the sound is
// dropped.
void WorldRun::sound_from_entity(const pk::ClientboundSoundEntity& p) {
    const calyra_entity::Position* at = nullptr;
    if (is_own(p.id)) {
        at = position;
    } else if (auto entity = entity_of(p.id)) {
        if (auto found = positions.get(*entity)) at = &*found;
    }
    if (at == nullptr) return;
    SoundIdentifier sound = sound_holder_identifier_text(p.sound);
    send_or_close(relay, net_event::Sound{std::move(sound.text), sound.fixed_range, *at, p.seed,
                                          p.volume, p.pitch, static_cast<std::uint8_t>(p.source)});
}

// A packet holds exactly one type, so the separate ifs exclude each other in effect and an early
// return skips nothing that would have matched.
void WorldRun::handle(const pk::GameClientboundPacket& packet) {
    InventoryMirror& mirror = relay.inventory_mirror;
    if (const auto* p = packet.get_if<pk::ClientboundAddEntity>()) {
        // A player's spawn angles are kept for the end of the run, to be written to its
        // LookDirection. Other kinds have their head yaw and spawn data stored by id right away.
        if (p->entity_type == registries::EntityKind::Player) {
            // An older look for the same id in this run gives way to the new one.
            drop_spawn_look(p->id);
            // The pitch is clamped because a byte angle can reach -180, while a look stays within
            // -90..90.
            spawn_looks.push_back({p->id, byte_angle(p->y_head_rot),
                                   std::clamp(byte_angle(p->x_rot), -90.0f, 90.0f)});
        } else {
            relay.head_yaws[p->id] = byte_angle(p->y_head_rot);
            relay.spawn_data[p->id] = p->data;
        }
    }
    if (const auto* p = packet.get_if<pk::ClientboundAnimate>()) {
        // Swings count only for ids in the actor table, and other animations are ignored.
        if (p->action == pk::AnimateAction::SwingMainHand && relay.actor_table.contains(p->id))
            send_or_close(relay, net_event::ActorSwing{p->id});
    }
    if (const auto* p = packet.get_if<pk::ClientboundBlockEntityData>()) {
        // Goes through pending, so it keeps its place among the other packets' events.
        pending.push_back(net_event::BlockEntityData{
            make_block_entity_record(p->pos.x, p->pos.y, p->pos.z,
                                     std::string(registries::registry_text(p->block_entity_type)),
                                     block_entity_data(p->tag), relay.skin_fetcher)});
    }
    if (const auto* p = packet.get_if<pk::ClientboundBlockEvent>()) {
        pending.push_back(
            net_event::BlockEvent{p->pos.x, p->pos.y, p->pos.z, p->action_id, p->action_parameter});
    }
    if (const auto* p = packet.get_if<pk::ClientboundBlockUpdate>()) {
        // Gathered with the other block changes of the run and flushed once all packets are
        // handled.
        columns.changes.push_back({p->pos.x, p->pos.y, p->pos.z, p->block_state.id()});
    } else if (packet.is<pk::ClientboundContainerClose>()) {
        close_container(mirror, pending);
    }
    if (const auto* p = packet.get_if<pk::ClientboundContainerSetContent>()) {
        apply_container_update_to_mirror(mirror, p->container_id,
                                         static_cast<std::int32_t>(p->state_id), p->items,
                                         p->carried_item, pending);
    }
    if (const auto* p = packet.get_if<pk::ClientboundContainerSetSlot>()) {
        set_container_slot(mirror, p->container_id, static_cast<std::int32_t>(p->state_id), p->slot,
                           p->item_stack, pending);
    }
    if (const auto* p = packet.get_if<pk::ClientboundCustomPayload>()) {
        custom_payload(*p);
    }
    // This packet and the next three carry a newer look for the entity. The spawn look is written
    // at the end of the run and would overwrite it, so it is dropped here.
    if (const auto* p = packet.get_if<pk::ClientboundEntityPositionSync>()) {
        drop_spawn_look(p->id);
    }
    if (const auto* p = packet.get_if<pk::ClientboundMoveEntityPosRot>()) {
        drop_spawn_look(p->entity_id);
    }
    if (const auto* p = packet.get_if<pk::ClientboundMoveEntityRot>()) {
        drop_spawn_look(p->entity_id);
    }
    if (const auto* p = packet.get_if<pk::ClientboundTeleportEntity>()) {
        drop_spawn_look(p->id);
    }
    if (const auto* p = packet.get_if<pk::ClientboundForgetLevelChunk>()) {
        forget_column(relay, {p->pos.x, p->pos.z});
    }
    if (const auto* p = packet.get_if<pk::ClientboundGameEvent>()) {
        // A parameter of 0 means that the death screen is shown; any other value means an
        // immediate respawn.
        if (p->event == pk::GameEventKind::ImmediateRespawn) relay.death_screen = p->param == 0.0f;
    }
    if (const auto* p = packet.get_if<pk::ClientboundLevelChunkWithLight>()) {
        // Noted for the flush at the end of the run, along with the block entities that came
        // inside the chunk.
        columns.received.emplace_back(p->x, p->z);
        std::vector<BlockEntityRecord> records;
        records.reserve(p->chunk_data.block_entities.size());
        for (const pk::BlockEntity& be : p->chunk_data.block_entities) {
            // The chunk packs x and z of a block entity relative to its column, so the column's
            // position is needed to get world coordinates.
            const BlockEntityPos at = chunk_block_entity_pos(p->x, p->z, be.packed_xz, be.y);
            records.push_back(make_block_entity_record(
                at.x, at.y, at.z, std::string(registries::registry_text(be.kind)),
                block_entity_data(be.data), relay.skin_fetcher));
        }
        columns.block_entities.emplace_back(ColumnPos{p->x, p->z}, std::move(records));
    }
    if (const auto* p = packet.get_if<pk::ClientboundLogin>()) {
        // Entering the world comes first, so the own entity id reaches the game thread after the
        // reset of the old world.
        enter_world(relay, world_info_of(p->common.dimension.to_string(), holder), true);
        send_or_close(relay, net_event::OwnEntityId{p->player_id});
        // The session channel is registered only when there is a sender to take its payloads.
        if (relay.session_token_sender) queue_payload(kRegisterChannel, bytes_of(kSessionChannel));
    }
    if (const auto* p = packet.get_if<pk::ClientboundOpenScreen>()) {
        // The mirror tracks the container although its menu cannot be shown; the notice tells the
        // player about it.
        open_container(mirror, p->container_id, p->menu_type);
        send_chat_notice(relay, fmt::format(texts::server_menu_opened, plain_text(p->title)));
    }
    if (const auto* p = packet.get_if<pk::ClientboundPlayerCombatKill>()) {
        // The deaths of other players need no answer.
        if (!is_own(p->player_id)) return;
        // Either the game thread shows the death message, or the relay asks for the respawn
        // itself.
        if (relay.death_screen)
            send_or_close(relay, net_event::Died{plain_text(p->message)});
        else
            queue_perform_respawn(commands, player);
    }
    if (const auto* p = packet.get_if<pk::ClientboundPlayerLookAt>()) {
        look_at(*p);
    }
    if (const auto* p = packet.get_if<pk::ClientboundPlayerPosition>()) {
        // Set before the look is checked, so a player without a LookDirection still counts as
        // placed and its inventory is announced.
        relay.placed = true;
        relay.teleported = true;
        if (!look) return;
        look->set_changed();
        const auto& rot = p->change.look_direction;
        // Adding zero to both angles leaves the look as it is, so no look event follows such a
        // packet. A relative turn of 0 and 10 degrees still passes.
        const bool unchanged =
            p->relative.y_rot && p->relative.x_rot && rot.y_rot == 0.0f && rot.x_rot == 0.0f;
        if (!unchanged)
            apply_server_look(relay, look->bypass_change_detection(), p->relative.y_rot, rot.y_rot,
                              p->relative.x_rot, rot.x_rot);
    }
    if (const auto* p = packet.get_if<pk::ClientboundPlayerRotation>()) {
        // Without a look component there is nothing to turn and no answer is queued.
        if (!look) return;
        look->set_changed();
        const auto [yaw, pitch] =
            apply_server_look(relay, look->bypass_change_detection(), p->relative_y, p->y_rot,
                              p->relative_x, p->x_rot);
        // The server is answered with the angles that result, which for a relative turn differ
        // from those in the packet.
        queue_look(commands, player, yaw, pitch);
    }
    if (const auto* p = packet.get_if<pk::ClientboundRespawn>()) {
        // A container left open is closed towards the server before the relay resets its mirror
        // for the new world.
        if (auto id = open_container_id(inventory ? &inventory->get() : nullptr))
            queue_container_close(commands, player, *id);
        enter_world(relay, world_info_of(p->common.dimension.to_string(), holder), false);
    }
    if (const auto* p = packet.get_if<pk::ClientboundRotateHead>()) {
        // Stored for any id, players included, unlike the yaw at spawn.
        relay.head_yaws[p->entity_id] = byte_angle(p->y_head_rot);
    }
    if (const auto* p = packet.get_if<pk::ClientboundSectionBlocksUpdate>()) {
        const auto& s = p->section_pos;
        // The positions are offsets within a 16-block section: section x 2 with offset 3 is block
        // 35, and section y -4 with offset 5 is block -59.
        for (const pk::BlockStateWithPosition& e : p->states)
            columns.changes.push_back(
                {s.x * 16 + e.pos.x, s.y * 16 + e.pos.y, s.z * 16 + e.pos.z, e.state.id()});
    }
    if (const auto* p = packet.get_if<pk::ClientboundSetCamera>()) {
        // The own id returns the camera to the player and a known entity becomes the target. An
        // unknown id changes nothing, so the previous target stays.
        if (is_own(p->camera_id))
            relay.camera_target.reset();
        else if (entity_of(p->camera_id))
            relay.camera_target = p->camera_id;
    } else if (packet.is<pk::ClientboundSetChunkCacheCenter>()) {
        columns.center_changed = true;
    }
    if (const auto* p = packet.get_if<pk::ClientboundSetCursorItem>()) {
        set_mirror_carried(mirror, p->contents, pending);
    }
    if (const auto* p = packet.get_if<pk::ClientboundSetEquipment>()) {
        net_event::Equipment equipment{{}, p->entity_id};
        equipment.slots.reserve(p->slots.size());
        // The order of the packet's slots is kept, and each slot travels as its enumerator's
        // number.
        for (const auto& [slot, item] : p->slots)
            equipment.slots.push_back(
                {static_cast<std::uint8_t>(slot), item_view_from_stack(item)});
        pending.push_back(std::move(equipment));
    }
    if (const auto* p = packet.get_if<pk::ClientboundSetHealth>()) {
        // Kept on the relay as well as sent, so the value is right even when the event cannot go
        // out.
        relay.health = p->health;
        send_or_close(relay, net_event::Health{p->health, p->food});
    }
    if (const auto* p = packet.get_if<pk::ClientboundSetHeldSlot>()) {
        // The range is checked before the narrowing cast, which would turn -1 into 255.
        if (p->slot >= 0 && p->slot <= 8)
            select_hotbar_slot(mirror, static_cast<std::uint8_t>(p->slot), pending);
    }
    if (const auto* p = packet.get_if<pk::ClientboundSetPassengers>()) {
        pending.push_back(net_event::Passengers{p->passengers, p->vehicle});
    }
    if (const auto* p = packet.get_if<pk::ClientboundSetPlayerInventory>()) {
        // Slots are numbered differently in this packet and in the mirror; a slot past the offhand
        // has no counterpart and is ignored.
        if (auto slot = player_inventory_mirror_slot(p->slot))
            set_mirror_slot(mirror, *slot, p->contents, pending);
    }
    if (const auto* p = packet.get_if<pk::ClientboundSetTime>()) {
        // A negative time becomes the largest value, so game_time never goes below zero: -1 is
        // stored as the 64-bit maximum.
        relay.game_time =
            p->game_time < 0 ? std::numeric_limits<std::int64_t>::max() : p->game_time;
    }
    if (const auto* p = packet.get_if<pk::ClientboundSoundEntity>()) {
        sound_from_entity(*p);
    }
    if (const auto* p = packet.get_if<pk::ClientboundSound>()) {
        SoundIdentifier sound = sound_holder_identifier_text(p->sound);
        // The packet gives fixed-point coordinates in eighths of a block. Dividing by 8.0 keeps
        // the fraction, so -4 becomes -0.5.
        send_or_close(relay, net_event::Sound{std::move(sound.text),
                                              sound.fixed_range,
                                              {p->x / 8.0, p->y / 8.0, p->z / 8.0},
                                              p->seed,
                                              p->volume,
                                              p->pitch,
                                              static_cast<std::uint8_t>(p->source)});
    }
    if (const auto* p = packet.get_if<pk::ClientboundStopSound>()) {
        net_event::StopSound stop;
        // Without a name the event's sound stays at its default, and the source alone narrows what
        // stops.
        if (p->filter.name) stop.sound = p->filter.name->to_string();
        stop.source = p->filter.source ? static_cast<std::uint8_t>(*p->filter.source) : kAnySource;
        send_or_close(relay, std::move(stop));
    }
    if (const auto* p = packet.get_if<pk::ClientboundTickingState>()) {
        relay.tick_frozen = p->is_frozen;
    }
    if (const auto* p = packet.get_if<pk::ClientboundTickingStep>()) {
        relay.tick_steps = p->tick_steps;
    }
    if (const auto* p = packet.get_if<pk::ClientboundUpdateAttributes>()) {
        update_attributes(*p);
    } else if (packet.is<pk::ClientboundClearDialog>()) {
        // Re-arms the notice, so the next dialog is announced again.
        relay.dialog_notice_shown = false;
    } else if (packet.is<pk::ClientboundShowDialog>()) {
        // A proxy that follows the stream shows the dialog itself. Otherwise one notice is enough
        // until the dialog is cleared or a world is entered.
        if (relay.proxy_follows_stream || relay.dialog_notice_shown) return;
        relay.dialog_notice_shown = true;
        send_chat_notice(relay, std::string(texts::server_dialog_opened));
    }
}

}  // namespace client_net::relay
