/*
 * Reads texts and optional values from the caller's cursor. Each optional reader takes its
 * presence byte first and touches the payload only when that is set, while TRY hands a failure
 * straight back.
 */
#include "calyra-entity/data/data.hpp"

#include "calyra-chat/from_nbt.hpp"
#include "platform/base/try.hpp"

namespace calyra_entity::data {

using calyra_buf::BufResult;
using calyra_buf::Cursor;

BufResult<Box<FormattedText>> read_formatted_text_boxed(Cursor& c) {
    return Box<FormattedText>(TRY(calyra_chat::read_formatted_text_nbt(c)));
}

BufResult<std::optional<Box<FormattedText>>> read_optional_formatted_text(Cursor& c) {
    if (!TRY(calyra_buf::read_bool(c))) return std::optional<Box<FormattedText>>{};
    return std::optional<Box<FormattedText>>{TRY(read_formatted_text_boxed(c))};
}

BufResult<std::optional<calyra_buf::Uuid>> read_optional_uuid(Cursor& c) {
    // Absence is a success with an empty optional, not an error. An absent UUID takes one byte, a
    // present one 17.
    if (!TRY(calyra_buf::read_bool(c))) return std::optional<calyra_buf::Uuid>{};
    return std::optional<calyra_buf::Uuid>{TRY(calyra_buf::read_uuid(c))};
}

BufResult<std::optional<Box<calyra_core::GlobalPos>>> read_optional_global_pos(Cursor& c) {
    if (!TRY(calyra_buf::read_bool(c))) return std::optional<Box<calyra_core::GlobalPos>>{};
    return std::optional<Box<calyra_core::GlobalPos>>{
        Box<calyra_core::GlobalPos>(TRY(calyra_core::read_global_pos(c)))};
}

}  // namespace calyra_entity::data
