#include "calyra-client/entities.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/tick_counter.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/quenk.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-world/shared_world.hpp"

#include <fmt/format.h>

namespace calyra_client::entities {

namespace {

const calyra_entity::plugin::indexing::EntityIdIndex* index_of(const platform::ecs::World* world,
                                                               platform::ecs::Entity client) {
    if (world == nullptr) return nullptr;
    return world->get<calyra_entity::plugin::indexing::EntityIdIndex>(client);
}

}  // namespace

std::string EntityDataCarryError::display() const {
    return fmt::format("Entity data could not be carried over: {}",
                       std::visit([](const auto& e) { return e.display(); }, cause));
}

tl::expected<std::vector<calyra_entity::data::EntityDataItem>, EntityDataCarryError>
entity_data_items(std::span<const calyra_protocol::packets::game::EntityDataItem> items) {
    calyra_buf::WriteBuf bytes;
    const std::vector<calyra_protocol::packets::game::EntityDataItem> list(items.begin(),
                                                                           items.end());
    if (auto written = calyra_protocol::packets::game::EntityDataList::write(list, bytes); !written)
        return tl::unexpected(EntityDataCarryError{written.error()});
    calyra_buf::Cursor cursor(bytes);
    auto read = calyra_entity::data::read_entity_metadata(cursor);
    if (!read) return tl::unexpected(EntityDataCarryError{read.error()});
    return std::move(*read);
}

std::optional<SeenEntity> EntityView::find(std::int32_t id) const {
    const auto* index = index_of(world_, client_);
    if (index == nullptr) return std::nullopt;
    const auto e = index->entity_by_id(calyra_core::MinecraftEntityId{id});
    if (!e || *e == client_) return std::nullopt;
    const auto* kind = world_->get<calyra_entity::EntityKindComponent>(*e);
    const auto* position = world_->get<calyra_entity::Position>(*e);
    const auto* look = world_->get<calyra_entity::LookDirection>(*e);
    const auto* physics = world_->get<calyra_entity::Physics>(*e);
    if (!kind || !position || !look || !physics) return std::nullopt;
    return SeenEntity{*e, kind->kind, *position, look->y_rot, look->x_rot, physics->on_ground};
}

std::size_t EntityView::size() const {
    const auto* index = index_of(world_, client_);
    if (index == nullptr) return 0;
    std::size_t n = 0;
    for (const auto& [id, e] : index->entity_for_id) n += e != client_;
    return n;
}

void insert_entity_physics(platform::ecs::EntityCommands& entity,
                           calyra_entity::EntityBundle bundle) {
    entity.insert(std::move(bundle));
}

void remove_entity_physics(platform::ecs::EntityCommands& entity) {
    entity.remove<calyra_entity::EntityBundle>();
}

void insert_own_player(
    platform::ecs::EntityCommands& entity,
    const calyra_protocol::packets::game::CommonPlayerSpawnInfo& info, const calyra_buf::Uuid& uuid,
    const calyra_world::WorldName& name, bool fresh_attributes,
    std::optional<std::int32_t> player_id, calyra_world::Locked<calyra_world::SharedWorld>& world,
    platform::ecs::ResMut<calyra_entity::plugin::indexing::EntityUuidIndex>& uuids) {
    using calyra_entity::plugin::LoadedBy;
    using calyra_entity::plugin::indexing::EntityIdIndex;
    entity.insert(client::GameMode{static_cast<std::uint8_t>(info.game_type),
                                   info.previous_game_type
                                       ? std::optional<std::uint8_t>(
                                             static_cast<std::uint8_t>(*info.previous_game_type))
                                       : std::nullopt},
                  // The gameplay systems read the mode in its core form.
                  info.game_type);
    insert_entity_physics(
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
    entity.queue([id](platform::ecs::World& w, platform::ecs::Entity e) {
        if (auto index = w.get_mut<EntityIdIndex>(e))
            calyra_entity::plugin::indexing::entity_id_index_insert((*index).write(), id, e);
        if (auto set = w.get_mut<LoadedBy>(e))
            set->write().clients.insert(e);
        else
            w.insert(e, LoadedBy{{e}});
    });
}

}  // namespace calyra_client::entities
