#pragma once
// The components of a client entity: its stage markers, the play-stage
// bundle, the world holder and the per-client state the handlers keep; and
// the plugins that give the store what every client needs.

#include "blocks/block_state.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-client/block_updates.hpp"
#include "calyra-client/relative_updates.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/registry_holder_maps.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra-world/world.hpp"
#include "platform/ecs/ecs.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calyra_protocol::packets::game {
struct CommonPlayerSpawnInfo;
}

namespace calyra_client {

// A world with nothing in it yet but the given registries.
calyra_world::SharedWorldRef new_empty_world(calyra_core::RegistryHolder registries);

// The client entity's view of its world: the square of columns it keeps
// around itself, and the shared world they belong to, whose registries are
// those the server sent in configuration.
struct WorldHolder {
    calyra_world::ViewChunkGrid partial;
    calyra_world::SharedWorldRef shared;
    // The world a login or respawn put the client in; none before.
    std::optional<calyra_world::WorldName> name;

    static constexpr std::uint32_t kInitialRadius = 11;
    WorldHolder()
        : partial(calyra_world::new_view_chunk_grid(kInitialRadius)), shared(new_empty_world({})) {}
    // Leaves the world for a new configuration: an empty world and an empty
    // view of the same radius. The registries go too, so the next
    // configuration never resolves against the previous one's.
    void reset();
};

// The view radius a client keeps for a reported view distance.
std::uint32_t view_radius_for(std::uint32_t view_distance);

// Puts a client in the world `name`, of the dimension type at
// `dimension_type` in the registries of its present world, with a fresh view
// for `view_distance`. A world new to `worlds` is made with those
// registries; on a login (`take_registries`) a world other than the present
// one takes them as well. False, with the holder neither changed nor marked
// changed, when the registries hold no such dimension type.
bool switch_world(platform::ecs::Mut<WorldHolder>& holder, calyra_world::Worlds& worlds,
                  const calyra_world::WorldName& name, std::uint32_t dimension_type,
                  std::uint32_t view_distance, bool take_registries);

// The offline account a client logs in with.
struct Account {
    std::string name;
    calyra_buf::Uuid uuid;
};

// How a headless client behaves.
struct ClientSettings {
    // Walk forward once placed (the trial's only input).
    bool walk = false;
};

// Counters a headless client's owner reads.
struct SessionStats {
    std::uint64_t chunks_received = 0;
    std::uint64_t keep_alives_answered = 0;
    std::uint64_t teleports_accepted = 0;
    std::uint64_t game_ticks = 0;
};

// The plain text of each system chat line, in arrival order.
struct ChatLog {
    std::vector<std::string> lines;
};

// A server that sends nothing for `limit` is given up on.
struct ReadWatch {
    std::chrono::milliseconds limit{30'000};
    std::chrono::steady_clock::time_point last_read{};
    std::uint64_t last_bytes = 0;
};

}  // namespace calyra_client

namespace calyra_client::client {

struct InConfigState {};
struct InGameState {};

// The timing of the chunk batch in flight and the smoothed time per chunk
// the client asks the server to pace itself by.
struct ChunkBatchInfo {
    std::chrono::steady_clock::time_point batch_start = std::chrono::steady_clock::now();
    std::chrono::nanoseconds mean_chunk_time{2'000'000};
    // How many earlier samples the mean stands for, at most 49.
    std::uint32_t sample_weight = 1;

    // Folds in the time per column of a batch that ends now; a batch moves
    // the mean by at most a factor of three per column.
    void batch_finished(std::uint32_t batch_size, std::chrono::steady_clock::time_point now =
                                                      std::chrono::steady_clock::now());
    float desired_chunks_per_tick() const;
};

// The cookies the server stored, by key.
struct ServerCookies {
    std::map<std::string, std::vector<std::uint8_t>> map;
};

// The client's game mode as the server last set it.
struct GameMode {
    std::uint8_t current = 0;
    std::optional<std::uint8_t> previous;
};

// The components of a client in the play stage.
struct JoinedClientBundle {
    InGameState in_game;
    calyra_entity::inventory::Inventory inventory;
    calyra_entity::PlayerAbilities abilities;
    QueuedServerBlockUpdates queued_block_updates;
    ChunkBatchInfo chunk_batch_info;
    ServerCookies cookies;
    calyra_entity::plugin::indexing::EntityIdIndex entity_id_index;
    relative_updates::RelativeUpdateCounts relative_update_counts;

    auto into_components() && {
        return std::make_tuple(std::move(in_game), std::move(inventory), std::move(abilities),
                               std::move(queued_block_updates), std::move(chunk_batch_info),
                               std::move(cookies), std::move(entity_id_index),
                               std::move(relative_update_counts));
    }
};

// Queues the play-stage components for a client, with the local-entity
// marker. Components other plugins keep per joined client are added here.
void insert_joined_client_bundle(platform::ecs::EntityCommands& client);
// Queues their removal.
void remove_joined_client_bundle(platform::ecs::EntityCommands& client);

// Queues the components of the client's own player as it enters the world
// `name`: its game mode, the entity model's components and, when asked,
// fresh movement attributes. On a login (`player_id`) it also takes its
// server id, indexed at once in its world and by its UUID, and in its own
// entity index when the commands apply; a respawn clears its death and its
// loaded mark instead.
void insert_own_player(
    platform::ecs::EntityCommands& entity,
    const calyra_protocol::packets::game::CommonPlayerSpawnInfo& info, const calyra_buf::Uuid& uuid,
    const calyra_world::WorldName& name, bool fresh_attributes,
    std::optional<std::int32_t> player_id, calyra_world::Locked<calyra_world::SharedWorld>& world,
    platform::ecs::ResMut<calyra_entity::plugin::indexing::EntityUuidIndex>& uuids);

// Makes sure the store holds the world container the entity, physics and
// gameplay systems look worlds up in, and the tab list.
class CalyraPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::client::CalyraPlugin"; }
};

// Reports systems of the update and game-tick schedules that touch the same
// data without an order between them, when the schedules are built.
class AmbiguityLoggerPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::client::AmbiguityLoggerPlugin"; }
};

}  // namespace calyra_client::client
