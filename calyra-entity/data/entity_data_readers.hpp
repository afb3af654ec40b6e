#pragma once
// What the entity-data readers share. Building the payload costs compile
// time for each of its types, so the values are read in three files: the
// plain ones with the list, the composite ones, and those that hold texts,
// items, particles and profiles.

#include "calyra-buf/varint.hpp"
#include "calyra-entity/data/entity_data.hpp"
#include "platform/base/try.hpp"

namespace calyra_entity::data::detail {

// A VarInt in 0..count-1 as the enumeration value, anything else the first.
template <class E>
calyra_buf::BufResult<E> read_small_enum(calyra_buf::Cursor& c, std::uint32_t count) {
    const std::uint32_t v = TRY(calyra_buf::read_varint_u32(c));
    return static_cast<E>(v < count ? v : 0);
}

template <class T>
EntityDataValue value(EntityDataKind kind, T payload) {
    return EntityDataValue(kind, std::in_place_type<T>, std::move(payload));
}

// Rotations, vectors and quaternions: NaN and infinities from the server
// become 0, so they never reach a pose or a transform.
calyra_buf::BufResult<float> read_finite_f32(calyra_buf::Cursor& c);

// The payload of a kind of the composite group (block states, rotations,
// positions, optional UUIDs, villager data, optional ints, vectors,
// quaternions, optional global positions, strings).
calyra_buf::BufResult<EntityDataValue> read_composite_value(EntityDataKind kind,
                                                            calyra_buf::Cursor& c);
// The payload of a kind that holds a text, an item, particles or a profile.
calyra_buf::BufResult<EntityDataValue> read_nested_value(EntityDataKind kind,
                                                         calyra_buf::Cursor& c);

}  // namespace calyra_entity::data::detail
