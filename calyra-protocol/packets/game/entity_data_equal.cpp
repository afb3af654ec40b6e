/*
 * Compares two entity-data values, first by kind and then by held value.
 */
#include "calyra-protocol/packets/game/entity.hpp"

namespace calyra_protocol::packets::game {

bool EntityDataValue::operator==(const EntityDataValue& o) const {
    return kind == o.kind && value == o.value;
}

}  // namespace calyra_protocol::packets::game
