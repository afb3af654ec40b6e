#pragma once
// The game decoder's tables, built in parts so that no one translation unit
// instantiates every record's reader: by id, the reader and the operations
// that the packet union looks up (destroy, compare).

#include "calyra-protocol/packets/decode.hpp"
#include "calyra-protocol/packets/game/packet.hpp"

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

inline constexpr std::size_t kPartSize = 18;
inline constexpr std::size_t kParts = (kGamePacketCount + kPartSize - 1) / kPartSize;

constexpr std::size_t part_size(std::size_t part) {
    return std::min(kPartSize, kGamePacketCount - part * kPartSize);
}

template <std::size_t Part>
using OpsPart = std::array<RecordOps, part_size(Part)>;

template <std::size_t First, std::size_t... I>
constexpr std::array<RecordOps, sizeof...(I)> ops_table(std::index_sequence<I...>) {
    return {RecordOps{
        &decode_record<GameClientboundPacket, typename GameRecordOf<First + I>::type, kPacketNames>,
        &destroy_record<typename GameRecordOf<First + I>::type>,
        &equal_records<typename GameRecordOf<First + I>::type>}...};
}

template <std::size_t Part>
constexpr OpsPart<Part> make_ops_part() {
    return ops_table<Part * kPartSize>(std::make_index_sequence<part_size(Part)>{});
}

extern const OpsPart<0> kOps0;
extern const OpsPart<1> kOps1;
extern const OpsPart<2> kOps2;
extern const OpsPart<3> kOps3;
extern const OpsPart<4> kOps4;
extern const OpsPart<5> kOps5;
extern const OpsPart<6> kOps6;
extern const OpsPart<7> kOps7;
static_assert(kParts == 8);

}  // namespace calyra_protocol::packets::game
