#pragma once
// Readers of the entity-data values that hold texts, optional UUIDs,
// optional global positions and particles. Errors of the readers they call
// pass on unchanged; a presence byte above 1 counts as present.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-core/box.hpp"
#include "calyra-core/position.hpp"
#include "calyra-entity/particle/particle.hpp"

#include <optional>
#include <vector>

namespace calyra_entity::data {

using calyra_chat::FormattedText;
using calyra_core::Box;

// Serializer id 5: a text component as network NBT.
calyra_buf::BufResult<Box<FormattedText>> read_formatted_text_boxed(calyra_buf::Cursor& c);
// 6: a presence byte, then the text when present.
calyra_buf::BufResult<std::optional<Box<FormattedText>>> read_optional_formatted_text(
    calyra_buf::Cursor& c);
// 13: a presence byte, then 16 raw bytes.
calyra_buf::BufResult<std::optional<calyra_buf::Uuid>> read_optional_uuid(calyra_buf::Cursor& c);
// 33: a presence byte, then the dimension identifier and packed position.
calyra_buf::BufResult<std::optional<Box<calyra_core::GlobalPos>>> read_optional_global_pos(
    calyra_buf::Cursor& c);
// 16 and 17.
using particle::read_particle;
using particle::read_particle_list;

}  // namespace calyra_entity::data
