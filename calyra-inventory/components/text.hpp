#pragma once
// Text components inside component values (names, lore, book pages, the
// descriptions of instruments and songs, painting titles), as one form over
// the chat text model: read and written as network NBT, compared and
// described as the chat code does, hashed as the container-click check
// expects.

#include "calyra-inventory/form.hpp"

#include "calyra-chat/component.hpp"

#include <string>

namespace calyra_inventory {

using calyra_chat::FormattedText;

// A plain text without style or siblings.
FormattedText plain_text(std::string text);

// The hash form of a text: a plain unstyled text without siblings is its
// string, any other text a map of its content, siblings and style.
void hash_formatted_text(ComponentHasher& h, const FormattedText& text);

namespace form {

struct Text {
    using value_type = FormattedText;
    static constexpr std::size_t min_size = 1;
    // An End tag reads as the empty text; NBT that is no text is the error
    // "couldn't convert nbt to chat message".
    static BufResult<value_type> read(Cursor& c);
    // Always a compound, never the bare-string short form.
    static WriteResult write(const value_type& v, WriteBuf& b);
    static HashResult hash(ComponentHasher& h, const HashContext&, const value_type& v) {
        return hash_formatted_text(h, v), HashResult{};
    }
    // Text(...) or Translatable(...).
    static void describe(Describer& d, const value_type& v);
};

}  // namespace form

}  // namespace calyra_inventory
