#pragma once
// The text and style fields of the proxy's packet decoders, read from the
// packet cursor as network NBT.

#include "client-net/proxy/readers.hpp"
#include "client-net/text/rich_text.hpp"

#include <optional>

namespace client_net::proxy {

// A required text: absent, or a value that is not a text, gives the
// default text; unreadable NBT gives none.
std::optional<RichText> proxy_read_text(Cursor& c);
// A presence byte, then a text.
std::optional<std::optional<RichText>> proxy_read_optional_text(Cursor& c);
// A bare style: tag 0 gives the default style; unreadable NBT gives none.
std::optional<SpanStyle> proxy_read_style(Cursor& c);

}  // namespace client_net::proxy
