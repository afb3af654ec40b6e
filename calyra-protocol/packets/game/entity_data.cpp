/*
 * Reads an entity's data list from the wire: an index byte, a varint kind and a value laid out as
 * that kind demands, repeated until the index byte is 0xFF. EntityDataList::read drives the loop
 * and read_value picks the reader by kind, handing strings, texts, stacks, particles, profiles and
 * optional values on to read_entity_data_object. Values are built straight in the item's variant,
 * and the first failed read ends the whole list with its error.
 */
#include "calyra-protocol/packets/game/entity_data_read.hpp"

namespace calyra_protocol::packets::game {

namespace {

// A number outside 0 to count - 1 becomes 0 instead of an error: with count 6, 5 stays 5, while 6
// and -1 both give 0.
BufResult<std::int32_t> enum_value(Cursor& c, std::int32_t count) {
    const std::int32_t v = TRY(calyra_buf::read_varint(c));
    return v >= 0 && v < count ? v : 0;
}

template <std::size_t N>
BufResult<std::array<float, N>> floats(Cursor& c) {
    std::array<float, N> out{};
    for (auto& f : out) f = TRY(calyra_buf::read_f32_be(c));
    return out;
}

calyra_buf::BufStatus read_value(std::uint32_t kind, Cursor& c, EntityDataPayloadValue& out) {
    switch (kind) {
        case 0:
            return put_entity_data(out, calyra_buf::read_i8(c));
        case 1:
            return put_entity_data(out, calyra_buf::read_varint(c));
        case 2:
            return put_entity_data(out, calyra_buf::read_varlong(c));
        case 3:
            return put_entity_data(out, calyra_buf::read_f32_be(c));
        case 4:
        case 5:
        case 6:
        case 7:
        case 16:
        case 17:
        case 41:
        case 11:
        case 13:
        case 19:
        case 33:
            return read_entity_data_object(kind, c, out);
        case 8:
            return put_entity_data(out, calyra_buf::read_bool(c));
        case 9:
        case 39:
            return put_entity_data(out, floats<3>(c));
        case 10:
            return put_entity_data(out, calyra_core::read_block_pos(c));
        case 12:
            return put_entity_data(out, enum_value(c, 6));
        case 14:
        case 15:
            return put_entity_data(out, blocks::read_block_state(c));
        case 18: {
            // Filled apart from out, so a read that fails midway leaves out as it was.
            VillagerData d;
            d.kind = TRY(registries::read_registry_id<registries::VillagerKind>(c));
            d.profession = TRY(registries::read_registry_id<registries::VillagerProfession>(c));
            d.level = TRY(calyra_buf::read_varint(c));
            out.emplace<VillagerData>(d);
            return {};
        }
        case 20:
            return put_entity_data(out, enum_value(c, 18));
        case 35:
            return put_entity_data(out, enum_value(c, 7));
        case 36:
            return put_entity_data(out, enum_value(c, 3));
        case 37:
            return put_entity_data(out, enum_value(c, 5));
        case 38:
            return put_entity_data(out, enum_value(c, 4));
        case 40:
            return put_entity_data(out, floats<4>(c));
        case 42:
            return put_entity_data(out, enum_value(c, 2));
        default:
            // 33 lies in this range but has its own case above, so only 21 to 32 and 34 take the
            // varint; 43 and up are read as one signed byte.
            if (kind >= 21 && kind <= 34) return put_entity_data(out, calyra_buf::read_varint(c));
            return put_entity_data(out, calyra_buf::read_i8(c));
    }
}

}  // namespace

BufResult<std::vector<EntityDataItem>> EntityDataList::read(Cursor& c) {
    std::vector<EntityDataItem> items;
    for (;;) {
        const std::uint8_t index = TRY(calyra_buf::read_u8(c));
        if (index == 0xFF) return items;
        // Made before its value is read so the value can be built in place; an early return drops
        // the half-read item along with the list.
        EntityDataItem& item = items.emplace_back();
        item.index = index;
        item.value.kind = TRY(calyra_buf::read_varint_u32(c));
        TRY(read_value(item.value.kind, c, item.value.value));
    }
}

}  // namespace calyra_protocol::packets::game
