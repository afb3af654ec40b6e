// The command tree and completion forms of the chat records: reading here,
// writing in chat_commands_write.cpp.

#include "calyra-protocol/packets/game/chat.hpp"

#include "platform/log/log.hpp"

namespace calyra_protocol::packets::game {

// Commands.

namespace {

constexpr std::string_view kCommandsTarget = "calyra_protocol::packets::game::c_commands";

// Reads a flags byte and then the bounds it announces, minimum first. With flags 2 only a maximum
// follows and min stays empty; with 0 nothing follows. T sets the width on the wire, while Wide is
// the type kept in the variant.
template <class T>
BufResult<BrigadierNumber> read_range(Cursor& c) {
    const std::uint8_t flags = TRY(calyra_buf::read_u8(c));
    BrigadierNumber n;
    using Wide = std::conditional_t<std::is_integral_v<T>, std::int64_t, double>;
    if (flags & 1) n.min = BrigadierBound(static_cast<Wide>(TRY(calyra_buf::read_be<T>(c))));
    if (flags & 2) n.max = BrigadierBound(static_cast<Wide>(TRY(calyra_buf::read_be<T>(c))));
    return n;
}

// Reads the id and then just the properties that belong to it. The length of those properties
// depends on the id alone, so a wrong case here would shift everything after it in the packet.
BufResult<BrigadierParser> read_parser(Cursor& c) {
    const std::int32_t id = TRY(calyra_buf::read_varint(c));
    BrigadierParser p;
    // Returns with the defaults and consumes nothing beyond the id, since an unknown parser gives
    // no hint of how many bytes its properties take.
    if (id < 0 || id > 56) return p;
    p.id = static_cast<std::uint32_t>(id);
    switch (id) {
        case 1:
            p.range = TRY(read_range<float>(c));
            break;
        case 2:
            p.range = TRY(read_range<double>(c));
            break;
        case 3:
            p.range = TRY(read_range<std::int32_t>(c));
            break;
        case 4:
            p.range = TRY(read_range<std::int64_t>(c));
            break;
        case 5:
            p.string_kind = TRY((EnumOr<StringParser, 3>::read(c)));
            break;
        case 6: {
            const std::uint8_t f = TRY(calyra_buf::read_u8(c));
            p.single = (f & 1) != 0;
            p.players_only = (f & 2) != 0;
            break;
        }
        case 31:
            p.allows_multiple = TRY(calyra_buf::read_bool(c));
            break;
        case 43:
            p.min = TRY(calyra_buf::read_i32_be(c));
            break;
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
            p.registry_key = TRY(registries::read_identifier(c));
            break;
        // The remaining ids have no properties, so the id is the whole parser.
        default:
            break;
    }
    return p;
}

}  // namespace

BufResult<BrigadierNodeStub> BrigadierNodeForm::read(Cursor& c) {
    const std::uint8_t flags = TRY(calyra_buf::read_u8(c));
    // The known bits add up to 63: 3 for the type, then 4, 8, 16 and 32. A larger value is only
    // logged, and the node is still read from the bits that are known.
    if (flags > 63)
        QLOG_WARN(kCommandsTarget,
                  "The flags from a Brigadier node are over 63. This is a bug, BrigadierParser "
                  "probably needs updating.");
    BrigadierNodeStub node;
    node.children = TRY(List<VarIntU32>::read(c));
    // The redirect comes after the children and before the name, so this read cannot move below
    // the switch.
    if (flags & 0x08) node.redirect_node = TRY(calyra_buf::read_varint_u32(c));
    switch (flags & 3) {
        case 1:
            node.node_type = BrigadierNodeStub::Type::Literal;
            node.name = TRY(calyra_buf::read_string(c));
            break;
        case 2:
            node.node_type = BrigadierNodeStub::Type::Argument;
            node.name = TRY(calyra_buf::read_string(c));
            node.parser = TRY(read_parser(c));
            if (flags & 0x10) node.suggestions_type = TRY(registries::read_identifier(c));
            break;
        // Type 0 is a Root and has no name. The value 3 also lands here and leaves the node as a
        // Root.
        default:
            break;
    }
    // Flags of 0x16, for example, are 0x10 + 0x04 + 2: an executable Argument with a suggestions
    // type.
    node.is_executable = (flags & 0x04) != 0;
    node.is_restricted = (flags & 0x20) != 0;
    return node;
}

BufResult<CommandTree> CommandTreeForm::read(Cursor& c) {
    CommandTree tree;
    tree.entries = TRY(List<BrigadierNodeForm>::read(c));
    tree.root_index = TRY(calyra_buf::read_varint_u32(c));
    const std::size_t n = tree.entries.size();
    // Builds the error result shared by the three checks below.
    const auto bad = [](std::uint64_t index) {
        return tl::unexpected(calyra_buf::custom_error(
            fmt::format("Command tree index {} is outside the node list", index)));
    };
    // An empty tree has nothing to walk, whatever its root says.
    if (n != 0 && tree.root_index >= n) return bad(tree.root_index);
    // Runs after the whole list is read because a node may point to one that comes later. With
    // three entries, index 2 passes and 3 is refused.
    for (const auto& node : tree.entries) {
        for (auto child : node.children)
            if (child >= n) return bad(child);
        if (node.redirect_node && *node.redirect_node >= n) return bad(*node.redirect_node);
    }
    return tree;
}

}  // namespace calyra_protocol::packets::game
