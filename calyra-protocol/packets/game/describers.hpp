#pragma once
// The game packets' descriptions by record: the function that describes the
// record under its case name. Each is defined in a file that includes only
// the header of its record, so that no one translation unit instantiates the
// description of every record; the union looks them up by id.

#include "calyra-protocol/packets/game/packet_union.hpp"

namespace calyra_protocol::packets::game {

using DescribeFn = calyra_core::SinkResult (*)(calyra_core::Formatter&, std::string_view,
                                               const void*);

template <class T>
calyra_core::SinkResult describe_case(calyra_core::Formatter& f, std::string_view name,
                                      const void* record) {
    return calyra_core::describe_tuple1(f, name, *static_cast<const T*>(record));
}

#define CALYRA_GAME_RECORD_DESCRIBE_DECL(id, name, snake) extern const DescribeFn kDescribe##name;
CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_GAME_RECORD_DESCRIBE_DECL)
#undef CALYRA_GAME_RECORD_DESCRIBE_DECL

// Defines the description of Clientbound<name>, whose header the file includes.
#define CALYRA_GAME_RECORD_DESCRIBE(name) \
    constinit const DescribeFn kDescribe##name = &describe_case<Clientbound##name>;

}  // namespace calyra_protocol::packets::game
