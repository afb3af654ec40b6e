/*
 * Turns entity data items into component inserts for one entity kind, and carries a value of the
 * wrong kind back as a printable error. Both entry points turn the kind into a number, fall back
 * to 0 if it lies outside kHighestIndex, and pass it to the per-kind functions in detail.
 */
#include "calyra-entity/metadata/apply.hpp"

#include "calyra-entity/metadata/appliers.hpp"

#include <fmt/format.h>

namespace calyra_entity::metadata {

namespace detail {

ApplyResult wrong_type(data::EntityDataItem& item) {
    // Moves the value out of the item, so a caller must not read it there afterwards.
    return tl::unexpected(ApplyMetadataError{apply_error::WrongType{std::move(item.value)}});
}

bool insert_defaults(platform::ecs::EntityCommands& e, std::uint32_t kind);

}  // namespace detail

std::string ApplyMetadataError::display() const {
    const auto& wrong = std::get<apply_error::WrongType>(value);
    return fmt::format("Wrong type ({})", data::entity_data_value_debug(wrong.value));
}

ApplyResult apply_metadata(platform::ecs::EntityCommands& entity, registries::EntityKind kind,
                           std::vector<data::EntityDataItem> items) {
    auto id = static_cast<std::uint32_t>(kind);
    // The id reader maps unknown ids to 0, so this only guards a caller's mistake.
    if (id >= std::size(kHighestIndex)) id = 0;
    for (auto& item : items) {
        // Skipping is not an error: the items after this one are still applied.
        if (item.index > kHighestIndex[id]) continue;
        if (auto r = detail::apply_kind(entity, id, std::move(item)); !r) return r;
    }
    return {};
}

platform::ecs::EntityCommands& apply_default_metadata(platform::ecs::EntityCommands& entity,
                                                      registries::EntityKind kind) {
    auto id = static_cast<std::uint32_t>(kind);
    if (id >= std::size(kHighestIndex)) id = 0;
    (void)detail::insert_defaults(entity, id);
    return entity;
}

}  // namespace calyra_entity::metadata
