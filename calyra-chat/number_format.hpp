#pragma once
// How a scoreboard objective or score shows its numbers: hidden, in a style
// (kept as the NBT document it arrived as), or replaced by a fixed text.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-chat/component.hpp"
#include "nbt/value.hpp"

#include <optional>
#include <variant>

namespace calyra_chat {

struct NumberFormat {
    struct Blank {
        friend bool operator==(const Blank&, const Blank&) = default;
    };
    struct Styled {
        std::optional<nbt::BaseNbt> style;
        friend bool operator==(const Styled&, const Styled&) = default;
    };
    struct Fixed {
        FormattedText text;
        friend bool operator==(const Fixed&, const Fixed&) = default;
    };
    std::variant<Blank, Styled, Fixed> value;

    SinkResult describe(Formatter& f) const;
    friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// A VarInt id: 1 a network NBT document (Styled), 2 a text component
// (Fixed), any other id Blank with nothing more read.
calyra_buf::BufResult<NumberFormat> read_number_format(calyra_buf::Cursor& c);

}  // namespace calyra_chat
