/*
 * Declares handlers of one shape: each takes the world, the client entity and a decoded packet,
 * and reports through HandlerResult, which is a fault when the client lacks the component to be
 * written. The held-slot and container handlers share one Inventory component.
 */
#pragma once
// The local player's abilities, experience, health and food, held slot and
// inventory slots, single or whole, as the server states them.

#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::game {

namespace pg = calyra_protocol::packets::game;
using platform::ecs::Entity;
using platform::ecs::World;

HandlerResult handle_player_abilities(World& world, Entity client,
                                      const pg::ClientboundPlayerAbilities& p);
HandlerResult handle_set_experience(World& world, Entity client,
                                    const pg::ClientboundSetExperience& p);
HandlerResult handle_set_health(World& world, Entity client, const pg::ClientboundSetHealth& p);
// A slot outside the hotbar is ignored and is not a fault.
HandlerResult handle_set_held_slot(World& world, Entity client,
                                   const pg::ClientboundSetHeldSlot& p);
HandlerResult handle_container_set_slot(World& world, Entity client,
                                        const pg::ClientboundContainerSetSlot& p);
// The items of a container other than 0 are not stored here; they leave as a
// SetContainerContentEvent.
HandlerResult handle_container_set_content(World& world, Entity client,
                                           const pg::ClientboundContainerSetContent& p);

}  // namespace calyra_client::plugins::packet::game
