/*
 * Reads and writes a link's label, with a leading VarInt choosing between a known kind's id and
 * free text.
 */
#include "calyra-protocol/packets/common/records.hpp"

namespace calyra_protocol::packets::common {

BufResult<ServerLinkKind> ServerLinkKindForm::read(Cursor& c) {
    if (TRY(calyra_buf::read_varint(c)) == 1) {
        // An id outside 0 to 9 becomes BugReport, so 12 reads as kind 0 and would be written back
        // as 0.
        const std::int32_t k = TRY(calyra_buf::read_varint(c));
        return ServerLinkKind{k >= 0 && k <= 9 ? static_cast<KnownLinkKind>(k)
                                               : KnownLinkKind::BugReport};
    }
    return ServerLinkKind{TRY(Text::read(c))};
}

WriteResult ServerLinkKindForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* known = std::get_if<KnownLinkKind>(&v)) {
        calyra_buf::write_varint(1, b);
        calyra_buf::write_varint(static_cast<std::int32_t>(*known), b);
        return {};
    }
    calyra_buf::write_varint(0, b);
    return Text::write(std::get<FormattedText>(v), b);
}

}  // namespace calyra_protocol::packets::common
