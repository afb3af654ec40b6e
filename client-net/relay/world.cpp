/*
 * Runs one pass of the world relay. It collects the unread config and game packets, lets a
 * WorldRun handle the game packets in order, and then does what must wait until all are seen: the
 * proxy queue, the gathered column changes, spawn looks, the own skin and game mode, and the
 * inventory mirror. State that outlives the pass is kept in Relay; WorldRun holds what lasts for
 * one pass. Helpers at the end turn targets, slots and sound references into the forms the events
 * use.
 */
#include "client-net/relay/world.hpp"

#include "calyra-protocol/packets/config/packets.hpp"
#include "client-net/relay/inventory_mirror.hpp"
#include "client-net/relay/world_run.hpp"
#include "client-net/skin/skin_record.hpp"
#include "client-net/texts.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client_net::relay {

namespace {

namespace pk = calyra_protocol::packets::game;

// Compares the fields one by one, so an Account change that yields an equal skin is not sent
// again.
bool same_skin(const SkinRecord& a, const SkinRecord& b) {
    return a.uuid == b.uuid && a.name == b.name && a.skin_url == b.skin_url && a.slim == b.slim &&
           a.signed_ == b.signed_;
}

}  // namespace

void relay_world(platform::ecs::ResMut<Relay> relay_res, platform::ecs::Commands commands,
                 platform::ecs::MessageReader<
                     calyra_client::plugins::packet::game::events::ReceiveGamePacketEvent>
                     packets,
                 platform::ecs::MessageReader<
                     calyra_client::plugins::packet::config::events::ReceiveConfigPacketEvent>
                     config_packets,
                 WorldLocalQuery players, WorldLookQuery looks, WorldPositionQuery positions) {
    Relay& relay = *relay_res;
    auto local = players.single();
    // Without a single local player the messages are still marked read; otherwise a later pass
    // would replay old packets.
    if (!local) {
        packets.mark_all_read();
        config_packets.mark_all_read();
        return;
    }
    auto [player, look, position, dimensions, index, own_id, account, inventory, holder,
          game_mode] = *local;

    WorldRun run{relay,
                 commands,
                 player,
                 std::move(look),
                 position,
                 dimensions,
                 index,
                 own_id ? std::optional<std::int32_t>(own_id->id) : std::nullopt,
                 std::move(inventory),
                 holder,
                 positions,
                 {},
                 {},
                 {}};

    // The session core answers resource-pack pushes itself (in either
    // state); the player only learns of them, once per run however many came.
    bool pack_pushed = false;
    for (const auto& received : config_packets.read())
        if (received.packet &&
            received.packet->is<calyra_protocol::packets::config::ClientboundResourcePackPush>())
            pack_pushed = true;
    // These pointers borrow from the received messages. Collecting them first lets the
    // resource-pack notice go out before any event of the packets.
    std::vector<const pk::GameClientboundPacket*> game_packets;
    for (const auto& received : packets.read()) {
        if (!received.packet) continue;
        if (received.packet->is<pk::ClientboundResourcePackPush>()) pack_pushed = true;
        game_packets.push_back(received.packet.get());
    }
    if (pack_pushed) send_chat_notice(relay, std::string(texts::pack_accepted));

    for (const pk::GameClientboundPacket* packet : game_packets) {
        run.handle(*packet);
        // Some events are sent directly by handle and others wait in pending; flushing after each
        // packet keeps both in packet order.
        flush_pending_events(relay, run.pending);
    }

    drain_proxy_queue(relay);
    flush_columns(relay, run.columns, holder);

    // Applied after all packets, so a later movement packet of the same pass could still drop its
    // entry. Ids without an entity are skipped, and the query leaves out the local player.
    for (const SpawnLook& s : run.spawn_looks) {
        auto entity = run.entity_of(s.id);
        if (!entity) continue;
        if (auto target = looks.get(*entity)) target->write() = {s.yaw, s.pitch};
    }

    if (relay.world_info && account) {
        // Entering by login resets own_skin, so the skin is sent again then even if the account
        // did not change.
        if (!relay.own_skin || account->is_changed()) {
            calyra_core::GameProfile profile;
            profile.uuid = (*account)->uuid;
            profile.name = (*account)->name;
            SkinRecord skin = default_skin_for_profile(
                profile, relay.skin_fetcher ? &*relay.skin_fetcher : nullptr);
            if (!relay.own_skin || !same_skin(*relay.own_skin, skin)) {
                relay.own_skin = skin;
                send_or_close(relay, net_event::OwnSkin{std::move(skin)});
            }
        }
    }
    if (relay.world_info && game_mode && game_mode->current != relay.sent_game_mode) {
        relay.sent_game_mode = game_mode->current;
        send_or_close(relay, net_event::GameModeChanged{game_mode->current});
    }
    // The mirror is announced only after a position packet has placed the player; entering a world
    // clears the flag.
    if (relay.placed) {
        announce_inventory_mirror(relay.inventory_mirror, run.pending);
        flush_pending_events(relay, run.pending);
    }
    // Write access is taken only when the contents differ, so an equal inventory is left
    // untouched.
    if (run.inventory && mirror_differs(relay.inventory_mirror, run.inventory->get()))
        write_mirror_to_inventory(relay.inventory_mirror, run.inventory->write());
    run.pending.clear();
}

std::pair<float, float> look_at_angles(const calyra_core::Vec3& origin,
                                       const calyra_core::Vec3& target) {
    const double dx = target.x - origin.x;
    const double dy = target.y - origin.y;
    const double dz = target.z - origin.z;
    constexpr double pi = std::numbers::pi;
    // atan2 lies within -pi..pi, so the yaw lies within 0..360. A target towards -x gives atan2(1,
    // -0.0) = pi / 2 and thus 90 degrees.
    const double yaw = (pi - std::atan2(-dx, -dz)) * 180.0 / pi;
    const double pitch =
        std::clamp(-std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 180.0 / pi, -90.0, 90.0);
    return {static_cast<float>(yaw), static_cast<float>(pitch)};
}

std::optional<std::size_t> player_inventory_mirror_slot(std::uint32_t slot) {
    // Packet slots 0-8 are the hotbar (0 to 36, 8 to 44), 9-35 stay as they are, 36-39 are armour
    // in reverse (36 to 8, 39 to 5), and 40 is the offhand at 45.
    if (slot < 9) return slot + 36;
    if (slot < 36) return slot;
    if (slot < 40) return 44 - slot;
    if (slot == 40) return 45;
    return std::nullopt;
}

SoundIdentifier sound_holder_identifier_text(const calyra_core::SoundEventHolder& holder) {
    if (const auto* event = std::get_if<registries::SoundEvent>(&holder.value))
        return {std::string(registries::registry_text(*event)), std::nullopt};
    const auto& custom = std::get<calyra_core::CustomSound>(holder.value);
    return {custom.sound_id.to_string(), custom.range};
}

template platform::ecs::SystemConfigs relay_system<&relay_world>();

}  // namespace client_net::relay
