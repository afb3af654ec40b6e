// The debug subscription forms of the misc records: reading here, writing
// in misc_debug_write.cpp.

#include "calyra-protocol/packets/game/misc_debug.hpp"

namespace calyra_protocol::packets::game {

namespace {

using Value = DebugSubscriptionValue;

// Each kind's value is read where the variant holds it, so no result type is
// made per kind and the wide variant is never assigned.
calyra_buf::BufStatus read_debug_value(std::uint8_t kind, Cursor& c, Value& out) {
    switch (kind) {
        case 1:
            return calyra_buf::read_fields_into(c, out.value.emplace<1>());
        case 3:
            return calyra_buf::read_fields_into(c, out.value.emplace<3>());
        case 4:
            return calyra_buf::read_fields_into(c, out.value.emplace<4>());
        case 6:
            out.value.emplace<6>(TRY((EnumOr<EntityBlockIntersection, 3>::read(c))));
            break;
        case 9:
            out.value.emplace<9>(TRY(calyra_buf::read_varint(c)));
            break;
        case 10:
            out.value.emplace<10>();
            break;
        case 11:
            return List<Pos>::read_into(c, out.value.emplace<11>());
        case 13:
            out.value.emplace<13>(TRY(calyra_buf::read_varint(c)));
            break;
        case 14:
            out.value.emplace<14>(TRY(calyra_core::read_block_pos(c)));
            break;
        case 2:
        case 5:
        case 7:
        case 8:
        case 12:
        case 15:
            return read_debug_record(kind, c, out);
        default:
            out.value.emplace<0>();
            break;
    }
    return {};
}

BufResult<std::uint8_t> read_kind(Cursor& c) {
    const std::int32_t k = TRY(calyra_buf::read_varint(c));
    return static_cast<std::uint8_t>(k >= 0 && k <= 15 ? k : 0);
}

}  // namespace

BufResult<DebugSubscriptionUpdate> DebugUpdateForm::read(Cursor& c) {
    DebugSubscriptionUpdate out;
    out.kind = TRY(read_kind(c));
    if (TRY(calyra_buf::read_bool(c))) TRY(read_debug_value(out.kind, c, out.value.emplace()));
    return out;
}

BufResult<DebugSubscriptionValue> DebugEventForm::read(Cursor& c) {
    const std::uint8_t kind = TRY(read_kind(c));
    DebugSubscriptionValue out;
    TRY(read_debug_value(kind, c, out));
    return out;
}

}  // namespace calyra_protocol::packets::game
