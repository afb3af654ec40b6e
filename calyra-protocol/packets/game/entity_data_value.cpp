// The entity-data value's special members. The variant is wide: copying
// (entity_data_copy.cpp) and comparing (entity_data_equal.cpp) have files
// of their own, as all of them in one file cost too much to compile.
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

}  // namespace calyra_protocol::packets::game
