#pragma once
// The server's attribute updates of the local player: the attributes every
// entity keeps and the four that movement reads beside them (gravity, jump
// strength, friction, air drag), each replaced whole by the update. A client
// in a world carries both; they start at their defaults as it logs in.

#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-entity/attributes.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::game {

// The record an attribute snapshot describes: later modifiers of an id
// replace earlier ones in their place.
calyra_entity::AttributeRecord attribute_record_of(
    const calyra_protocol::packets::game::AttributeSnapshot& snapshot);

// Updates of other entities change nothing here.
HandlerResult handle_update_attributes(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundUpdateAttributes& p);

}  // namespace calyra_client::plugins::packet::game
