/*
 * Reads the payloads made of several parts, plus strings and block states, once
 * read_entity_data_value has checked the serializer id. Each result is stored together with the
 * kind it was asked for.
 */
#include "blocks/wire.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-entity/data/data.hpp"
#include "calyra-entity/data/entity_data_readers.hpp"
#include "platform/base/try.hpp"

namespace calyra_entity::data::detail {

namespace {

using calyra_buf::BufResult;
using calyra_buf::Cursor;

// Serves both Rotations and Vector3, which share a layout of three floats.
BufResult<Rotations> read_rotations(Cursor& c) {
    Rotations r;
    r.x = TRY(read_finite_f32(c));
    r.y = TRY(read_finite_f32(c));
    r.z = TRY(read_finite_f32(c));
    return r;
}

BufResult<std::optional<calyra_core::BlockPos>> read_optional_block_pos(Cursor& c) {
    if (!TRY(calyra_buf::read_bool(c))) return std::optional<calyra_core::BlockPos>{};
    return std::optional<calyra_core::BlockPos>(TRY(calyra_core::read_block_pos(c)));
}

}  // namespace

BufResult<EntityDataValue> read_composite_value(EntityDataKind kind, Cursor& c) {
    using K = EntityDataKind;
    switch (kind) {
        case K::String:
            return value(kind, TRY(calyra_buf::read_string_boxed(c)));
        case K::BlockState:
        case K::OptionalBlockState:
            // Both kinds yield a plain BlockState payload, so only the stored kind tells the
            // optional one apart.
            return value(kind, TRY(blocks::read_block_state(c)));
        case K::Rotations:
            return value(kind, TRY(read_rotations(c)));
        case K::BlockPos:
            return value(kind, TRY(calyra_core::read_block_pos(c)));
        case K::OptionalBlockPos:
            return value(kind, TRY(read_optional_block_pos(c)));
        case K::OptionalLivingEntityReference:
            return value(kind, TRY(read_optional_uuid(c)));
        case K::VillagerData:
            return value(kind, TRY(read_villager_data(c)));
        case K::OptionalUnsignedInt:
            return value(kind, TRY(read_optional_unsigned_int(c)));
        case K::OptionalGlobalPos:
            return value(kind, TRY(read_optional_global_pos(c)));
        case K::Vector3: {
            const Rotations r = TRY(read_rotations(c));
            // Copied into its own type so that get<Vec3f32>() finds it; left as Rotations, that
            // call would return null.
            return value(kind, Vec3f32{r.x, r.y, r.z});
        }
        // Stands for Quaternion. Another kind routed here without a case would be read as four
        // floats, 16 bytes.
        default:
            return value(kind, TRY(read_quaternion(c)));
    }
}

}  // namespace calyra_entity::data::detail
