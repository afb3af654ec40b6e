#pragma once
// Reading entity-data values, shared by the two files that read them: the
// kinds that hold texts, stacks, particles or profiles are read apart from
// the numbers and positions, since one reader of every kind costs too much
// to compile.

#include "calyra-protocol/packets/game/entity.hpp"

namespace calyra_protocol::packets::game {

using EntityDataPayloadValue = EntityDataValue::Value;

// Each kind's value is made in place: a variant this wide costs too much to
// return and assign.
template <class T>
calyra_buf::BufStatus put_entity_data(EntityDataPayloadValue& out, BufResult<T> r) {
    if (!r) [[unlikely]]
        return tl::unexpected(std::move(r).error());
    out.emplace<T>(std::move(*r));
    return {};
}

// Kinds 4 to 7, 11, 13, 16, 17, 19, 33 and 41.
calyra_buf::BufStatus read_entity_data_object(std::uint32_t kind, Cursor& c,
                                              EntityDataPayloadValue& out);

}  // namespace calyra_protocol::packets::game
