/*
 * Gives a read-only view of the entities a client knows, converts packet entity data into the
 * entity model's form and queues the insertion or removal of an entity's components. The view goes
 * from the client entity to its id index, and from there to the components in the world. Both
 * lookups treat a missing world or index as an empty view, not as an error.
 */
#include "calyra-client/entities.hpp"

#include "calyra-entity/components.hpp"
#include "calyra-entity/plugin.hpp"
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
    // The items are written to a temporary buffer and parsed back with the model's own reader; a
    // failure on either side is returned with its cause.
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
    // The client's own entity is in the index too but is not reported, as the view covers the
    // others only.
    if (!e || *e == client_) return std::nullopt;
    const auto* kind = world_->get<calyra_entity::EntityKindComponent>(*e);
    const auto* position = world_->get<calyra_entity::Position>(*e);
    const auto* look = world_->get<calyra_entity::LookDirection>(*e);
    const auto* physics = world_->get<calyra_entity::Physics>(*e);
    // An entity that lacks one of the four components counts as not found, so the result is never
    // partly filled.
    if (!kind || !position || !look || !physics) return std::nullopt;
    return SeenEntity{*e, kind->kind, *position, look->y_rot, look->x_rot, physics->on_ground};
}

std::size_t EntityView::size() const {
    const auto* index = index_of(world_, client_);
    if (index == nullptr) return 0;
    std::size_t n = 0;
    // Adds one for each entry other than the client: three ids including its own give 2.
    // Components are not checked, so an entity counted here can still be one that find() does not
    // return.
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

}  // namespace calyra_client::entities
