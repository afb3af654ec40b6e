#pragma once
// The local player's movement controls, as the input relay writes them.

namespace calyra_physics::client_movement {

struct ClientMovementState {
    bool forward = false;
    bool backward = false;
    bool left = false;
    bool right = false;
    bool jump = false;
    // Physics reads only this one.
    bool sneak = false;
    bool sprint = false;
    friend bool operator==(const ClientMovementState&, const ClientMovementState&) = default;
};

}  // namespace calyra_physics::client_movement
