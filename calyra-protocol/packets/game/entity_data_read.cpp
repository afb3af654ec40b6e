/*
 * Reads the entity-data kinds that hold strings, texts, item stacks, particles, profiles or
 * optional values. read_value calls in with the kind already read and the cursor at the value's
 * first byte; put_entity_data then builds the result in out or passes the error back.
 */
#include "calyra-protocol/packets/game/entity_data_read.hpp"

namespace calyra_protocol::packets::game {

calyra_buf::BufStatus read_entity_data_object(std::uint32_t kind, Cursor& c,
                                              EntityDataPayloadValue& out) {
    switch (kind) {
        case 4:
            return put_entity_data(out, calyra_buf::read_string(c));
        case 5:
            return put_entity_data(out, Text::read(c));
        case 6:
            return put_entity_data(out, Optional<Text>::read(c));
        case 7:
            return put_entity_data(out, calyra_inventory::read_item_stack(c));
        case 16:
            return put_entity_data(out, Particle::read(c));
        case 17:
            return put_entity_data(out, calyra_entity::particle::read_particle_list(c));
        case 11:
            return put_entity_data(out, Optional<Pos>::read(c));
        case 13:
            return put_entity_data(out, Optional<Uuid>::read(c));
        case 19:
            return put_entity_data(out, OptionalId::read(c));
        case 33:
            return put_entity_data(out, Optional<GlobalPos>::read(c));
        default:
            // Of the kinds read_value sends here, only 41 reaches the default; a new kind without
            // its own case would be read as a profile.
            return put_entity_data(out, calyra_core::read_profile_component(c));
    }
}

}  // namespace calyra_protocol::packets::game
