// The entity-data value's special members and comparison, made once here
// for the wide variant instead of in every file that holds a value.
#include "calyra-protocol/packets/game/entity.hpp"

#include <memory>

namespace calyra_protocol::packets::game {

EntityDataValue::EntityDataValue() noexcept = default;
EntityDataValue::EntityDataValue(std::uint32_t kind_, Value value_) noexcept
    : kind(kind_), value(std::move(value_)) {}
EntityDataValue::EntityDataValue(EntityDataValue&& o) noexcept = default;
// Assignment goes through construction, which the variant does with one
// visit instead of one per pair of held kinds.
EntityDataValue& EntityDataValue::operator=(EntityDataValue&& o) noexcept {
    if (this != &o) {
        kind = o.kind;
        std::destroy_at(&value);
        std::construct_at(&value, std::move(o.value));
    }
    return *this;
}
EntityDataValue::~EntityDataValue() = default;
EntityDataValue::EntityDataValue(const EntityDataValue& o) = default;
// A copy, then a move.
EntityDataValue& EntityDataValue::operator=(const EntityDataValue& o) {
    if (this != &o) *this = EntityDataValue(o);
    return *this;
}

bool EntityDataValue::operator==(const EntityDataValue& o) const {
    return kind == o.kind && value == o.value;
}

}  // namespace calyra_protocol::packets::game
