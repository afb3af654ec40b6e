#pragma once
// Packets that only become triggered events (and, for keep-alives and known
// packs, an answer to the server); the observers elsewhere do the work.

#include "calyra-chat/component.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-client/plugins/packet/state_events.hpp"
#include "calyra-core/position.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "platform/ecs/entity.hpp"
#include "registries/generated/menu_kinds.hpp"
#include "registries/identifier.hpp"

#include <cstdint>
#include <vector>

namespace calyra_protocol::packets::game {
struct ClientboundOpenScreen;
struct ClientboundContainerClose;
struct ClientboundExplode;
}  // namespace calyra_protocol::packets::game
namespace calyra_protocol::packets::config {
struct ClientboundSelectKnownPacks;
}  // namespace calyra_protocol::packets::config

namespace calyra_client::plugins::cookies {

struct StoreCookieEvent {
    platform::ecs::Entity entity;
    registries::Identifier key;
    std::vector<std::uint8_t> payload;
};
struct RequestCookieEvent {
    platform::ecs::Entity entity;
    registries::Identifier key;
};

}  // namespace calyra_client::plugins::cookies

namespace calyra_client::plugins::inventory {

struct MenuOpenedEvent {
    platform::ecs::Entity entity;
    std::int32_t container_id = 0;
    registries::MenuKind menu_type{};
    calyra_chat::FormattedText title;
};
// The server closed the open container, whichever id it named.
struct ClientsideCloseContainerEvent {
    platform::ecs::Entity entity;
};

}  // namespace calyra_client::plugins::inventory

namespace calyra_client::plugins::movement {

enum class KnockbackKind : std::uint8_t {
    // Replace the velocity by the vector.
    Set = 0,
    // Add the vector to the velocity.
    Add = 1,
};

struct KnockbackEvent {
    platform::ecs::Entity entity;
    KnockbackKind kind = KnockbackKind::Add;
    calyra_core::Vec3 knockback;
};

}  // namespace calyra_client::plugins::movement

namespace calyra_client::plugins::packet {

// Cookies: one handler serves every state that has the packet.
HandlerResult handle_store_cookie(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundStoreCookie& p);
HandlerResult handle_cookie_request(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::common::ClientboundCookieRequest& p);

}  // namespace calyra_client::plugins::packet

// The keep-alive, ping and known-packs handlers are the session core's
// (calyra-client/plugins/packet); declared here with the rest.
namespace calyra_client::plugins::packet::game {

namespace pc = calyra_protocol::packets::common;

HandlerResult handle_keep_alive(platform::ecs::World& world, platform::ecs::Entity client,
                                const pc::ClientboundKeepAlive& p);
HandlerResult handle_ping(platform::ecs::World& world, platform::ecs::Entity client,
                          const pc::ClientboundPing& p);
HandlerResult handle_open_screen(platform::ecs::World& world, platform::ecs::Entity client,
                                 const calyra_protocol::packets::game::ClientboundOpenScreen& p);
HandlerResult handle_container_close(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundContainerClose& p);
HandlerResult handle_explode(platform::ecs::World& world, platform::ecs::Entity client,
                             const calyra_protocol::packets::game::ClientboundExplode& p);

}  // namespace calyra_client::plugins::packet::game

namespace calyra_client::plugins::packet::config {

namespace pc = calyra_protocol::packets::common;

HandlerResult handle_keep_alive(platform::ecs::World& world, platform::ecs::Entity client,
                                const pc::ClientboundKeepAlive& p);
HandlerResult handle_ping(platform::ecs::World& world, platform::ecs::Entity client,
                          const pc::ClientboundPing& p);
HandlerResult handle_select_known_packs(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::config::ClientboundSelectKnownPacks& p);

}  // namespace calyra_client::plugins::packet::config
