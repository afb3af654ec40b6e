// The copies, moves, destructors and comparisons of entity effects: each
// visits a variant of fifteen records, some of which hold further effects,
// so they are compiled here once instead of in every file that holds one.

#include "calyra-core/entity_effect.hpp"

namespace calyra_core {

static_assert(std::is_nothrow_move_constructible_v<EntityEffect::Variant> &&
              std::is_nothrow_move_assignable_v<EntityEffect::Variant>);

EntityEffect::EntityEffect(const EntityEffect&) = default;
EntityEffect::EntityEffect(EntityEffect&&) noexcept = default;
EntityEffect& EntityEffect::operator=(const EntityEffect&) = default;
EntityEffect& EntityEffect::operator=(EntityEffect&&) noexcept = default;
EntityEffect::~EntityEffect() = default;
bool operator==(const EntityEffect& a, const EntityEffect& b) {
    return a.value == b.value;
}

}  // namespace calyra_core
