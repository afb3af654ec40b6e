#pragma once
// The play-state handlers of the local player's status, containers, chat,
// the tab list, mob effects and the packets forwarded as triggered events,
// with the plugin function that registers their messages and resources.
// Each handler runs in the packet-handler frame for the client entity it is
// given; a fault means the client lacked a component its state guarantees.

#include "calyra-client/handlers/events.hpp"
#include "calyra-client/handlers/local_player.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::plugins::packet {

// Registers the message types these handlers write and the store-wide tab
// list; the application's build step calls it once.
void add_player_state_messages(platform::ecs::App& app);

// Cookies: one handler serves every state that has the packet.
HandlerResult handle_store_cookie(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundStoreCookie& p);
HandlerResult handle_cookie_request(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundCookieRequest& p);

}  // namespace calyra_client::plugins::packet

namespace calyra_client::plugins::packet::game {

namespace pg = calyra_protocol::packets::game;
namespace pc = calyra_protocol::packets::common;
using platform::ecs::Entity;
using platform::ecs::World;

// The local player's status.
HandlerResult handle_player_abilities(World& world, Entity client,
                                      const pg::ClientboundPlayerAbilities& p);
HandlerResult handle_set_experience(World& world, Entity client,
                                    const pg::ClientboundSetExperience& p);
HandlerResult handle_set_health(World& world, Entity client, const pg::ClientboundSetHealth& p);
HandlerResult handle_set_held_slot(World& world, Entity client,
                                   const pg::ClientboundSetHeldSlot& p);
HandlerResult handle_container_set_slot(World& world, Entity client,
                                        const pg::ClientboundContainerSetSlot& p);

// Whole containers.
HandlerResult handle_container_set_content(World& world, Entity client,
                                           const pg::ClientboundContainerSetContent& p);

// Chat.
HandlerResult handle_player_chat(World& world, Entity client, const pg::ClientboundPlayerChat& p);
HandlerResult handle_system_chat(World& world, Entity client, const pg::ClientboundSystemChat& p);
HandlerResult handle_disguised_chat(World& world, Entity client,
                                    const pg::ClientboundDisguisedChat& p);

// The tab list.
HandlerResult handle_player_info_update(World& world, Entity client,
                                        const pg::ClientboundPlayerInfoUpdate& p);
HandlerResult handle_player_info_remove(World& world, Entity client,
                                        const pg::ClientboundPlayerInfoRemove& p);

// Forwarded as triggered events.
HandlerResult handle_keep_alive(World& world, Entity client, const pc::ClientboundKeepAlive& p);
HandlerResult handle_ping(World& world, Entity client, const pc::ClientboundPing& p);
HandlerResult handle_open_screen(World& world, Entity client, const pg::ClientboundOpenScreen& p);
HandlerResult handle_container_close(World& world, Entity client,
                                     const pg::ClientboundContainerClose& p);
HandlerResult handle_explode(World& world, Entity client, const pg::ClientboundExplode& p);

}  // namespace calyra_client::plugins::packet::game

namespace calyra_client::plugins::packet::config {

namespace pc = calyra_protocol::packets::common;
using platform::ecs::Entity;
using platform::ecs::World;

HandlerResult handle_keep_alive(World& world, Entity client, const pc::ClientboundKeepAlive& p);
HandlerResult handle_ping(World& world, Entity client, const pc::ClientboundPing& p);
HandlerResult handle_select_known_packs(
    World& world, Entity client,
    const calyra_protocol::packets::config::ClientboundSelectKnownPacks& p);

}  // namespace calyra_client::plugins::packet::config

// Mob effects: written against the relative-update question, see effects.hpp.
#include "calyra-client/handlers/effects.hpp"
