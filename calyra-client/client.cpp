/*
 * Moves a client entity between worlds and stages and queues the components each one needs. A
 * holder starts with an empty world, switch_world() puts one from the common container in its
 * place, and reset() empties it again for a new configuration. Because switch_world() looks the
 * dimension up in the registries of the present world, those must be filled in before it is
 * called. Component changes wait in EntityCommands, while insert_own_player() writes the world's
 * id index and the UUID index at once.
 */
#include "calyra-client/client.hpp"

#include "calyra-client/entities.hpp"
#include "calyra-client/gameplay/gameplay.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/tick_counter.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-physics/quenk.hpp"
#include "calyra-protocol/packets/game/player.hpp"

#include <algorithm>

namespace calyra_client {

calyra_world::SharedWorldRef new_empty_world(calyra_core::RegistryHolder registries) {
    calyra_world::SharedWorld fresh;
    fresh.registry_holder = std::move(registries);
    fresh.chunk_store = std::make_unique<calyra_world::WeakChunkStore>(0, 0);
    return std::make_shared<calyra_world::Locked<calyra_world::SharedWorld>>(std::move(fresh));
}

void WorldHolder::reset() {
    shared = new_empty_world({});
    name.reset();
    // The old grid's radius is read before the assignment replaces the grid, so a radius set by
    // switch_world() survives the reset.
    partial = calyra_world::new_view_chunk_grid(partial.radius);
}

std::uint32_t view_radius_for(std::uint32_t view_distance) {
    // A distance of 10 gives 13, while 0 and 1 count as 2 and give 5.
    return std::max<std::uint32_t>(view_distance, 2) + 3;
}

bool switch_world(platform::ecs::Mut<WorldHolder>& holder, calyra_world::Worlds& worlds,
                  const calyra_world::WorldName& name, std::uint32_t dimension_type,
                  std::uint32_t view_distance, bool take_registries) {
    calyra_core::RegistryHolder registries = holder.get().shared->read()->registry_holder;
    const auto* dim = registries.dimension_type.at_position(dimension_type);
    if (dim == nullptr) return false;
    auto shared = calyra_world::worlds_get_or_insert(worlds, name, dim->second.height,
                                                     dim->second.min_y, registries);
    // The present world needs no update, since the copy came from it. The move has to follow
    // worlds_get_or_insert(), which still reads the registries.
    if (take_registries && shared != holder.get().shared)
        shared->write()->registry_holder = std::move(registries);
    WorldHolder& h = holder.write();
    h.partial = calyra_world::new_view_chunk_grid(view_radius_for(view_distance));
    h.shared = std::move(shared);
    h.name = name;
    return true;
}

}  // namespace calyra_client

namespace calyra_client::client {

// With the starting mean of 2 ms and weight 1, ten chunks in 100 ms give 10 ms each, clamped to 6
// ms; the mean becomes (2 * 1 + 6) / 2 = 4 ms and the weight 2.
void ChunkBatchInfo::batch_finished(std::uint32_t batch_size,
                                    std::chrono::steady_clock::time_point now) {
    // An empty batch has no time per chunk, and the division below would be by zero.
    if (batch_size == 0) return;
    const std::chrono::nanoseconds elapsed =
        now < batch_start ? std::chrono::nanoseconds{0}
                          : std::chrono::duration_cast<std::chrono::nanoseconds>(now - batch_start);
    const std::chrono::nanoseconds per_chunk = elapsed / batch_size;
    const std::chrono::nanoseconds clamped =
        std::clamp(per_chunk, mean_chunk_time / 3, mean_chunk_time * 3);
    mean_chunk_time = (mean_chunk_time * sample_weight + clamped) / (sample_weight + 1);
    // With the cap, a new sample keeps at least a fiftieth of the weight, so the mean goes on
    // following recent batches.
    sample_weight = std::min<std::uint32_t>(sample_weight + 1, 49);
}

float ChunkBatchInfo::desired_chunks_per_tick() const {
    // Both figures are nanoseconds, so a mean of 2 ms gives 3.5 chunks per tick and one of 4 ms
    // gives 1.75.
    return static_cast<float>(7'000'000.0 / static_cast<double>(mean_chunk_time.count()));
}

void insert_joined_client_bundle(platform::ecs::EntityCommands& client) {
    client.insert(JoinedClientBundle{}, calyra_entity::LocalEntity{});
    local_player::insert_player_state(client);
    gameplay::insert_gameplay_state(client);
}

void remove_joined_client_bundle(platform::ecs::EntityCommands& client) {
    client.remove<JoinedClientBundle>();
    local_player::remove_player_state(client);
}

void insert_own_player(
    platform::ecs::EntityCommands& entity,
    const calyra_protocol::packets::game::CommonPlayerSpawnInfo& info, const calyra_buf::Uuid& uuid,
    const calyra_world::WorldName& name, bool fresh_attributes,
    std::optional<std::int32_t> player_id, calyra_world::Locked<calyra_world::SharedWorld>& world,
    platform::ecs::ResMut<calyra_entity::plugin::indexing::EntityUuidIndex>& uuids) {
    using calyra_entity::plugin::LoadedBy;
    using calyra_entity::plugin::indexing::EntityIdIndex;
    entity.insert(
        GameMode{static_cast<std::uint8_t>(info.game_type),
                 info.previous_game_type ? std::optional<std::uint8_t>(
                                               static_cast<std::uint8_t>(*info.previous_game_type))
                                         : std::nullopt},
        // The gameplay systems read the mode in its core form.
        info.game_type);
    entities::insert_entity_physics(
        entity, calyra_entity::new_entity_physics(uuid, {}, registries::EntityKind::Player, name));
    if (fresh_attributes) entity.insert(calyra_physics::quenk::ExtraAttributes{});
    if (!player_id) {
        entity.remove<calyra_entity::plugin::components::Dead, calyra_entity::HasClientLoaded>();
        return;
    }
    const platform::ecs::Entity client = entity.id();
    entity.insert(calyra_physics::quenk::LivingSpeed{});
    entity.insert(calyra_core::MinecraftEntityId{*player_id},
                  plugins::tick_counter::TicksConnected{0});
    const calyra_core::MinecraftEntityId id{*player_id};
    world.write()->entity_by_id.insert_or_assign(id, client);
    uuids.write().entity_by_uuid.insert_or_assign(uuid, client);
    // The entity's own index is a component that may itself still be queued, so this step waits
    // for the commands to apply; without an index the insertion is skipped. The client also counts
    // as one of those that have its own entity loaded.
    entity.queue([id](platform::ecs::World& w, platform::ecs::Entity e) {
        if (auto index = w.get_mut<EntityIdIndex>(e))
            calyra_entity::plugin::indexing::entity_id_index_insert((*index).write(), id, e);
        if (auto set = w.get_mut<LoadedBy>(e))
            set->write().clients.insert(e);
        else
            w.insert(e, LoadedBy{{e}});
    });
}

void CalyraPlugin::build(platform::ecs::App& app) {
    app.init_resource<calyra_world::Worlds>();
    app.init_resource<local_player::TabListResource>();
}

void AmbiguityLoggerPlugin::build(platform::ecs::App& app) {
    for (const auto label : {platform::ecs::Update, calyra_entity::GameTick}) {
        // Taken by reference, so the changes reach the schedule itself.
        auto& settings = app.schedule(label).settings();
        settings.ambiguity_detection = platform::ecs::ScheduleBuildSettings::Report::Warn;
        settings.use_shortnames = true;
        settings.report_sets = true;
    }
}

}  // namespace calyra_client::client
