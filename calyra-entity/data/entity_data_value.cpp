/*
 * Defines how EntityDataValue is built, moved and destroyed; the two-argument constructor stores
 * kind and payload as given, without comparing them.
 */
#include "calyra-entity/data/entity_data.hpp"

namespace calyra_entity::data {

EntityDataValue::EntityDataValue() = default;
EntityDataValue::EntityDataValue(EntityDataKind k, EntityDataPayload p)
    : kind(k), payload(std::move(p)) {}
EntityDataValue::EntityDataValue(EntityDataValue&& other) noexcept = default;
EntityDataValue& EntityDataValue::operator=(EntityDataValue&& other) noexcept = default;
EntityDataValue::~EntityDataValue() = default;

}  // namespace calyra_entity::data
