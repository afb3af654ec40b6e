#pragma once
// The entity pose: an entity-data value and a component of its own.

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

}  // namespace calyra_entity
