#pragma once
// The game decoder's operations by record: reading the body into the packet
// union, destroying and comparing the record that the union holds. Each
// record's operations are defined in a file that includes only the header of
// that record, so that no one translation unit instantiates every record's
// reader or pulls in every record header; the union looks them up by id.

#include "calyra-protocol/packets/decode.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"

#include <memory>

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

// The packet that takes over `record`, a Clientbound record of that id
// allocated with new.
GameClientboundPacket adopt_game_record(std::uint32_t id, void* record) noexcept;
// The Parse error of packet `id` as a decoder's result.
[[gnu::cold]] DecodeResult<GameClientboundPacket> game_record_error(std::uint32_t id,
                                                                    calyra_buf::BufReadError e);

// Reads the record in place where the packet will hold it, so that no
// result type of the record is made and the record is never moved.
template <class T>
DecodeResult<GameClientboundPacket> decode_game_record(std::uint32_t id, calyra_buf::Cursor& c) {
    std::unique_ptr<T> record(new T{});
    if (auto r = calyra_buf::read_fields_into(c, *record); !r) [[unlikely]]
        return game_record_error(id, std::move(r).error());
    return adopt_game_record(id, record.release());
}

template <class T>
constexpr RecordOps record_ops() {
    return RecordOps{&decode_game_record<T>, &destroy_record<T>, &equal_records<T>};
}

#define CALYRA_GAME_RECORD_OPS_DECL(id, name, snake) extern const RecordOps kRecordOps##name;
CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_RECORD_OPS_DECL)
#undef CALYRA_GAME_RECORD_OPS_DECL

// Defines the operations of Clientbound<name>, whose header the file includes.
#define CALYRA_GAME_RECORD_OPS(name) \
    constinit const RecordOps kRecordOps##name = record_ops<Clientbound##name>();

}  // namespace calyra_protocol::packets::game
