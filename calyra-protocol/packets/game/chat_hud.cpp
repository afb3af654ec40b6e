// The boss bar forms of the chat records.

#include "calyra-protocol/packets/game/chat.hpp"

namespace calyra_protocol::packets::game {

// Boss bars.

// Each operation is read where the variant holds it.
BufResult<BossEventOperation> BossEventOperationForm::read(Cursor& c) {
    // The operation number comes first and decides which alternative is emplaced and what is read
    // next. TRY leaves with the error if a read fails, so a half-filled result is never returned.
    const std::uint32_t op = TRY(calyra_buf::read_varint_u32(c));
    BossEventOperation out;
    auto& v = out.value;
    switch (op) {
        case 0:
            TRY(calyra_buf::read_fields_into(c, v.emplace<AddOperation>()));
            return out;
        case 1:
            // A removal has no body, so reading stops right after the number.
            v.emplace<BossEventOperation::Remove>();
            return out;
        case 2:
            v.emplace<float>(TRY(calyra_buf::read_f32_be(c)));
            return out;
        case 3:
            v.emplace<FormattedText>(TRY(Text::read(c)));
            return out;
        case 4:
            TRY(calyra_buf::read_fields_into(c, v.emplace<BossBarStyle>()));
            return out;
        case 5:
            v.emplace<BossBarProperties>(TRY(BossBarPropertiesForm::read(c)));
            return out;
        default:
            // The cast reports numbers above 2147483647 as negative: 4294967295 shows up as -1.
            return tl::unexpected(BufReadError{
                calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<std::int32_t>(op)}});
    }
}

WriteResult BossEventOperationForm::write(const value_type& v, WriteBuf& b) {
    // The number written is the index of the held alternative, so the variant must list its
    // alternatives in the order of the cases in read. Moving one would change the bytes without a
    // compile error.
    calyra_buf::write_varint(static_cast<std::int32_t>(v.value.index()), b);
    struct W {
        WriteBuf& b;
        WriteResult operator()(const AddOperation& a) { return calyra_buf::write_fields(a, b); }
        WriteResult operator()(const BossEventOperation::Remove&) { return {}; }
        // The float writer's result is not used; the comma expression supplies the success value
        // that the visitor must return.
        WriteResult operator()(float p) { return calyra_buf::write_f32_be(p, b), WriteResult{}; }
        WriteResult operator()(const FormattedText& t) { return Text::write(t, b); }
        WriteResult operator()(const BossBarStyle& s) { return calyra_buf::write_fields(s, b); }
        WriteResult operator()(const BossBarProperties& p) {
            return BossBarPropertiesForm::write(p, b);
        }
    };
    return std::visit(W{b}, v.value);
}

}  // namespace calyra_protocol::packets::game
