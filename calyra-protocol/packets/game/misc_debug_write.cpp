/*
 * Writes debug subscription values in the two layouts the reader takes: an update is a kind, a
 * presence flag and perhaps a value, while an event is a kind followed directly by the value. Both
 * hand the value to one switch on the variant's index, which writes the payload alone, so the kind
 * must go out first.
 */
#include "calyra-protocol/packets/game/misc.hpp"

namespace calyra_protocol::packets::game {

namespace {

using Value = DebugSubscriptionValue;

WriteResult write_debug_value(const Value& v, WriteBuf& b) {
    switch (v.value.index()) {
        case 1:
            return calyra_buf::write_fields(std::get<1>(v.value), b);
        case 2:
            return calyra_buf::write_fields(std::get<2>(v.value), b);
        case 3:
            return calyra_buf::write_fields(std::get<3>(v.value), b);
        case 4:
            return calyra_buf::write_fields(std::get<4>(v.value), b);
        case 5:
            return calyra_buf::write_fields(std::get<5>(v.value), b);
        case 6:
            calyra_buf::write_varint(static_cast<std::int32_t>(std::get<6>(v.value)), b);
            return {};
        case 7:
            return calyra_buf::write_fields(std::get<7>(v.value), b);
        case 8:
            return calyra_buf::write_fields(std::get<8>(v.value), b);
        case 9:
            return calyra_buf::write_varint(std::get<9>(v.value), b), WriteResult{};
        case 11:
            return List<Pos>::write(std::get<11>(v.value), b);
        case 12:
            return List<Record<DebugStructureInfo>>::write(std::get<12>(v.value), b);
        case 13:
            return calyra_buf::write_varint(std::get<13>(v.value), b), WriteResult{};
        case 14:
            return Pos::write(std::get<14>(v.value), b);
        case 15:
            return calyra_buf::write_fields(std::get<15>(v.value), b);
        // Indexes 0 and 10 have no payload, so the kind already written is the whole value.
        default:
            return {};
    }
}

}  // namespace

WriteResult DebugUpdateForm::write(const value_type& v, WriteBuf& b) {
    // The kind comes from its own field because an absent value has no index to take it from. When
    // a value is present, its index must equal this kind, or the reader picks the wrong layout.
    calyra_buf::write_varint(v.kind, b);
    calyra_buf::write_bool(v.value.has_value(), b);
    if (v.value) return write_debug_value(*v.value, b);
    return {};
}

WriteResult DebugEventForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.value.index()), b);
    return write_debug_value(v, b);
}

}  // namespace calyra_protocol::packets::game
