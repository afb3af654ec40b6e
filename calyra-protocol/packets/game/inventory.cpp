/*
 * Reads and writes the values whose layout depends on a count, a kind or a flag, and so can't be
 * given as a plain run of fields: item holder sets, statistics and advancement displays. Each read
 * has to take its parts in the order the matching write puts them, since no field names travel
 * with the data. A failed read returns its error at once through TRY.
 */
#include "calyra-protocol/packets/game/inventory.hpp"

namespace calyra_protocol::packets::game {

calyra_buf::BufStatus ItemHolderSetForm::read_into(Cursor& c, value_type& out) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n == 0) {
        out.value.emplace<Identifier>(TRY(registries::read_identifier(c)));
        return {};
    }
    // n is at least 1 here, so n - 1 can't wrap. An n of 3 means two items, and 1 means an empty
    // list.
    auto& items = out.value.emplace<std::vector<registries::Item>>();
    // n comes from the wire, so the reserve is worked out with the bytes left in view, not from
    // the count alone.
    items.reserve(calyra_buf::list_reserve(n - 1, c.remaining(), 1));
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        items.push_back(TRY(registries::read_registry_id<registries::Item>(c)));
    return {};
}

BufResult<ItemHolderSet> ItemHolderSetForm::read(Cursor& c) {
    ItemHolderSet out;
    TRY(read_into(c, out));
    return out;
}

WriteResult ItemHolderSetForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* tag = std::get_if<Identifier>(&v.value)) {
        calyra_buf::write_varint(0, b);
        return registries::write_identifier(*tag, b);
    }
    const auto& items = std::get<std::vector<registries::Item>>(v.value);
    // One is added because 0 marks a tag: two items go out as 3, an empty list as 1.
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(items.size() + 1), b);
    for (auto item : items) registries::write_registry_id(item, b);
    return {};
}

BufResult<Stat> StatForm::read(Cursor& c) {
    const std::int32_t kind = TRY(calyra_buf::read_varint(c));
    switch (kind) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return Stat{
                static_cast<StatKind>(kind),
                registries::registry_id(TRY(registries::read_registry_id<registries::Item>(c)))};
        case 6:
        case 7:
            return Stat{static_cast<StatKind>(kind),
                        registries::registry_id(
                            TRY(registries::read_registry_id<registries::EntityKind>(c)))};
        case 8:
            return Stat{StatKind::Custom,
                        registries::registry_id(
                            TRY(registries::read_registry_id<registries::CustomStat>(c)))};
        // Takes 0 and also numbers outside 0 to 8: 9 or -1 becomes Mined, with its id read as a
        // block kind.
        default:
            return Stat{StatKind::Mined,
                        registries::registry_id(
                            TRY(registries::read_registry_id<registries::BlockKind>(c)))};
    }
}

WriteResult StatForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.kind), b);
    calyra_buf::write_varint_u32(v.id, b);
    return {};
}

BufResult<Box<DisplayInfo>> DisplayInfoForm::read(Cursor& c) {
    DisplayInfo d;
    d.title = TRY(Text::read(c));
    d.description = TRY(Text::read(c));
    d.icon = TRY(calyra_inventory::read_item_stack(c));
    // The inner parentheses keep the template's comma from splitting the macro argument.
    d.frame = TRY((EnumOr<FrameType, 3>::read(c)));
    // With flags 5 (1 + 4) a background is read, show_toast is false and hidden is true. Higher
    // bits are ignored and not kept for writing.
    const std::int32_t flags = TRY(calyra_buf::read_i32_be(c));
    if (flags & 1) d.background = TRY(registries::read_identifier(c));
    d.x = TRY(calyra_buf::read_f32_be(c));
    d.y = TRY(calyra_buf::read_f32_be(c));
    d.show_toast = (flags & 2) != 0;
    d.hidden = (flags & 4) != 0;
    return Box<DisplayInfo>(std::move(d));
}

WriteResult DisplayInfoForm::write(const value_type& v, WriteBuf& b) {
    const DisplayInfo& d = *v;
    TRY(Text::write(d.title, b));
    TRY(Text::write(d.description, b));
    TRY(calyra_inventory::write_item_stack(d.icon, b));
    calyra_buf::write_varint(static_cast<std::int32_t>(d.frame), b);
    // Bit 0 is taken from the background itself, so the flag always matches whether an identifier
    // follows.
    calyra_buf::write_i32_be((d.background ? 1 : 0) | (d.show_toast ? 2 : 0) | (d.hidden ? 4 : 0),
                             b);
    if (d.background) TRY(registries::write_identifier(*d.background, b));
    calyra_buf::write_f32_be(d.x, b);
    calyra_buf::write_f32_be(d.y, b);
    return {};
}

}  // namespace calyra_protocol::packets::game
