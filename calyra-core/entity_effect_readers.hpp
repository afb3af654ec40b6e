#pragma once
// The entity effect readers that live in a file of their own, for the table
// of kind readers in entity_effect.cpp.

#include "calyra-core/entity_effect.hpp"

namespace calyra_core::detail {

DeResult<EntityEffect> read_play_sound(const nbt::TapeCompound& c);
DeResult<EntityEffect> read_spawn_particles(const nbt::TapeCompound& c);

}  // namespace calyra_core::detail
