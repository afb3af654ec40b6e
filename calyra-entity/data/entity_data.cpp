/*
 * Decodes an entity's metadata list from a byte cursor. The list reader takes an index byte and
 * has the value reader check the serializer id, which then reads the payload itself or passes the
 * kind on to the composite or nested reader. The wire gives no payload lengths, so each reader
 * must consume exactly its own bytes or the next index is read from the wrong place. TRY carries
 * an error out through all these levels.
 */
#include "calyra-entity/data/entity_data.hpp"
#include "calyra-entity/data/finite.hpp"

#include "calyra-buf/varint.hpp"
#include "calyra-entity/data/entity_data_readers.hpp"
#include "platform/base/try.hpp"

#include <array>

namespace calyra_entity::data {

namespace {

using calyra_buf::BufResult;
using calyra_buf::Cursor;
using detail::read_finite_f32;
using detail::read_small_enum;
using detail::value;

// Indexed by the enumerator's number, so the order must match EntityDataKind. A list that is too
// short still compiles and leaves empty names at the end.
constexpr std::array<std::string_view, kEntityDataKindCount> kKindNames = {
    "Byte",
    "Int",
    "Long",
    "Float",
    "String",
    "FormattedText",
    "OptionalFormattedText",
    "ItemStack",
    "Boolean",
    "Rotations",
    "BlockPos",
    "OptionalBlockPos",
    "Direction",
    "OptionalLivingEntityReference",
    "BlockState",
    "OptionalBlockState",
    "Particle",
    "Particles",
    "VillagerData",
    "OptionalUnsignedInt",
    "Pose",
    "CatVariant",
    "CatSoundVariant",
    "CowVariant",
    "CowSoundVariant",
    "WolfVariant",
    "WolfSoundVariant",
    "FrogVariant",
    "PigVariant",
    "PigSoundVariant",
    "ChickenVariant",
    "ChickenSoundVariant",
    "ZombieNautilusVariant",
    "OptionalGlobalPos",
    "PaintingVariant",
    "SnifferState",
    "ArmadilloState",
    "CopperGolemState",
    "WeatheringCopperState",
    "Vector3",
    "Quaternion",
    "ResolvableProfile",
    "HumanoidArm"};

// Indexed by the number of the Pose, so the two orders must stay in step.
constexpr std::array<std::string_view, kPoseCount> kPoseNames = {
    "Standing",    "FallFlying", "Sleeping", "Swimming",    "SpinAttack", "Crouching",
    "LongJumping", "Dying",      "Croaking", "UsingTongue", "Sitting",    "Roaring",
    "Sniffing",    "Emerging",   "Digging",  "Sliding",     "Shooting",   "Inhaling"};

// Keeps NaN and infinities as sent. The Float kind uses this, whereas rotations, vectors and
// quaternions go through read_finite_f32.
BufResult<float> read_f32(Cursor& c) {
    return calyra_buf::read_f32_be(c);
}

}  // namespace

namespace detail {
// A non-finite number becomes 0 but its four bytes are still consumed, so the list stays aligned.
BufResult<float> read_finite_f32(Cursor& c) {
    return finite_or_zero(TRY(calyra_buf::read_f32_be(c)));
}
}  // namespace detail

std::string_view entity_data_kind_name(EntityDataKind kind) {
    // The kind is used directly as the index, so it must be one of the enumerators.
    return kKindNames[static_cast<std::size_t>(kind)];
}

std::string_view pose_name(Pose pose) {
    return kPoseNames[static_cast<std::size_t>(pose)];
}

BufResult<Pose> read_pose(Cursor& c) {
    return read_small_enum<Pose>(c, kPoseCount);
}
BufResult<SnifferState> read_sniffer_state(Cursor& c) {
    // The limit is the number of enumerators and is exclusive: 6 is Rising, 7 falls back to
    // Idling. It must grow with the enum, as must the other literal limits passed to
    // read_small_enum.
    return read_small_enum<SnifferState>(c, 7);
}
BufResult<CopperGolemState> read_copper_golem_state(Cursor& c) {
    return read_small_enum<CopperGolemState>(c, 5);
}
BufResult<WeatheringCopperState> read_weathering_copper_state(Cursor& c) {
    return read_small_enum<WeatheringCopperState>(c, 4);
}

BufResult<VillagerData> read_villager_data(Cursor& c) {
    VillagerData d;
    d.kind = TRY(read_small_enum<registries::VillagerKind>(c, 7));
    d.profession = TRY(read_small_enum<registries::VillagerProfession>(c, 15));
    // The level has no fallback like the two ids before it: whatever 32-bit number arrives is
    // kept.
    d.level = TRY(calyra_buf::read_varint(c));
    return d;
}

BufResult<std::optional<std::uint32_t>> read_optional_unsigned_int(Cursor& c) {
    const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
    // Zero has to be caught before the subtraction, which would wrap it to 4294967295. The offset
    // lets a real 0 travel as 1, apart from none.
    if (n == 0) return std::optional<std::uint32_t>{};
    return std::optional<std::uint32_t>(n - 1);
}

// The components come in the order x, y, z, w and are not normalised. One non-finite component
// turns to 0 and leaves the others as they are.
BufResult<Quaternion> read_quaternion(Cursor& c) {
    Quaternion q;
    q.x = TRY(read_finite_f32(c));
    q.y = TRY(read_finite_f32(c));
    q.z = TRY(read_finite_f32(c));
    q.w = TRY(read_finite_f32(c));
    return q;
}

BufResult<EntityDataValue> read_entity_data_value(Cursor& c) {
    using K = EntityDataKind;
    const std::int32_t id = TRY(calyra_buf::read_varint(c));
    // An id this client does not know says nothing of the payload's length:
    // reading it as any kind would misread the rest of the list.
    if (id < 0 || static_cast<std::uint32_t>(id) >= kEntityDataKindCount)
        return tl::unexpected(
            calyra_buf::BufReadError{calyra_buf::buf_error::UnexpectedEnumVariant{id}});
    // The cast narrows to eight bits, so it must follow the range check: an id of 256 would
    // otherwise turn into 0 and pass for Byte.
    const auto kind = static_cast<K>(id);
    switch (kind) {
        case K::Byte:
            return value(kind, TRY(calyra_buf::read_u8(c)));
        case K::Int:
            return value(kind, TRY(calyra_buf::read_varint(c)));
        case K::Long:
            return value(kind, TRY(calyra_buf::read_varlong(c)));
        case K::Float:
            return value(kind, TRY(read_f32(c)));
        case K::Boolean:
            return value(kind, TRY(calyra_buf::read_bool(c)));
        case K::Direction:
            return value(kind, TRY(read_small_enum<Direction>(c, 6)));
        case K::Pose:
            return value(kind, TRY(read_pose(c)));
        case K::SnifferState:
            return value(kind, TRY(read_sniffer_state(c)));
        case K::ArmadilloState:
            return value(kind, TRY(read_small_enum<ArmadilloState>(c, 3)));
        case K::CopperGolemState:
            return value(kind, TRY(read_copper_golem_state(c)));
        case K::WeatheringCopperState:
            return value(kind, TRY(read_weathering_copper_state(c)));
        case K::HumanoidArm:
            return value(kind, TRY(read_small_enum<HumanoidArm>(c, 2)));
        case K::BlockState:
        case K::OptionalBlockState:
        case K::Rotations:
        case K::BlockPos:
        case K::OptionalBlockPos:
        case K::OptionalLivingEntityReference:
        case K::VillagerData:
        case K::OptionalUnsignedInt:
        case K::OptionalGlobalPos:
        case K::String:
        case K::Vector3:
        case K::Quaternion:
            return detail::read_composite_value(kind, c);
        case K::FormattedText:
        case K::OptionalFormattedText:
        case K::ItemStack:
        case K::Particle:
        case K::Particles:
        case K::ResolvableProfile:
            return detail::read_nested_value(kind, c);
        // A kind added to the enum without its own case lands here and is read as a single varint,
        // so a payload of another shape needs a case above.
        default:
            // The registry-holder variants: a plain id, unchecked.
            return value(kind, TRY(calyra_buf::read_varint_u32(c)));
    }
}

// The bytes 02 01 05 FF give one item: index 2, serializer id 1 for Int, value 5. A lone FF gives
// an empty list. An index that comes twice yields two items, and on an error the items gathered so
// far are dropped.
BufResult<std::vector<EntityDataItem>> read_entity_metadata(Cursor& c) {
    std::vector<EntityDataItem> items;
    for (;;) {
        const std::uint8_t index = TRY(calyra_buf::read_u8(c));
        // The end mark stands where an index would, so no item can have index 255.
        if (index == 0xFF) return items;
        items.push_back({index, TRY(read_entity_data_value(c))});
    }
}

}  // namespace calyra_entity::data
