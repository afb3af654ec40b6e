/*
 * Decides whether a client may apply a relative update to an entity it shares with other clients,
 * and keeps both sides' counts in step. The core function compares the client's bookkeeping with
 * the entity's UpdatesReceived and returns a Decision. The two wrappers gather a Target, one from
 * a query and one from the world, and then store the entity's new count, queued or at once.
 */
#include "calyra-client/relative_updates.hpp"

#include "platform/log/log.hpp"

namespace calyra_client::relative_updates {

namespace {
constexpr std::string_view kTarget = "calyra_client::plugins::packet::relative_updates";
}

Decision should_apply_entity_update(EntityBookkeeping& bookkeeping, const Target& target) {
    // The entity named as owner takes the update uncounted: neither the map nor UpdatesReceived
    // changes.
    if (bookkeeping.owner && *bookkeeping.owner == target.entity) return {true, std::nullopt};
    if (!target.minecraft_id) {
        QLOG_DEBUG(kTarget,
                   "called should_apply_entity_update on an entity with missing components {}",
                   target.entity);
        return {};
    }
    if (target.local) return {};
    const auto found = bookkeeping.applied_updates.find(*target.minecraft_id);
    const std::optional<std::uint32_t> mine = found == bookkeeping.applied_updates.end()
                                                  ? std::nullopt
                                                  : std::optional<std::uint32_t>(found->second);
    // A client with no count yet passes as 1, so it may join in while the entity stands at 1. With
    // the entity and clients A and B all at 1, A applies and both its count and the entity's
    // become 2; B's 1 then differs, so B is refused and its count stays.
    if (target.updates_received && mine.value_or(1) != *target.updates_received) return {};
    const std::uint32_t next = mine.value_or(0) + 1;
    bookkeeping.applied_updates[*target.minecraft_id] = next;
    return {true, next};
}

bool should_apply_entity_update(platform::ecs::Commands& commands, EntityBookkeeping& bookkeeping,
                                platform::ecs::Entity target, UpdateTargets& targets) {
    Target t{target, std::nullopt, std::nullopt, false};
    // A target without a row keeps no id, so only the owner test can still say yes.
    if (auto row = targets.get(target)) {
        auto [id, received, local] = *row;
        if (id) t.minecraft_id = id->id;
        if (received) t.updates_received = received->value;
        t.local = local;
    }
    const Decision d = should_apply_entity_update(bookkeeping, t);
    if (d.insert_updates_received)
        commands.entity(target).insert(UpdatesReceived{*d.insert_updates_received});
    return d.apply;
}

// The pointer reaches into the client's component, so fetch it anew for each use instead of
// keeping it.
EntityBookkeeping* client_bookkeeping(platform::ecs::World& world, platform::ecs::Entity client) {
    auto counts = world.get_mut<RelativeUpdateCounts>(client);
    if (!counts) return nullptr;
    return &counts->write().bookkeeping;
}

bool should_apply_deferred(platform::ecs::World& world, platform::ecs::Entity client,
                           platform::ecs::Entity target) {
    EntityBookkeeping* bookkeeping = client_bookkeeping(world, client);
    if (!bookkeeping) return false;
    Target t{target, std::nullopt, std::nullopt, world.has<calyra_entity::LocalEntity>(target)};
    if (const auto* id = world.get<calyra_core::MinecraftEntityId>(target)) t.minecraft_id = id->id;
    if (const auto* received = world.get<UpdatesReceived>(target))
        t.updates_received = received->value;
    const Decision d = should_apply_entity_update(*bookkeeping, t);
    if (d.insert_updates_received)
        world.insert(target, UpdatesReceived{*d.insert_updates_received});
    return d.apply;
}

}  // namespace calyra_client::relative_updates
