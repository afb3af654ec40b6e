/*
 * Runs metadata calls against a single entity by queueing their commands and then applying the
 * queue to the world. Both apply and defaults get their entity commands from commands(), so
 * nothing shows in get until the queue has been applied.
 */
#include "calyra-entity/tests/metadata_store.hpp"

#include <utility>

namespace calyra_entity::metadata::testing {

using data::EntityDataItem;
using data::EntityDataKind;
using data::EntityDataValue;

EntityDataItem item(std::uint8_t index, EntityDataKind kind, data::EntityDataPayload payload) {
    return EntityDataItem{index, EntityDataValue{kind, std::move(payload)}};
}
EntityDataItem byte(std::uint8_t index, std::uint8_t v) {
    return item(index, EntityDataKind::Byte, v);
}

Store::Store() : entity(world.spawn_empty()) {}
Store::~Store() = default;

platform::ecs::EntityCommands Store::commands() {
    // Rebuilt for each call and kept in the member, so the Commands object outlives this function.
    cmds.emplace(&queue, &world);
    return cmds->entity(entity);
}

ApplyResult Store::apply(EntityKind kind, std::vector<EntityDataItem> items) {
    auto e = commands();
    auto r = apply_metadata(e, kind, std::move(items));
    // The queue is applied on failure too, so the items before a wrong one still take effect.
    queue.apply(world);
    return r;
}

void Store::defaults(EntityKind kind) {
    auto e = commands();
    apply_default_metadata(e, kind);
    queue.apply(world);
}

}  // namespace calyra_entity::metadata::testing
