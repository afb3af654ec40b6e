#pragma once
// Text components inside component values (names, lore, book pages, the
// descriptions of instruments and songs, painting titles), as one form.
//
// Until the text-component model is in the tree, a text is kept as the NBT
// tag it arrived as and written back as that tag; a plain string tag hashes
// as its text, as a plain unstyled text component does.

#include "calyra-inventory/form.hpp"

#include "nbt/value.hpp"

#include <optional>

namespace calyra_inventory {

struct FormattedText {
    // None: the empty text (an End tag on the wire).
    std::optional<nbt::NbtValue> nbt;

    static FormattedText plain(std::string_view text);
    friend bool operator==(const FormattedText&, const FormattedText&) = default;
};

namespace form {

struct Text {
    using value_type = FormattedText;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    // Text(...) or Translatable(...).
    static void describe(Describer& d, const value_type& v);
};

}  // namespace form

}  // namespace calyra_inventory
