/*
 * Applies a server look change to the player's stored look and passes the same change on to the
 * game thread under a new sequence number.
 */
#include "client-net/relay/look.hpp"

#include "client-net/relay/input.hpp"
#include "client-net/relay/relay.hpp"

#include <algorithm>
#include <cmath>

namespace client_net::relay {

float clamp_pitch(float pitch) {
    if (std::isnan(pitch)) return pitch;
    return std::clamp(std::fmod(std::clamp(pitch, -90.0f, 90.0f), 360.0f), -90.0f, 90.0f);
}

float wrap_yaw(float yaw) {
    if (!std::isfinite(yaw)) return yaw;
    // fmod keeps the sign of its first argument: 725 becomes 5 and -370 becomes -10.
    return std::fmod(yaw, 360.0f);
}

std::pair<float, float> apply_server_look(Relay& relay, calyra_entity::LookDirection& look,
                                          bool yaw_relative, float yaw, bool pitch_relative,
                                          float pitch) {
    const InputState input = relay.shared_input.read();
    // The base is taken before this change joins look_changes, so a relative change is not counted
    // in its own base.
    const auto [base_yaw, base_pitch] =
        sum_timed_rotations(relay.look_changes, input).value_or(std::pair{look.y_rot, look.x_rot});

    relay.look_seq += 1;
    // At the limit the oldest change is dropped, which keeps the queue bounded.
    if (relay.look_changes.size() >= kMaxLookChanges) relay.look_changes.pop_front();
    relay.look_changes.push_back(
        LookChange{yaw_relative, yaw, pitch_relative, pitch, relay.look_seq});

    const float new_yaw = wrap_yaw(yaw_relative ? base_yaw + yaw : yaw);
    const float new_pitch = clamp_pitch(pitch_relative ? base_pitch + pitch : pitch);
    look.y_rot = new_yaw;
    look.x_rot = new_pitch;

    // The event carries the raw angles and relative flags, not the clamped result.
    send_or_close(relay, net_event::LookSet{static_cast<std::uint8_t>(yaw_relative), yaw,
                                            static_cast<std::uint8_t>(pitch_relative), pitch,
                                            relay.look_seq});
    return {new_yaw, new_pitch};
}

}  // namespace client_net::relay
