/*
 * Reads a number format, chosen by a leading id, from the cursor and writes one out as a
 * description.
 */
#include "calyra-chat/number_format.hpp"

#include "calyra-buf/varint.hpp"
#include "calyra-chat/from_nbt.hpp"
#include "calyra-core/describe_nbt.hpp"
#include "nbt/read.hpp"
#include "platform/base/try.hpp"

namespace calyra_chat {

calyra_buf::BufResult<NumberFormat> read_number_format(calyra_buf::Cursor& c) {
    switch (TRY(calyra_buf::read_varint_u32(c))) {
        case 1: {
            auto document = nbt::read_network_nbt(c);
            if (!document) return tl::unexpected(calyra_buf::BufReadError(document.error()));
            return NumberFormat{NumberFormat::Styled{std::move(*document)}};
        }
        case 2:
            // A text that cannot be converted fails the whole read; it does not fall back to
            // Blank.
            return NumberFormat{NumberFormat::Fixed{TRY(read_formatted_text_nbt(c))}};
        default:
            return NumberFormat{NumberFormat::Blank{}};
    }
}

SinkResult NumberFormat::describe(Formatter& f) const {
    if (const auto* styled = std::get_if<Styled>(&value))
        return calyra_core::RecordBuilder(f, "Styled").field("style", styled->style).finish();
    if (const auto* fixed = std::get_if<Fixed>(&value))
        return calyra_core::describe_tuple1(f, "Fixed", fixed->text);
    // Reached by elimination, without a test for Blank, so a new alternative in the variant needs
    // its own branch above or it is described as Blank.
    return f.write("Blank");
}

}  // namespace calyra_chat
