#pragma once
// Text components sent as network NBT, the form of every text field of the
// configuration and play states.
//
// The converters absorb many faults (a wrong value under "text" gives an
// empty text, an unreadable translation argument becomes "?", an unusable
// "extra" list is skipped with a warning) and give none for the rest (an
// unsupported content kind, an unreadable nested component, a wrong "with"
// list, nesting deeper than kMaxTextDepth). A field that converts to none
// fails its packet with "couldn't convert nbt to chat message".
//
// Log events have the target "calyra_chat::component".

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-chat/component.hpp"
#include "nbt/tape.hpp"

#include <optional>

namespace calyra_chat {

// How deeply components may nest inside one another (siblings, arguments,
// lists of lists) when read from outside input.
inline constexpr std::size_t kMaxTextDepth = 128;

inline constexpr std::string_view kComponentLogTarget = "calyra_chat::component";

// One network NBT tag; the End tag alone gives an empty text. The cursor ends
// after the tag. An NBT failure is the case Nbt; a tag that does not convert
// is Custom "couldn't convert nbt to chat message".
calyra_buf::BufResult<FormattedText> read_formatted_text_nbt(calyra_buf::Cursor& c);

std::optional<FormattedText> text_from_nbt_tag(const nbt::TapeTag& tag);
std::optional<FormattedText> text_from_nbt_compound(const nbt::TapeCompound& compound);
std::optional<FormattedText> text_from_nbt_list(const nbt::TapeList& list);
// The "separator" entry read as a text, or none.
std::optional<FormattedText> separator_from_nbt(const nbt::TapeCompound& compound);

// The text of every element of a list of strings, in order (decoded from
// modified UTF-8; undecodable ones empty).
template <class F>
void for_each_list_string(const nbt::TapeList& list, F&& fn);

}  // namespace calyra_chat

#include "nbt/mutf8.hpp"

namespace calyra_chat {

template <class F>
void for_each_list_string(const nbt::TapeList& list, F&& fn) {
    if (list.tag().tape_kind() != nbt::tape_kind::kStringList) return;
    const nbt::NbtTape& tape = list.tag().tape();
    const std::uint64_t header = list.tag().word() & 0xFFFFFFFFu;
    const std::uint64_t count = tape.extras()[header].length;
    for (std::uint64_t i = 1; i <= count; ++i) {
        const nbt::TapeExtra& e = tape.extras()[header + i];
        const std::string_view bytes(reinterpret_cast<const char*>(tape.input() + e.offset),
                                     e.length);
        fn(nbt::mutf8_to_utf8(bytes));
    }
}

}  // namespace calyra_chat
