#pragma once
// The components every entity receives on spawn, the markers and values that
// entity data and the systems add, and the geometry the movement code uses on
// them.

#include "blocks/fluid.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-core/position.hpp"
#include "calyra-entity/attributes.hpp"
#include "calyra-entity/base_components.hpp"
#include "calyra-entity/dimensions.hpp"
#include "calyra-entity/effects.hpp"
#include "calyra-entity/physics.hpp"
#include "calyra-world/world.hpp"
#include "platform/ecs/entity.hpp"
#include "registries/generated/entity_kinds.hpp"

#include <cstdint>
#include <tuple>
#include <unordered_set>

namespace platform::ecs {
class EntityCommands;
}  // namespace platform::ecs

namespace calyra_entity {

using calyra_core::MinecraftEntityId;
using calyra_world::ChunkPos;
using calyra_world::WorldName;

struct EntityKindComponent {
    registries::EntityKind kind{};
    friend bool operator==(const EntityKindComponent&, const EntityKindComponent&) = default;
};
struct EntityUuid {
    calyra_buf::Uuid uuid;
    friend bool operator==(const EntityUuid&, const EntityUuid&) = default;
};
// The feet, in blocks.
struct Position : Vec3 {};
// What was last sent to the server for this entity.
struct LastSentPosition : Vec3 {};
// The column under which the entity is filed in its world.
struct EntityChunkPos : ChunkPos {};
struct LookDirection {
    // Yaw in degrees.
    float y_rot = 0;
    // Pitch in degrees, looking down positive.
    float x_rot = 0;
    friend bool operator==(const LookDirection&, const LookDirection&) = default;
};
struct Jumping {
    bool value = false;
};
struct Crouching {
    bool value = false;
};
struct FluidOnEyes {
    blocks::FluidKind kind = blocks::FluidKind::Empty;
};
struct OnClimbable {
    bool value = false;
};
// The client's own player.
struct LocalEntity {};
// The client has loaded into the world; the movement systems wait for it.
struct HasClientLoaded {};
// The local player's abilities as the server last stated them.
struct PlayerAbilities {
    bool invulnerable = false;
    bool flying = false;
    bool can_fly = false;
    bool instant_break = false;
    float flying_speed = 0.05f;
    float walking_speed = 0.1f;
    friend bool operator==(const PlayerAbilities&, const PlayerAbilities&) = default;
};
// Present while the column that holds the position is present in its world.
struct InLoadedChunk {};

struct EntityBundle {
    EntityKindComponent kind;
    EntityUuid uuid;
    WorldName world_name;
    Position position;
    LastSentPosition last_sent_position;
    EntityChunkPos chunk_pos;
    Physics physics;
    LookDirection look_direction;
    EntityDimensions dimensions;
    Attributes attributes;
    Jumping jumping;
    Crouching crouching;
    FluidOnEyes fluid_on_eyes;
    OnClimbable on_climbable;
    ActiveEffects active_effects;

    // Out of line (components.cpp): building the tuple of fifteen components
    // is much code for every file that only names the bundle.
    std::tuple<EntityKindComponent, EntityUuid, WorldName, Position, LastSentPosition,
               EntityChunkPos, Physics, LookDirection, EntityDimensions, Attributes, Jumping,
               Crouching, FluidOnEyes, OnClimbable, ActiveEffects>
    into_components() &&;
};

namespace plugin {
namespace components {
// Health reached zero.
struct Dead {};
}  // namespace components
// The client entities (each client's own player) that have this entity loaded.
struct LoadedBy {
    std::unordered_set<platform::ecs::Entity> clients;
};
}  // namespace plugin

// Block and chunk coordinates of a position: floored, saturated to i32 (NaN
// gives 0), and for chunks shifted right by 4.
std::int32_t block_coordinate(double v);
calyra_core::BlockPos block_pos_of(const Vec3& v);
ChunkPos chunk_of_position(const Vec3& v);

// The box of dimensions standing at a position.
Aabb bounding_box_at(const Vec3& position, const EntityDimensions& dimensions);

// The components of a new entity. Non-finite coordinates are taken as 0.
EntityBundle new_entity_physics(calyra_buf::Uuid uuid, Vec3 position, registries::EntityKind kind,
                                WorldName world_name);

// Queues the class markers that the kind's entities are selected by beyond
// the bundle: `AbstractBoat` on boats and rafts, `Shulker` on shulkers.
platform::ecs::EntityCommands& insert_kind_markers(platform::ecs::EntityCommands& entity,
                                                   registries::EntityKind kind);

// The low 16 bits of the scaled angle truncated with saturation.
std::uint16_t sine_table_index(float scaled);
// The unit vector of the look angles, in degrees.
Vec3 look_direction_vector(float y_rot, float x_rot);
// Adds the input turned by the yaw and scaled by the speed to the velocity;
// an input of squared length below 1e-7 adds nothing, one longer than 1 is
// normalised. The pitch is not used.
void move_input_to_velocity(Physics& physics, float y_rot, float x_rot, float speed, Vec3 input);

}  // namespace calyra_entity
