/*
 * Turns the local player's tick records into what a single frame needs. advance_local_tick shifts
 * the stored states and moves each smoothed value one step, keeping the value before it. Per
 * frame, partial_tick says how far to blend between the two, and the eye position, hand animation
 * and camera are built from that. The attack functions share the same view: a press, its cooldown
 * and the swing are set per frame, while the cooldown counts down per tick. Blending needs both a
 * previous and a current state, so before the first tick there is no eye and callers fall back.
 */
#include "client/render/entities/frame_view.hpp"

#include "client/render/blocks/world_queries.hpp"
#include "client/render/entities/player_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace client::render {

using calyra_core::Vec3;

namespace {

constexpr double tick_seconds = 0.05;
constexpr double attack_reach = 4.5;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Yaw 0 looks along +z and yaw 90 along -x; positive pitch looks down, so pitch 90 gives (0, -1,
// 0) up to rounding. The result has length 1, which lets callers scale it by a reach in blocks.
Vec3 look_direction(float yaw, float pitch) {
    const double a = double{yaw} * std::numbers::pi / 180,
                 b = double{pitch} * std::numbers::pi / 180;
    return {-std::sin(a) * std::cos(b), -std::sin(b), std::cos(a) * std::cos(b)};
}

// A running swing may be restarted once its time passes 2. Starting one sets the time to -1, so
// further starts are refused until then.
bool can_start_swing(const SwingState& s) {
    return !s.swinging || s.swing_time > 2;
}

// Whether the 4.5-block ray from the eye meets a block the player can aim at.
std::optional<bool> aimed_at_block(const LocalPlayerView& local, const SectionStore& world,
                                   float yaw, float pitch, Clock::time_point now) {
    const auto eye = interpolated_eye_position(local, now);
    // No eye is kept apart from a miss: update_attack_button ignores a press it cannot aim, while
    // crosshair_hits_block counts it as no block.
    if (!eye) return std::nullopt;
    const Vec3 d = look_direction(yaw, pitch);
    const Vec3 end{eye->x + d.x * attack_reach, eye->y + d.y * attack_reach,
                   eye->z + d.z * attack_reach};
    return raycast_target_block(world, *eye, end).has_value();
}

}  // namespace

float partial_tick(const LocalPlayerView& local, Clock::time_point now) {
    if (!local.current || !local.current->instant) return 1.0f;
    const auto elapsed = now - *local.current->instant;
    if (elapsed <= Clock::duration::zero()) return 0.0f;
    const double t = std::chrono::duration<double>(elapsed).count() / tick_seconds;
    // Capped at 1, so when the next tick is late the view rests at the current state instead of
    // running past it.
    return static_cast<float>(std::min(t, 1.0));
}

std::optional<Vec3> interpolated_tick_position(const LocalPlayerView& local,
                                               Clock::time_point now) {
    if (!local.previous || !local.current) return std::nullopt;
    const double t = partial_tick(local, now);
    const Vec3& a = local.previous->position;
    const Vec3& b = local.current->position;
    return Vec3{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

std::optional<Vec3> interpolated_eye_position(const LocalPlayerView& local, Clock::time_point now) {
    auto feet = interpolated_tick_position(local, now);
    if (!feet) return std::nullopt;
    // Feet and eye height are blended by the same fraction, so a change of pose moves the eye
    // smoothly between ticks.
    feet->y += double{lerp(local.eye_height_previous, local.eye_height, partial_tick(local, now))};
    return feet;
}

void advance_local_tick(LocalPlayerView& v, LocalTickState s, float look_yaw, float look_pitch) {
    // The first state and a reset have nothing valid to blend from. Both stored states and the
    // smoothed eye height and sway then take the new values at once, so no frame slides across the
    // gap.
    const bool jump = !v.current || s.reset;
    s.reset = false;
    double moved = 0;
    if (jump) {
        v.previous = s;
        v.current = s;
        v.eye_height_previous = v.eye_height = s.eye_height;
        v.sway_pitch_previous = v.sway_pitch = look_pitch;
        v.sway_yaw_previous = v.sway_yaw = look_yaw;
    } else {
        // Measured before the current state is overwritten below, and only horizontally: rising or
        // falling adds nothing to walk or bob.
        moved =
            std::hypot(s.position.x - v.current->position.x, s.position.z - v.current->position.z);
        v.previous = v.current;
        v.current = s;
        v.eye_height_previous = v.eye_height;
        // Half of what remains is covered each tick: from 1.6 towards 1.2 the height goes 1.4,
        // 1.3, 1.25. The sway angles follow the look in the same way, and their lag is what moves
        // the hand.
        v.eye_height += (s.eye_height - v.eye_height) * 0.5f;
        v.sway_pitch_previous = v.sway_pitch;
        v.sway_pitch += (look_pitch - v.sway_pitch) * 0.5f;
        v.sway_yaw_previous = v.sway_yaw;
        v.sway_yaw += (look_yaw - v.sway_yaw) * 0.5f;
    }
    v.fov_factor_previous = v.fov_factor;
    // Sprinting from rest gives 1.075, then 1.1125, nearing 1.15. This also runs on a reset, so
    // the field of view eases on rather than snapping.
    v.fov_factor += ((s.sprinting ? 1.15f : 1.0f) - v.fov_factor) * 0.5f;
    v.fov_factor = std::clamp(v.fov_factor, 0.1f, 1.5f);

    const float distance = static_cast<float>(moved);
    v.bob_previous = v.bob;
    // The cap is reached at about 0.18 blocks a tick. In the air the target is 0, and bob fades by
    // 40 % a tick.
    const float bob_target = s.on_ground ? std::min(0.546f * distance, 0.1f) : 0.0f;
    v.bob += (bob_target - v.bob) * 0.4f;
    v.walk_previous = v.walk;
    v.walk += distance * 0.6f;

    if (v.attack_cooldown > 0) --v.attack_cooldown;
    // The counter leaves for -1 at its largest value, since one more increment would overflow.
    // Negative means the hand is fully raised.
    if (v.ticks_since_attack >= 0)
        v.ticks_since_attack = v.ticks_since_attack == std::numeric_limits<std::int32_t>::max()
                                   ? -1
                                   : v.ticks_since_attack + 1;
    v.hand_height_previous = v.hand_height;
    // After an attack sets the counter to 0, the next ticks give targets 0.064, 0.216, 0.512 and
    // 1. With at most 0.4 of change a tick, a hand at 1 goes to 0.6, 0.216, 0.512, 0.912 and back
    // to 1.
    const float raised = v.ticks_since_attack < 0
                             ? 1.0f
                             : std::min(static_cast<float>(v.ticks_since_attack + 1) / 5.0f, 1.0f);
    v.hand_height += std::clamp(raised * raised * raised - v.hand_height, -0.4f, 0.4f);
    interpolate_entity_pose(v.pose, s.position, look_yaw, look_pitch, s.crouching ? 1 : 0, jump);
}

void continue_held_attack(LocalPlayerView& v, const SectionStore& world, float yaw, float pitch,
                          Clock::time_point now) {
    if (!v.attack_held) return;
    const bool on_block = crosshair_hits_block(v, world, yaw, pitch, now);
    if (v.attack_held && v.attack_cooldown == 0 && on_block && !v.targeting_suppressed && v.swing &&
        can_start_swing(*v.swing)) {
        v.swing->swing_time = -1;
        v.swing->swinging = true;
    }
}

HandAnimation hand_animation_state(const LocalPlayerView& v, Clock::time_point now, float look_yaw,
                                   float look_pitch, bool with_bobbing) {
    HandAnimation out;
    const float t = partial_tick(v, now);
    out.partial_tick = t;
    if (with_bobbing) {
        // The phase runs on from the current walk value by the last step, unlike bob, which lies
        // between its two values: walk 2.0 then 2.1 gives -2.15 at half a tick. build_frame_view
        // uses the same phase, so hand and camera bob together.
        out.walk_bob_phase = -(v.walk + (v.walk - v.walk_previous) * t);
        out.bob = lerp(v.bob_previous, v.bob, t);
    }
    if (v.swing) {
        float d = v.swing->progress - v.swing->previous_progress;
        // Progress falling back means the swing wrapped round. From 0.9 to 0 the difference
        // becomes 0.1, so half a tick shows 0.95 instead of running backwards.
        if (d < 0) d += 1;
        out.swing_progress = v.swing->previous_progress + d * t;
    }
    out.sway_pitch = (look_pitch - lerp(v.sway_pitch_previous, v.sway_pitch, t)) * 0.1f;
    out.sway_yaw = (look_yaw - lerp(v.sway_yaw_previous, v.sway_yaw, t)) * 0.1f;
    out.tick = v.current && v.current->instant ? v.current->tick : 0;
    return out;
}

FrameView build_frame_view(const FrameViewInputs& in, CameraEntity& entity, Clock::time_point now) {
    const LocalPlayerView& local = *in.local;
    FrameView view;
    view.now = now;
    view.camera.aspect =
        static_cast<float>(in.width) / static_cast<float>(in.height == 0 ? 1 : in.height);

    std::optional<Vec3> eye;
    float yaw = in.look_yaw, pitch = in.look_pitch;
    if (entity.active) {
        // The followed entity is not kept on this side yet; its last pose
        // stands in while one is cached.
        if (entity.cached) {
            eye = entity.cached_position;
            yaw = entity.cached_yaw;
            pitch = entity.cached_pitch;
        }
    } else {
        eye = interpolated_eye_position(local, now);
    }
    // Reached before the local player has two states, or when a followed entity has no cached
    // pose. The camera then uses the plain field of view without bobbing, and first_person is
    // false.
    if (!eye) {
        view.camera.position = in.fallback_position;
        view.camera.yaw = in.look_yaw;
        view.camera.pitch = in.look_pitch;
        view.camera.fov = in.base_fov;
        view.first_person = false;
        return view;
    }

    view.camera.position = *eye;
    view.camera.yaw = yaw;
    view.camera.pitch = pitch;
    // Without a world the camera stays at the eye, though first_person below still follows the
    // mode.
    if (in.mode != CameraMode::first_person && in.world != nullptr) {
        const ThirdPersonCamera pulled = third_person_camera(
            *eye, yaw, pitch, in.mode == CameraMode::in_front, in.third_person_distance, *in.world);
        view.camera.position = pulled.position;
        view.camera.yaw = pulled.yaw;
        view.camera.pitch = pulled.pitch;
    }

    const float t = partial_tick(local, now);
    // fov_effects scales only the departure from 1: a factor of 1.15 at 0.5 gives 1.075, so 70
    // degrees become 75.25. At 0 the field of view stays fixed.
    const float factor =
        entity.active
            ? 1.0f
            : (lerp(local.fov_factor_previous, local.fov_factor, t) - 1) * in.fov_effects + 1;
    view.camera.fov = in.base_fov * factor;

    if (in.view_bobbing && !entity.active) {
        const float p =
            -(local.walk + (local.walk - local.walk_previous) * t) * std::numbers::pi_v<float>;
        const float b = lerp(local.bob_previous, local.bob, t);
        const float degree = std::numbers::pi_v<float> / 180;
        // The sideways shift and roll follow the sine, while the dip and nod use absolute cosines
        // and so come twice per cycle. At a bob of 0.1 that is at most 0.05 sideways, 0.1 down,
        // 0.3 degrees of roll and 0.5 of pitch.
        view.camera.adjust =
            Mat4::translation(std::sin(p) * b * 0.5f, -std::abs(std::cos(p) * b), 0) *
            Mat4::rotation_z(std::sin(p) * b * 3 * degree) *
            Mat4::rotation_x(std::abs(std::cos(p - 0.2f) * b) * 5 * degree);
    }
    view.first_person = in.mode == CameraMode::first_person;
    if (!view.first_person && in.lock_marker) {
        const Vec3 k = view.camera.position - *eye;
        const double distance = std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z);
        const double sin_pitch = std::sin(double{pitch} * std::numbers::pi / 180);
        // The pulled-back camera must be farther from the eye the steeper the look: more than 0.12
        // blocks when level, 0.54 straight up or down. A wall that pushes it closer clears the
        // flag.
        view.f5_lock = distance > 0.12 + 0.42 * std::abs(sin_pitch);
    }
    return view;
}

void update_attack_button(LocalPlayerView& v, const SectionStore& world, float yaw, float pitch,
                          bool pressed, Clock::time_point now) {
    if (!pressed) {
        if (v.attack_held) {
            v.attack_held = false;
            // Releasing ends the wait, so a fresh click is not held back by the cooldown of an
            // earlier miss.
            v.attack_cooldown = 0;
        }
        return;
    }
    if (v.attack_held) return;
    const auto hit = aimed_at_block(v, world, yaw, pitch, now);
    // The press is not marked as held here, so the next frame with the button down tries again.
    if (!hit) return;
    v.attack_held = true;
    if (v.targeting_suppressed) {
        if (!*hit) v.attack_cooldown = 10;
        return;
    }
    if (v.swing && can_start_swing(*v.swing)) {
        v.swing->swing_time = -1;
        v.swing->swinging = true;
    }
    // A miss lowers the hand and makes continue_held_attack wait 10 ticks, half a second. A hit on
    // a block sets neither, so holding the button can go on swinging.
    if (!*hit) {
        v.ticks_since_attack = 0;
        v.attack_cooldown = 10;
    }
}

bool crosshair_hits_block(const LocalPlayerView& v, const SectionStore& world, float yaw,
                          float pitch, Clock::time_point now) {
    return aimed_at_block(v, world, yaw, pitch, now).value_or(false);
}

bool set_held_items(HandState& hands, const std::optional<client_net::ItemView>& main_hand,
                    const std::optional<client_net::ItemView>& off_hand) {
    if (hands.main_hand == main_hand && hands.off_hand == off_hand) return false;
    hands.main_hand = main_hand;
    hands.off_hand = off_hand;
    return true;
}

std::string strip_control_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        bool whole = length != 0 && i + length <= text.size();
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. C3 A9
        // gives 3, then 3 << 6 | 0x29 = 233.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            whole = (c & 0xC0) == 0x80;
            code = code << 6 | (c & 0x3F);
        }
        if (!whole) {
            // Only one byte is skipped, so a whole character right after a broken one is still
            // kept.
            ++i;  // a byte that begins no character is dropped
            continue;
        }
        if (code >= 32 && (code < 127 || code > 159)) out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace client::render
