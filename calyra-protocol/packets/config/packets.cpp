/*
 * Picks a decoder by packet id and runs it on the body, after refusing ids past the name table.
 */
#include "calyra-protocol/packets/config/decode.hpp"

namespace calyra_protocol::packets::config {

tl::expected<ConfigClientboundPacket, PacketReadError> read_config_clientbound_packet(
    std::uint32_t id, Cursor& c) {
    if (id >= kPacketNames.size()) [[unlikely]]
        return tl::unexpected(unknown_packet_id("ConfigPacket", id));
    static constexpr const DecoderPart* kParts[kDecoderParts] = {
        &kDecoders0, &kDecoders1, &kDecoders2, &kDecoders3, &kDecoders4};
    // With 4 decoders to a part, id 9 would pick part 2, entry 1.
    return (*kParts[id / kDecoderPart])[id % kDecoderPart](id, c);
}

}  // namespace calyra_protocol::packets::config
