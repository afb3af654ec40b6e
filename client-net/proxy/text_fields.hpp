#pragma once
// The text and style fields of the proxy's packet decoders, read from the
// packet cursor as network NBT.

#include "client-net/proxy/readers.hpp"
#include "client-net/text/rich_text.hpp"

#include <optional>

namespace client_net::proxy {

// A required text: absent, or a value that is not a text, gives the
// default text; unreadable NBT is an error.
BufResult<RichText> read_text_field(Cursor& c);
// A presence byte, then a text.
BufResult<std::optional<RichText>> read_optional_text_field(Cursor& c);
// A bare style: tag 0 gives the default style.
BufResult<SpanStyle> read_style_field(Cursor& c);

}  // namespace client_net::proxy
