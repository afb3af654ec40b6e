#pragma once
// What the generated class appliers and default bundles share.

#include "calyra-entity/metadata/apply.hpp"
#include "calyra-entity/metadata/generated/component_types.hpp"

#include <variant>

namespace calyra_entity::metadata::detail {

// The payload when the value has the kind the index expects, else nullptr.
template <data::EntityDataKind K, class T>
T* payload(data::EntityDataItem& item) {
    if (item.value.kind != K) return nullptr;
    return std::get_if<T>(&item.value.payload);
}

[[gnu::cold]] ApplyResult wrong_type(data::EntityDataItem& item);

ApplyResult apply_kind(platform::ecs::EntityCommands& e, std::uint32_t kind,
                       data::EntityDataItem&& item);

}  // namespace calyra_entity::metadata::detail
