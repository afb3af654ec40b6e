#pragma once
// The game decoder's operations by record: reading the body into the packet
// union, destroying and comparing the record that the union holds. Each
// record's operations are defined in a file that includes only the header of
// that record, so that no one translation unit instantiates every record's
// reader or pulls in every record header; the union looks them up by id.

#include "calyra-protocol/packets/decode.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"

namespace calyra_protocol::packets::game {

struct RecordOps {
    DecodeFn<GameClientboundPacket> decode;
    void (*destroy)(void*);
    bool (*equal)(const void*, const void*);
};

template <class T>
void destroy_record(void* p) {
    delete static_cast<T*>(p);
}
template <class T>
bool equal_records(const void* a, const void* b) {
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}

template <class T>
constexpr RecordOps record_ops() {
    return RecordOps{&decode_record<GameClientboundPacket, T, kPacketNames>, &destroy_record<T>,
                     &equal_records<T>};
}

#define CALYRA_GAME_RECORD_OPS_DECL(id, name, snake) extern const RecordOps kRecordOps##name;
CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_RECORD_OPS_DECL)
#undef CALYRA_GAME_RECORD_OPS_DECL

// Defines the operations of Clientbound<name>, whose header the file includes.
#define CALYRA_GAME_RECORD_OPS(name) \
    constinit const RecordOps kRecordOps##name = record_ops<Clientbound##name>();

}  // namespace calyra_protocol::packets::game
