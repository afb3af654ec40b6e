/*
 * Reads and writes chat parts, two of which come either as an id or as a full value. For those, a
 * leading VarInt of 0 announces the value inline and any other n stands for id n - 1. Filter masks
 * have a selector of their own, with a bit set after it just for the partial kind.
 */
#include "calyra-protocol/packets/game/chat.hpp"

#include <cstring>

namespace calyra_protocol::packets::game {

BufResult<MessageSignature> SignatureBytes::read(Cursor& c) {
    // Must come before take(256), whose pointer has to cover all the bytes that memcpy copies.
    TRY(need(c, 256));
    MessageSignature out;
    std::memcpy(out.data(), c.take(256), 256);
    return out;
}

BufResult<PackedMessageSignature> PackedSignatureForm::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n != 0) return PackedMessageSignature{n - 1};
    return PackedMessageSignature{Box<MessageSignature>(TRY(SignatureBytes::read(c)))};
}

WriteResult PackedSignatureForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value)) {
        // Id 4 goes out as 5, which leaves 0 free to mark an inline signature.
        calyra_buf::write_varint_u32(*id + 1, b);
        return {};
    }
    calyra_buf::write_varint(0, b);
    return SignatureBytes::write(*std::get<Box<MessageSignature>>(v.value), b);
}

BufResult<FilterMask> FilterMaskForm::read(Cursor& c) {
    switch (TRY(calyra_buf::read_varint(c))) {
        case 1:
            return FilterMask{FilterMask::Kind::FullyFiltered, {}};
        case 2:
            return FilterMask{FilterMask::Kind::PartiallyFiltered, TRY(BitSet::read(c))};
        // Other selectors, negative ones included, give a default mask and no error.
        default:
            return FilterMask{};
    }
}

WriteResult FilterMaskForm::write(const value_type& v, WriteBuf& b) {
    // The kind's number is the selector, so FullyFiltered has to be 1 and PartiallyFiltered 2 to
    // match the reader.
    calyra_buf::write_varint(static_cast<std::int32_t>(v.kind), b);
    if (v.kind == FilterMask::Kind::PartiallyFiltered) return BitSet::write(v.mask, b);
    return {};
}

BufResult<ChatTypeHolder> ChatTypeHolderForm::read(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    if (n != 0) return ChatTypeHolder{n - 1};
    return ChatTypeHolder{TRY(calyra_buf::read_fields<ChatType>(c))};
}

WriteResult ChatTypeHolderForm::write(const value_type& v, WriteBuf& b) {
    if (const auto* id = std::get_if<std::uint32_t>(&v.value)) {
        calyra_buf::write_varint_u32(*id + 1, b);
        return {};
    }
    calyra_buf::write_varint(0, b);
    return calyra_buf::write_fields(std::get<ChatType>(v.value), b);
}

}  // namespace calyra_protocol::packets::game
