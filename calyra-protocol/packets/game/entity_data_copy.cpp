#include "calyra-protocol/packets/game/entity.hpp"

namespace calyra_protocol::packets::game {

EntityDataValue::EntityDataValue(const EntityDataValue& o) = default;
// A copy, then a move (see entity_data_value.cpp).
EntityDataValue& EntityDataValue::operator=(const EntityDataValue& o) {
    if (this != &o) *this = EntityDataValue(o);
    return *this;
}

}  // namespace calyra_protocol::packets::game
