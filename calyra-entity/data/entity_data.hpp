#pragma once
// Entity data lists of the set-entity-data packet: numbered items, each one
// typed value, the type given by the serializer id on the wire.

#include "blocks/block_state.hpp"
#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-core/box.hpp"
#include "calyra-core/game_profile.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/shape.hpp"
#include "calyra-entity/data/pose.hpp"
#include "calyra-entity/particle/particle.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "registries/generated/villager_kinds.hpp"
#include "registries/generated/villager_professions.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace calyra_entity::data {

// The serializer ids, in wire order.
enum class EntityDataKind : std::uint8_t {
    Byte,
    Int,
    Long,
    Float,
    String,
    FormattedText,
    OptionalFormattedText,
    ItemStack,
    Boolean,
    Rotations,
    BlockPos,
    OptionalBlockPos,
    Direction,
    OptionalLivingEntityReference,
    BlockState,
    OptionalBlockState,
    Particle,
    Particles,
    VillagerData,
    OptionalUnsignedInt,
    Pose,
    CatVariant,
    CatSoundVariant,
    CowVariant,
    CowSoundVariant,
    WolfVariant,
    WolfSoundVariant,
    FrogVariant,
    PigVariant,
    PigSoundVariant,
    ChickenVariant,
    ChickenSoundVariant,
    ZombieNautilusVariant,
    OptionalGlobalPos,
    PaintingVariant,
    SnifferState,
    ArmadilloState,
    CopperGolemState,
    WeatheringCopperState,
    Vector3,
    Quaternion,
    ResolvableProfile,
    HumanoidArm,
};
inline constexpr std::uint32_t kEntityDataKindCount = 43;

std::string_view entity_data_kind_name(EntityDataKind kind);

struct Rotations {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Rotations&, const Rotations&) = default;
};
struct Vec3f32 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3f32&, const Vec3f32&) = default;
};
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};
struct VillagerData {
    registries::VillagerKind kind{};
    registries::VillagerProfession profession{};
    std::int32_t level = 0;
    friend bool operator==(const VillagerData&, const VillagerData&) = default;
};
enum class SnifferState : std::uint8_t {
    Idling,
    FeelingHappy,
    Scenting,
    Sniffing,
    Searching,
    Digging,
    Rising
};
enum class ArmadilloState : std::uint8_t { Idle, Rolling, Scared };
enum class CopperGolemState : std::uint8_t {
    Idle,
    GettingItem,
    GettingNoItem,
    DroppingItem,
    DroppingNoItem
};
enum class WeatheringCopperState : std::uint8_t { Unaffected, Exposed, Weathered, Oxidized };
enum class HumanoidArm : std::uint8_t { Left, Right };

using calyra_core::Box;
using calyra_core::Direction;

using EntityDataPayload =
    std::variant<std::uint8_t, std::int32_t, std::int64_t, float, std::string,
                 Box<calyra_chat::FormattedText>, std::optional<Box<calyra_chat::FormattedText>>,
                 calyra_inventory::ItemStack, bool, Rotations, calyra_core::BlockPos,
                 std::optional<calyra_core::BlockPos>, Direction, std::optional<calyra_buf::Uuid>,
                 blocks::BlockState, particle::Particle, std::vector<particle::Particle>,
                 VillagerData, std::optional<std::uint32_t>, Pose, std::uint32_t,
                 std::optional<Box<calyra_core::GlobalPos>>, SnifferState, ArmadilloState,
                 CopperGolemState, WeatheringCopperState, Vec3f32, Quaternion,
                 Box<calyra_core::Profile>, HumanoidArm>;

// Copying, moving and destroying the payload visit all of its alternatives,
// so they are compiled once in the library instead of in every user.
struct EntityDataValue {
    EntityDataKind kind = EntityDataKind::Byte;
    EntityDataPayload payload;

    EntityDataValue();
    EntityDataValue(EntityDataKind k, EntityDataPayload p);
    // Builds the payload in place as a T.
    template <class T>
    EntityDataValue(EntityDataKind k, std::in_place_type_t<T> type, std::type_identity_t<T>&& value)
        : kind(k), payload(type, std::move(value)) {}
    EntityDataValue(const EntityDataValue& other);
    EntityDataValue(EntityDataValue&& other) noexcept;
    EntityDataValue& operator=(const EntityDataValue& other);
    EntityDataValue& operator=(EntityDataValue&& other) noexcept;
    ~EntityDataValue();

    template <class T>
    const T* get() const {
        return std::get_if<T>(&payload);
    }
};

struct EntityDataItem {
    std::uint8_t index = 0;
    EntityDataValue value;
};

// Items up to the 0xFF end mark, in arrival order; the first error fails the
// whole list.
calyra_buf::BufResult<std::vector<EntityDataItem>> read_entity_metadata(calyra_buf::Cursor& c);
// A serializer id outside 0..42 fails with the unexpected-enum-variant error.
calyra_buf::BufResult<EntityDataValue> read_entity_data_value(calyra_buf::Cursor& c);

// Small enumerations: a number outside the range is the first value.
calyra_buf::BufResult<Pose> read_pose(calyra_buf::Cursor& c);
calyra_buf::BufResult<SnifferState> read_sniffer_state(calyra_buf::Cursor& c);
calyra_buf::BufResult<CopperGolemState> read_copper_golem_state(calyra_buf::Cursor& c);
calyra_buf::BufResult<WeatheringCopperState> read_weathering_copper_state(calyra_buf::Cursor& c);
calyra_buf::BufResult<VillagerData> read_villager_data(calyra_buf::Cursor& c);
// 0 is none; n holds n - 1.
calyra_buf::BufResult<std::optional<std::uint32_t>> read_optional_unsigned_int(
    calyra_buf::Cursor& c);
calyra_buf::BufResult<Quaternion> read_quaternion(calyra_buf::Cursor& c);

std::string_view pose_name(Pose pose);
// "Int(5)", "Pose(Standing)", "OptionalUnsignedInt(Some(3))"; nested values
// of other libraries in their own bounded descriptions.
std::string entity_data_value_debug(const EntityDataValue& value);
// "EntityDataItem { index: 2, value: Int(5) }".
std::string entity_data_item_debug(const EntityDataItem& item);

}  // namespace calyra_entity::data
