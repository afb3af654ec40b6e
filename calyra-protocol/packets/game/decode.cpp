/*
 * Routes work on game packets to the code for their record, using tables indexed by packet id.
 * Reading checks the id, then hands the cursor to that record's decoder, which calls back here to
 * wrap the finished record or its error. Destroying, comparing and describing use the id stored in
 * the packet without a range check.
 */
#include "calyra-protocol/packets/game/decoders.hpp"
#include "calyra-protocol/packets/game/describers.hpp"

namespace calyra_protocol::packets::game {

namespace {

#define CALYRA_GAME_OPS_ADDRESS(id, name, snake) &kRecordOps##name,
// The macro ignores the id argument, so the packet list must be in id order without gaps for an
// index to find its own record.
constinit const RecordOps* const kOpsById[kGamePacketCount] = {
    CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_OPS_ADDRESS)};
#undef CALYRA_GAME_OPS_ADDRESS

#define CALYRA_GAME_DESCRIBE_ADDRESS(id, name, snake) &kDescribe##name,
constinit const DescribeFn* const kDescribeById[kGamePacketCount] = {
    CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_DESCRIBE_ADDRESS)};
#undef CALYRA_GAME_DESCRIBE_ADDRESS

const RecordOps& ops_of(std::uint32_t id) {
    return *kOpsById[id];
}

}  // namespace

GameClientboundPacket adopt_game_record(std::uint32_t id, void* record) noexcept {
    return GameClientboundPacket(id, record);
}

DecodeResult<GameClientboundPacket> game_record_error(std::uint32_t id,
                                                      calyra_buf::BufReadError e) {
    return tl::unexpected(parse_error(id, kPacketNames[id], std::move(e)));
}

void GameClientboundPacket::reset() noexcept {
    if (record_ != nullptr) ops_of(id_).destroy(record_);
    // Clearing the pointer makes a second reset do nothing.
    record_ = nullptr;
}

bool operator==(const GameClientboundPacket& a, const GameClientboundPacket& b) {
    if (a.id_ != b.id_) return false;
    // Two empty packets of one id are equal; an empty and a filled one are not.
    if (a.record_ == nullptr || b.record_ == nullptr) return a.record_ == b.record_;
    return ops_of(a.id_).equal(a.record_, b.record_);
}

calyra_core::SinkResult GameClientboundPacket::describe(calyra_core::Formatter& f) const {
    return (*kDescribeById[id_])(f, case_name(), record_);
}

tl::expected<GameClientboundPacket, PacketReadError> read_game_clientbound_packet(
    std::uint32_t id, calyra_buf::Cursor& c) {
    if (id >= kGamePacketCount) [[unlikely]]
        return tl::unexpected(unknown_packet_id("GamePacket", id));
    return ops_of(id).decode(id, c);
}

}  // namespace calyra_protocol::packets::game
