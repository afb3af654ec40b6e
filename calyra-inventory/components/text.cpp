#include "calyra-inventory/components/text.hpp"

#include "nbt/read.hpp"
#include "nbt/write.hpp"

namespace calyra_inventory {

FormattedText FormattedText::plain(std::string_view text) { return FormattedText{nbt::to_mutf8_owned(text)}; }

namespace form {

BufResult<FormattedText> Text::read(Cursor& c) {
    if (c.at_end()) [[unlikely]]
        return tl::unexpected(BufReadError(calyra_buf::NbtReadError::unexpected_eof()));
    if (*c.here() == 0) {
        c.advance(1);
        return FormattedText{};
    }
    auto tag = nbt::read_network_nbt_tag(c);
    if (!tag) return tl::unexpected(calyra_buf::custom_error("couldn't convert nbt to chat message"));
    return FormattedText{std::move(*tag)};
}

WriteResult Text::write(const FormattedText& v, WriteBuf& b) {
    if (!v.nbt) return calyra_buf::write_u8(0, b), WriteResult{};
    return nbt::write_nbt_tag(*v.nbt, b);
}

HashResult Text::hash(ComponentHasher& h, const HashContext&, const FormattedText& v) {
    if (!v.nbt) return calyra_core::component_hash_str(h, ""), HashResult{};
    if (const auto* s = v.nbt->get_if<nbt::TagKind::String>())
        return calyra_core::component_hash_str(h, s->to_text()), HashResult{};
    calyra_core::component_hash_nbt_value(h, *v.nbt);
    return {};
}

void Text::describe(Describer& d, const FormattedText& v) {
    describe_tuple(d, "Text", [&](Describer& td) { td.put(v.nbt ? nbt::debug(*v.nbt) : std::string("\"\"")); });
}

}  // namespace form

}  // namespace calyra_inventory
