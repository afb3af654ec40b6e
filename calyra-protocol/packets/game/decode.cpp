#include "calyra-protocol/packets/game/decoders.hpp"

namespace calyra_protocol::packets::game {

namespace {
const RecordOps& ops_of(std::uint32_t id) {
    const std::size_t at = id % kPartSize;
    switch (id / kPartSize) {
        case 0:
            return kOps0[at];
        case 1:
            return kOps1[at];
        case 2:
            return kOps2[at];
        case 3:
            return kOps3[at];
        case 4:
            return kOps4[at];
        case 5:
            return kOps5[at];
        case 6:
            return kOps6[at];
        default:
            return kOps7[at];
    }
}
}  // namespace

void GameClientboundPacket::reset() noexcept {
    if (record_ != nullptr) ops_of(id_).destroy(record_);
    record_ = nullptr;
}

bool operator==(const GameClientboundPacket& a, const GameClientboundPacket& b) {
    if (a.id_ != b.id_) return false;
    if (a.record_ == nullptr || b.record_ == nullptr) return a.record_ == b.record_;
    return ops_of(a.id_).equal(a.record_, b.record_);
}

tl::expected<GameClientboundPacket, PacketReadError> read_game_clientbound_packet(std::uint32_t id,
                                                                                  Cursor& c) {
    if (id >= kGamePacketCount) [[unlikely]]
        return tl::unexpected(unknown_packet_id("GamePacket", id));
    return ops_of(id).decode(id, c);
}

}  // namespace calyra_protocol::packets::game
