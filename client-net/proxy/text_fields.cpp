/*
 * Turns NBT fields of a packet into texts and styles: absent NBT becomes the default value, and a
 * failed read is rewrapped as the buffer error type that callers propagate.
 */
#include "client-net/proxy/text_fields.hpp"

#include "calyra-buf/primitives.hpp"
#include "client-net/text/convert.hpp"
#include "platform/base/try.hpp"

namespace client_net::proxy {

BufResult<RichText> read_text_field(Cursor& c) {
    auto t = proxy_read_optional_nbt_text(c);
    if (!t) return tl::unexpected(calyra_buf::BufReadError(t.error()));
    return t->value_or(RichText{});
}

BufResult<std::optional<RichText>> read_optional_text_field(Cursor& c) {
    // A zero returns before any NBT is read; any other value counts as present.
    if (TRY(calyra_buf::read_u8(c)) == 0) return std::optional<RichText>();
    return std::optional<RichText>(TRY(read_text_field(c)));
}

BufResult<SpanStyle> read_style_field(Cursor& c) {
    auto v = read_optional_nbt_value(c);
    if (!v) return tl::unexpected(calyra_buf::BufReadError(v.error()));
    if (!*v) return SpanStyle{};
    return read_span_style(**v, 0);
}

}  // namespace client_net::proxy
