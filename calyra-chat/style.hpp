#pragma once
// Operations on styles: colours by name or hexadecimal, styles read from
// JSON values and from received NBT compounds (with their click events),
// laying one style over another, legacy formatting codes.
//
// None of the style readers fails: a key that is missing, of the wrong kind
// or unparsable leaves its field absent and the rest is still read.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-chat/error.hpp"
#include "nbt/tape.hpp"
#include "platform/json/value.hpp"

#include <tl/expected.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace calyra_chat {

// "#" and hexadecimal digits (an optional "+" before them, any count that
// fits 32 bits) give that value without a name; otherwise one of the sixteen
// colour names, compared after ASCII lower-casing, gives the named colour.
std::optional<TextColor> parse_text_color(std::string_view text);

// Hexadecimal digits, an optional "+" before them, whose value fits 32 bits.
std::optional<std::uint32_t> parse_hex_u32(std::string_view digits);
// The value of one of the sixteen colour names, matched exactly.
std::optional<std::uint32_t> named_color_value(std::string_view name);
// The colour of a colour code (0..15), without a name.
TextColor formatting_color(FormattingCode code);
// The code's lower-case name for colours ("dark_red"), none for the others.
std::optional<std::string_view> formatting_color_name(FormattingCode code);

// "color", "shadow_color", the five flags, "insertion" and "font" of a JSON
// object; click and hover events are never read from JSON.
Style style_from_value(const platform::json::Value& value);

// The same keys of a received compound, and "click_event"; hover events are
// never read from NBT.
Style style_from_nbt(const nbt::TapeCompound& compound);

// Field by field the overlay's value where it sets one, else the base's.
Style overlay_style(const Style& base, const Style& overlay);

void apply_formatting(Style& style, FormattingCode code);

// A VarInt; 1..21 give that code, every other value Black.
calyra_buf::BufResult<FormattingCode> read_formatting_code(calyra_buf::Cursor& c);

// The first entry of that name (converted to modified UTF-8 first), or none.
std::optional<nbt::TapeTag> received_compound_entry(const nbt::TapeCompound& compound,
                                                    std::string_view name);

// The entry as a document with an empty root name: a compound as it is
// (unless it is a single empty-named entry), any other value wrapped under
// the empty name.
std::optional<nbt::BaseNbt> nbt_get_document(const nbt::TapeCompound& compound,
                                             std::string_view name);

// A click event read from its compound: none when "action" or a field the
// action needs is missing or of the wrong kind; an error carrying the action
// for an action that is not known.
tl::expected<std::optional<ClickEvent>, ChatError> deserialize_click_event(
    const nbt::TapeCompound& compound);

}  // namespace calyra_chat
