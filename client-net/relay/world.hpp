#pragma once
// The world relay: the game packets of each pass turned into messages for
// the game thread, relay state and a few answers to the server.

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/packet/config/events/receive.hpp"
#include "calyra-client/plugins/packet/game/events/receive.hpp"
#include "calyra-core/sound_reference.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/dimensions.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-entity/plugin.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/system.hpp"

#include <optional>
#include <string>
#include <utility>

namespace client_net::relay {

using WorldLocalQuery = platform::ecs::Query<
    platform::ecs::Entity, platform::ecs::Opt<platform::ecs::Mut<calyra_entity::LookDirection>>,
    platform::ecs::Opt<const calyra_entity::Position&>,
    platform::ecs::Opt<const calyra_entity::EntityDimensions&>,
    platform::ecs::Opt<const calyra_entity::plugin::indexing::EntityIdIndex&>,
    platform::ecs::Opt<const calyra_core::MinecraftEntityId&>,
    platform::ecs::Opt<platform::ecs::Ref<calyra_client::Account>>,
    platform::ecs::Opt<platform::ecs::Mut<calyra_entity::inventory::Inventory>>,
    const calyra_client::WorldHolder&, platform::ecs::Opt<const calyra_client::client::GameMode&>,
    platform::ecs::With<calyra_entity::LocalEntity>>;
using WorldLookQuery = platform::ecs::Query<platform::ecs::Mut<calyra_entity::LookDirection>,
                                            platform::ecs::With<calyra_entity::Position>,
                                            platform::ecs::Without<calyra_entity::LocalEntity>>;
using WorldPositionQuery = platform::ecs::Query<const calyra_entity::Position&>;

void relay_world(platform::ecs::ResMut<Relay> relay, platform::ecs::Commands commands,
                 platform::ecs::MessageReader<
                     calyra_client::plugins::packet::game::events::ReceiveGamePacketEvent>
                     packets,
                 platform::ecs::MessageReader<
                     calyra_client::plugins::packet::config::events::ReceiveConfigPacketEvent>
                     config_packets,
                 WorldLocalQuery players, WorldLookQuery looks, WorldPositionQuery positions);
extern template platform::ecs::SystemConfigs relay_system<&relay_world>();

// The look (yaw, pitch) from an origin towards a target: the yaw lies above
// 0 up to 360, the pitch within -90..90.
std::pair<float, float> look_at_angles(const calyra_core::Vec3& origin,
                                       const calyra_core::Vec3& target);

// The mirror's slot of a player-inventory packet slot; none past the offhand.
std::optional<std::size_t> player_inventory_mirror_slot(std::uint32_t slot);

struct SoundIdentifier {
    std::string text;
    std::optional<float> fixed_range;
};
// The identifier text of a sound reference; a direct sound keeps its range.
SoundIdentifier sound_holder_identifier_text(const calyra_core::SoundEventHolder& holder);

}  // namespace client_net::relay
