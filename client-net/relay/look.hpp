#pragma once
// Look changes of the server, kept until the game thread has applied them.

#include "calyra-entity/components.hpp"

#include <cstdint>
#include <utility>

namespace client_net::relay {

struct Relay;

struct LookChange {
    bool yaw_relative = false;
    float yaw = 0;
    bool pitch_relative = false;
    float pitch = 0;
    std::uint32_t sequence = 0;
    bool operator==(const LookChange&) const = default;
};

// Clamped to [-90, 90]; a value that is not a number stays one.
float clamp_pitch(float pitch);
// Reduced to (-360, 360) with the sign kept, so turning in one direction for a
// long session never costs the yaw its precision. Values already in range are
// left exactly as they are.
float wrap_yaw(float yaw);

// Applies a server look change to the player's look and queues it for the
// game thread; gives the (yaw, pitch) written.
std::pair<float, float> apply_server_look(Relay& relay, calyra_entity::LookDirection& look,
                                          bool yaw_relative, float yaw, bool pitch_relative,
                                          float pitch);

}  // namespace client_net::relay
