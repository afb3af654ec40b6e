/*
 * Works out the starting state of a new entity and the geometry that movement needs. Positions
 * become block and chunk coordinates by flooring, and a position with dimensions becomes a box.
 * Angles in degrees become sines and cosines through one shared table, used both for the look
 * vector and for turning input into velocity. No state is kept here: results go back to the
 * caller, into the physics passed in, or onto the entity's command queue.
 */
#include "calyra-entity/components.hpp"

#include "calyra-core/sine_table.hpp"
#include "platform/base/numeric.hpp"
#include "platform/ecs/commands.hpp"

#include <cmath>

namespace calyra_entity {

namespace {

constexpr float kDegToRad = 0.017453292f;
// One full turn is 65536 table steps, so this is 65536 / (2 x pi), and 90 degrees comes to about
// 16384.
constexpr float kRadToIndex = 10430.378f;

float table_sin_at(float scaled) {
    return calyra_core::sine_table()[sine_table_index(scaled)];
}
float table_cos_at(float scaled) {
    // Cosine is sine a quarter turn ahead, and 16384 is a quarter of 65536. The shift is added
    // before the index is truncated.
    return calyra_core::sine_table()[sine_table_index(scaled + 16384.0f)];
}
// Degrees to a table position, each product rounded to single precision.
float scaled_angle(float degrees) {
    const float radians = degrees * kDegToRad;
    // Folding the two factors into one constant would round differently and could pick a
    // neighbouring table entry.
    return radians * kRadToIndex;
}

}  // namespace

// Flooring matters below zero: -0.5 lies in block -1, while a plain cast would give 0.
std::int32_t block_coordinate(double v) {
    return platform::saturating_floor<std::int32_t>(v);
}

calyra_core::BlockPos block_pos_of(const Vec3& v) {
    return {block_coordinate(v.x), block_coordinate(v.y), block_coordinate(v.z)};
}

ChunkPos chunk_of_position(const Vec3& v) {
    // The shift rounds down for negative blocks too: -17 >> 4 is -2, where -17 / 16 would give -1.
    return {block_coordinate(v.x) >> 4, block_coordinate(v.z) >> 4};
}

Aabb bounding_box_at(const Vec3& p, const EntityDimensions& d) {
    // The position is the middle of the base, so the width spreads half to each side while the
    // height only goes up from y.
    const double half = static_cast<double>(d.width * 0.5f);
    const double h = static_cast<double>(d.height);
    return {p.x - half, p.y, p.z - half, p.x + half, p.y + h, p.z + half};
}

std::tuple<EntityKindComponent, EntityUuid, WorldName, Position, LastSentPosition, EntityChunkPos,
           Physics, LookDirection, EntityDimensions, Attributes, Jumping, Crouching, FluidOnEyes,
           OnClimbable, ActiveEffects>
EntityBundle::into_components() && {
    // Each member is moved out, so the bundle is spent after the call. The order must follow the
    // tuple in the return type.
    return std::make_tuple(std::move(kind), std::move(uuid), std::move(world_name),
                           std::move(position), std::move(last_sent_position), std::move(chunk_pos),
                           std::move(physics), std::move(look_direction), std::move(dimensions),
                           std::move(attributes), std::move(jumping), std::move(crouching),
                           std::move(fluid_on_eyes), std::move(on_climbable),
                           std::move(active_effects));
}

EntityBundle new_entity_physics(calyra_buf::Uuid uuid, Vec3 position, registries::EntityKind kind,
                                WorldName world_name) {
    // This comes first because the box, the chunk and the stored positions all derive from it.
    // Only the bad coordinate changes: (NaN, 64, 3) becomes (0, 64, 3).
    position = {finite_or_zero(position.x), finite_or_zero(position.y), finite_or_zero(position.z)};
    EntityBundle b;
    b.dimensions = entity_dimensions_for_kind(kind);
    b.physics.bounding_box = bounding_box_at(position, b.dimensions);
    // These copies start equal to the position, so a difference taken against them begins at zero.
    b.physics.delta_base = position;
    b.physics.old_position = position;
    b.chunk_pos = EntityChunkPos{chunk_of_position(position)};
    b.position = Position{position};
    b.last_sent_position = LastSentPosition{position};
    b.attributes = default_attributes();
    b.kind = EntityKindComponent{kind};
    b.uuid = EntityUuid{uuid};
    b.world_name = std::move(world_name);
    return b;
}

platform::ecs::EntityCommands& insert_kind_markers(platform::ecs::EntityCommands& entity,
                                                   registries::EntityKind kind) {
    using K = registries::EntityKind;
    // Boat kinds are listed one by one. A new one left out of the list falls to the default and
    // gets no marker.
    switch (kind) {
        case K::AcaciaBoat:
        case K::AcaciaChestBoat:
        case K::BambooChestRaft:
        case K::BambooRaft:
        case K::BirchBoat:
        case K::BirchChestBoat:
        case K::CherryBoat:
        case K::CherryChestBoat:
        case K::DarkOakBoat:
        case K::DarkOakChestBoat:
        case K::JungleBoat:
        case K::JungleChestBoat:
        case K::MangroveBoat:
        case K::MangroveChestBoat:
        case K::OakBoat:
        case K::OakChestBoat:
        case K::PaleOakBoat:
        case K::PaleOakChestBoat:
        case K::SpruceBoat:
        case K::SpruceChestBoat:
            return entity.insert(metadata::AbstractBoat{});
        case K::Shulker:
            return entity.insert(metadata::Shulker{});
        default:
            return entity;
    }
}

// The mask wraps whole turns and negatives: 81920 gives 16384, and -1.5 truncates to -1 and gives
// 65535. Saturating first keeps a huge angle from being an undefined conversion.
std::uint16_t sine_table_index(float scaled) {
    const auto i = platform::saturating_cast<std::int32_t>(scaled);
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(i) & 0xFFFFu);
}

Vec3 look_direction_vector(float y_rot, float x_rot) {
    // The yaw is negated so that 0 looks along +z and 90 along -x. A pitch of 90 gives y near -1.
    const float a = (y_rot * -kDegToRad) * kRadToIndex;
    const float b = scaled_angle(x_rot);
    const float cos_y = table_cos_at(a);
    const float sin_y = table_sin_at(a);
    const float cos_x = table_cos_at(b);
    const float sin_x = table_sin_at(b);
    return {static_cast<double>(sin_y * cos_x), static_cast<double>(-sin_x),
            static_cast<double>(cos_y * cos_x)};
}

void move_input_to_velocity(Physics& physics, float y_rot, float /*x_rot*/, float speed,
                            Vec3 input) {
    const double l2 = input.z * input.z + (input.y * input.y + input.x * input.x);
    if (l2 < 1.0e-7) return;
    // Only long input is shortened, so a diagonal (1, 0, 1) becomes about (0.707, 0, 0.707) and is
    // no faster than a straight one, while (0, 0, 0.5) keeps its half strength.
    if (l2 > 1.0) {
        const double l = std::sqrt(l2);
        input = l < 1.0e-5 ? Vec3{} : Vec3{input.x / l, input.y / l, input.z / l};
    }
    input = input * static_cast<double>(speed);
    const float scaled = scaled_angle(y_rot);
    const double s = static_cast<double>(table_sin_at(scaled));
    const double c = static_cast<double>(table_cos_at(scaled));
    // Turns the input about the vertical axis: at yaw 90, s is near 1 and c near 0, so forward
    // input (0, 0, 1) pushes along -x, matching the look vector.
    physics.velocity.x += input.x * c - input.z * s;
    physics.velocity.y += input.y;
    physics.velocity.z += input.z * c + input.x * s;
}

}  // namespace calyra_entity
