/*
 * Reads the payloads that hold texts, items, particles or profiles and tags each with its kind. A
 * failed read returns its error at once through TRY, so no half-built value leaves the function.
 */
#include "calyra-entity/data/data.hpp"
#include "calyra-entity/data/entity_data_readers.hpp"
#include "platform/base/try.hpp"

namespace calyra_entity::data::detail {

using calyra_buf::BufResult;
using calyra_buf::Cursor;

BufResult<EntityDataValue> read_nested_value(EntityDataKind kind, Cursor& c) {
    using K = EntityDataKind;
    switch (kind) {
        case K::FormattedText:
            return value(kind, TRY(read_formatted_text_boxed(c)));
        case K::OptionalFormattedText:
            return value(kind, TRY(read_optional_formatted_text(c)));
        case K::ItemStack:
            return value(kind, TRY(calyra_inventory::read_item_stack(c)));
        case K::Particle:
            return value(kind, TRY(read_particle(c)));
        case K::Particles:
            return value(kind, TRY(read_particle_list(c)));
        // Each kind not listed above is read as a profile, so callers must pass only kinds of this
        // group.
        default:
            return value(kind,
                         Box<calyra_core::Profile>(TRY(calyra_core::read_profile_component(c))));
    }
}

}  // namespace calyra_entity::data::detail
