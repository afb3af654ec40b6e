/*
 * Writes command trees and completion suggestions in the byte order their readers expect. A tree
 * goes out as its node list and then the root index; a node starts with a flags byte derived from
 * its members, which tells the reader what follows. For argument nodes, write_parser adds the
 * parser id and the properties tied to that id, using write_range for numeric bounds. Any change
 * to an order or a condition here needs the same change on the reading side.
 */
#include "calyra-protocol/packets/game/chat.hpp"

namespace calyra_protocol::packets::game {

namespace {

template <class T>
void write_range(const BrigadierNumber& n, WriteBuf& b) {
    calyra_buf::write_u8(static_cast<std::uint8_t>((n.min ? 1 : 0) | (n.max ? 2 : 0)), b);
    // Converts from whichever alternative is held to the wire type, so the bound has to fit T. A
    // double of 2.9 written for an integer parser becomes 2.
    const auto narrow = [](const BrigadierBound& v) {
        return std::visit([](auto x) { return static_cast<T>(x); }, v);
    };
    if (n.min) calyra_buf::write_be(narrow(*n.min), b);
    if (n.max) calyra_buf::write_be(narrow(*n.max), b);
}

WriteResult write_parser(const BrigadierParser& p, WriteBuf& b) {
    calyra_buf::write_varint_u32(p.id, b);
    switch (p.id) {
        case 1:
            write_range<float>(p.range, b);
            break;
        case 2:
            write_range<double>(p.range, b);
            break;
        case 3:
            write_range<std::int32_t>(p.range, b);
            break;
        case 4:
            write_range<std::int64_t>(p.range, b);
            break;
        case 5:
            calyra_buf::write_varint(static_cast<std::int32_t>(p.string_kind), b);
            break;
        case 6:
            calyra_buf::write_u8(
                static_cast<std::uint8_t>((p.single ? 1 : 0) | (p.players_only ? 2 : 0)), b);
            break;
        case 31:
            calyra_buf::write_bool(p.allows_multiple, b);
            break;
        case 43:
            calyra_buf::write_i32_be(p.min, b);
            break;
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
            if (p.registry_key) return registries::write_identifier(*p.registry_key, b);
            // The reader expects an identifier for these ids unconditionally, so one is written
            // even when no key is set; otherwise it would take the following bytes for the key.
            return registries::write_identifier(registries::Identifier(""), b);
        default:
            break;
    }
    return {};
}

}  // namespace

WriteResult BrigadierNodeForm::write(const value_type& v, WriteBuf& b) {
    std::uint8_t flags = static_cast<std::uint8_t>(v.node_type);
    if (v.is_executable) flags |= 0x04;
    if (v.redirect_node) flags |= 0x08;
    // Limited to arguments because a Literal returns below before any suggestions type is written.
    // A flag without its identifier would make the reader consume the next node's bytes.
    if (v.node_type == BrigadierNodeStub::Type::Argument && v.suggestions_type) flags |= 0x10;
    if (v.is_restricted) flags |= 0x20;
    calyra_buf::write_u8(flags, b);
    TRY(List<VarIntU32>::write(v.children, b));
    if (v.redirect_node) calyra_buf::write_varint_u32(*v.redirect_node, b);
    if (v.node_type == BrigadierNodeStub::Type::Root) return {};
    TRY(calyra_buf::write_string(v.name, b));
    if (v.node_type == BrigadierNodeStub::Type::Literal) return {};
    TRY(write_parser(v.parser, b));
    // Only Argument nodes get this far, so this test agrees with the one that set 0x10.
    if (v.suggestions_type) return registries::write_identifier(*v.suggestions_type, b);
    return {};
}

WriteResult CommandTreeForm::write(const value_type& v, WriteBuf& b) {
    TRY(List<BrigadierNodeForm>::write(v.entries, b));
    calyra_buf::write_varint_u32(v.root_index, b);
    return {};
}

WriteResult SuggestionsForm::write(const value_type& v, WriteBuf& b) {
    calyra_buf::write_varint(static_cast<std::int32_t>(v.range.start), b);
    // The wire has a length where the struct has an end: a range from 5 to 9 is written as 5 and
    // 4. The end must therefore not lie before the start.
    calyra_buf::write_varint(static_cast<std::int32_t>(v.range.end - v.range.start), b);
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(v.suggestions.size()), b);
    for (const auto& s : v.suggestions) {
        TRY(calyra_buf::write_string(s.value, b));
        calyra_buf::write_bool(s.tooltip.has_value(), b);
        if (s.tooltip) {
            // The tooltip is held as plain text but travels as formatted text, so it is wrapped in
            // a component with nothing but its text set.
            calyra_chat::TextComponent t;
            t.text = *s.tooltip;
            TRY(Text::write(FormattedText(std::move(t)), b));
        }
    }
    return {};
}

}  // namespace calyra_protocol::packets::game
