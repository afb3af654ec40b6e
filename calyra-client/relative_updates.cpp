#include "calyra-client/relative_updates.hpp"

#include "platform/log/log.hpp"

namespace calyra_client::relative_updates {

namespace {
constexpr std::string_view kTarget = "calyra_client::plugins::packet::relative_updates";
}

Decision should_apply_entity_update(EntityBookkeeping& bookkeeping, const Target& target) {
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
    if (target.updates_received && mine.value_or(1) != *target.updates_received) return {};
    const std::uint32_t next = mine.value_or(0) + 1;
    bookkeeping.applied_updates[*target.minecraft_id] = next;
    return {true, next};
}

}  // namespace calyra_client::relative_updates
