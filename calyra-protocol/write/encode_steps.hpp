#pragma once
// The steps of encoding that every state shares, for the files that encode
// the states' unions.

#include "calyra-buf/varint.hpp"
#include "calyra-protocol/write/encode.hpp"

namespace calyra_protocol::detail {

using calyra_buf::WriteBuf;

// Steps common to every state: the id, the body, the limit, and bytes
// with no spare capacity.
template <class Packet, class Body, class Describe>
EncodeResult encode(const Packet& packet, Body&& write_body, Describe&& describe) {
    WriteBuf buf;
    calyra_buf::write_varint_u32(packet.id(), buf);
    if (auto r = write_body(packet, buf); !r)
        return tl::unexpected(PacketEncodingError{encoding_error::Io{r.error()}});
    if (buf.size() > kMaxEncodedPacket)
        return tl::unexpected(PacketEncodingError{
            encoding_error::TooBig{buf.size(), kMaxEncodedPacket, describe(packet)}});
    buf.shrink_to_fit();
    return buf;
}

}  // namespace calyra_protocol::detail
