#include "calyra-entity/data/entity_data.hpp"

namespace calyra_entity::data {

EntityDataValue::EntityDataValue(const EntityDataValue& other) = default;

// A copy, then a move: the copy needs only the payload's copy constructor.
EntityDataValue& EntityDataValue::operator=(const EntityDataValue& other) {
    if (this != &other) *this = EntityDataValue(other);
    return *this;
}

}  // namespace calyra_entity::data
