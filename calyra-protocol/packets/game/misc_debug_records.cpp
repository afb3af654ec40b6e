/*
 * Decodes six debug value kinds by constructing the variant alternative whose index equals the
 * kind and filling it from the cursor in place, so a failed read can leave that alternative partly
 * filled.
 */
#include "calyra-protocol/packets/game/misc_debug.hpp"

namespace calyra_protocol::packets::game {

calyra_buf::BufStatus read_debug_record(std::uint8_t kind, Cursor& c, DebugSubscriptionValue& out) {
    switch (kind) {
        case 2:
            return calyra_buf::read_fields_into(c, out.value.emplace<2>());
        case 5:
            return calyra_buf::read_fields_into(c, out.value.emplace<5>());
        case 7:
            return calyra_buf::read_fields_into(c, out.value.emplace<7>());
        case 8:
            return calyra_buf::read_fields_into(c, out.value.emplace<8>());
        case 12:
            return List<Record<DebugStructureInfo>>::read_into(c, out.value.emplace<12>());
        // read_debug_value forwards 15 besides the kinds cased above, so it lands here.
        default:
            return calyra_buf::read_fields_into(c, out.value.emplace<15>());
    }
}

}  // namespace calyra_protocol::packets::game
