#pragma once
// The entity pose, the class markers and values that both entity data and
// the systems name, and the finite-coordinate guard: kept apart from the
// world types so that the entity-data code compiles without them.

#include <cmath>
#include <cstdint>

namespace calyra_entity {

namespace data {
enum class Pose : std::uint8_t {
    Standing,
    FallFlying,
    Sleeping,
    Swimming,
    SpinAttack,
    Crouching,
    LongJumping,
    Dying,
    Croaking,
    UsingTongue,
    Sitting,
    Roaring,
    Sniffing,
    Emerging,
    Digging,
    Sliding,
    Shooting,
    Inhaling,
};
inline constexpr std::uint32_t kPoseCount = 18;
}  // namespace data

namespace metadata {
struct AbstractLiving {};
struct Player {};
// Boats, rafts and shulkers: the entities that others collide with.
struct AbstractBoat {};
struct Shulker {};
struct Health {
    float value = 0;
};
struct Sprinting {
    bool value = false;
};
// Elytra flight.
struct FallFlying {
    bool value = false;
};
}  // namespace metadata

// A finite coordinate stays; NaN and infinities become 0, so that outside
// values never reach a position, a rotation or a box.
inline double finite_or_zero(double v) {
    return std::isfinite(v) ? v : 0.0;
}
inline float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace calyra_entity
