/*
 * Declares the entity packet handlers, which all take the world, the client entity that received
 * the packet and the packet itself, and return a HandlerResult. A handler finds its target by
 * looking up the server's id in that client's EntityIdIndex, so an entity has to be added before
 * the other packets can reach it, and removing it ends that. The entity_detail namespace below
 * holds the aliases and small helpers that the implementing sources pull in with a using
 * directive.
 */
#pragma once
// The handlers of the entity packets, for the play state's handler table.

#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-client/relative_updates.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "platform/ecs/ecs.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace calyra_client::plugins::packet::game {

namespace entity_packets = calyra_protocol::packets::game;

HandlerResult handle_add_entity(platform::ecs::World& world, platform::ecs::Entity client,
                                const entity_packets::ClientboundAddEntity& p);
// Ids that the client doesn't know are skipped, so a repeated removal does no harm to the rest of
// the list.
HandlerResult handle_remove_entities(platform::ecs::World& world, platform::ecs::Entity client,
                                     const entity_packets::ClientboundRemoveEntities& p);
HandlerResult handle_set_entity_data(platform::ecs::World& world, platform::ecs::Entity client,
                                     const entity_packets::ClientboundSetEntityData& p);
// This and the next two differ only in which parts they carry: position, position and rotation, or
// rotation. All three also set the on-ground state.
HandlerResult handle_move_entity_pos(platform::ecs::World& world, platform::ecs::Entity client,
                                     const entity_packets::ClientboundMoveEntityPos& p);
HandlerResult handle_move_entity_pos_rot(platform::ecs::World& world, platform::ecs::Entity client,
                                         const entity_packets::ClientboundMoveEntityPosRot& p);
HandlerResult handle_move_entity_rot(platform::ecs::World& world, platform::ecs::Entity client,
                                     const entity_packets::ClientboundMoveEntityRot& p);
// Parts of the change may be relative to the entity's present values, so the result is worked out
// when the queued command runs, not when the packet arrives.
HandlerResult handle_teleport_entity(platform::ecs::World& world, platform::ecs::Entity client,
                                     const entity_packets::ClientboundTeleportEntity& p);
// Carries absolute values and resets the base from which later relative moves are decoded.
HandlerResult handle_entity_position_sync(platform::ecs::World& world, platform::ecs::Entity client,
                                          const entity_packets::ClientboundEntityPositionSync& p);
HandlerResult handle_set_entity_motion(platform::ecs::World& world, platform::ecs::Entity client,
                                       const entity_packets::ClientboundSetEntityMotion& p);
HandlerResult handle_update_mob_effect_gated(platform::ecs::World& world,
                                             platform::ecs::Entity client,
                                             const entity_packets::ClientboundUpdateMobEffect& p);
HandlerResult handle_remove_mob_effect_gated(platform::ecs::World& world,
                                             platform::ecs::Entity client,
                                             const entity_packets::ClientboundRemoveMobEffect& p);

}  // namespace calyra_client::plugins::packet::game

namespace calyra_client::plugins::packet::game::entity_detail {

// What the entity handlers' files share.
namespace gp = calyra_protocol::packets::game;
using calyra_core::MinecraftEntityId;
using calyra_entity::plugin::indexing::EntityIdIndex;
using platform::ecs::Commands;
using platform::ecs::Entity;
using platform::ecs::Has;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
using platform::ecs::World;
using relative_updates::UpdateTargets;

// One log target for all entity handlers, so their messages can be filtered together whichever
// source they come from.
inline constexpr std::string_view kTarget = "calyra_client::plugins::packet::game";

// False if any component is NaN or infinite. The handlers ask this before storing a server's
// values, because a NaN would spread through every later sum and never compare equal to anything.
inline bool finite(const calyra_core::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The same test for the two angles. It takes the entity component, not the packet type of the same
// name.
inline bool finite(const calyra_entity::LookDirection& l) {
    return std::isfinite(l.y_rot) && std::isfinite(l.x_rot);
}

// "eid(42)".
inline std::string eid(std::int32_t id) {
    return calyra_core::minecraft_entity_id_debug(calyra_core::MinecraftEntityId{id});
}

}  // namespace calyra_client::plugins::packet::game::entity_detail
