#include "client-net/proxy/text_fields.hpp"

#include "client-net/text/convert.hpp"

namespace client_net::proxy {

std::optional<RichText> proxy_read_text(Cursor& c) {
    auto t = proxy_read_optional_nbt_text(c);
    if (!t) return std::nullopt;
    if (!*t) return RichText{};
    return std::move(**t);
}

std::optional<std::optional<RichText>> proxy_read_optional_text(Cursor& c) {
    auto present = proxy_read_u8(c);
    if (!present) return std::nullopt;
    if (*present == 0) return std::optional<RichText>();
    auto t = proxy_read_text(c);
    if (!t) return std::nullopt;
    return std::optional<RichText>(std::move(*t));
}

std::optional<SpanStyle> proxy_read_style(Cursor& c) {
    auto v = read_optional_nbt_value(c);
    if (!v) return std::nullopt;
    if (!*v) return SpanStyle{};
    return read_span_style(**v, 0);
}

}  // namespace client_net::proxy
