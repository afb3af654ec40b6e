#pragma once
// What one frame draws from: the records the main thread keeps of the
// local player between its 50 ms ticks, the frame's view built from them
// (interpolated eye, view bobbing, field of view, third person), the hand's
// animation values, and the per-frame attack button with its crosshair test.

#include "client-net/net_types.hpp"
#include "client/render/entities/camera.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client::render {

// What the world pass drew in the last frame.
struct FrameDrawStats {
    std::uint64_t quads = 0;
    std::uint32_t sections = 0;
    std::uint32_t visible_sections = 0;
    std::uint32_t draw_calls = 0;
    std::uint32_t objects = 0;
    bool operator==(const FrameDrawStats&) const = default;
};

using Clock = std::chrono::steady_clock;

struct FrameView {
    Clock::time_point now{};
    FrameCamera camera;
    bool first_person = true;
    bool f5_lock = false;
};

// The first-person arm as the players renderer takes it each frame.
struct ArmRecord {
    enum Kind : std::uint8_t { wide = 0, slim = 1, none = 2 };
    Mat4 model;
    Mat4 projection;
    std::uint32_t skin_layer = 0;
    std::uint8_t model_kind = none;
    Mat4 view_rotation;
};

// One tick of the local player as the network side saw it.
struct LocalTickState {
    std::optional<Clock::time_point> instant;
    calyra_core::Vec3 position;  // feet
    std::uint64_t tick = 0;
    float eye_height = 0;  // the target for the current pose
    bool on_ground = false, hidden = false, crouching = false, sprinting = false;
    bool reset = false;  // set by the server: not interpolated from the previous state
};

// The interpolated drawing pose of a player or entity, previous and current.
struct EntityPose {
    calyra_core::Vec3 previous_position, position;
    float previous_body_yaw = 0, body_yaw = 0;
    float previous_head_yaw = 0, head_yaw = 0;
    float previous_pitch = 0, pitch = 0;
    float previous_walk_speed = 0, walk_speed = 0, walk_position = 0;
    std::int32_t swing_time = 0;
    float previous_attack = 0, attack = 0;
    std::uint32_t age = 0;
    std::uint8_t swinging = 0;
    std::uint8_t flags = 0;
};

struct SwingState {
    bool swinging = false;
    std::int32_t swing_time = 0;
    float previous_progress = 0, progress = 0;
};

struct LocalPlayerView {
    std::optional<client_net::SkinRecord> profile;
    std::optional<LocalTickState> previous, current;
    EntityPose pose;
    float eye_height_previous = 0, eye_height = 0;
    float fov_factor_previous = 1, fov_factor = 1;
    float sway_pitch_previous = 0, sway_pitch = 0;
    float sway_yaw_previous = 0, sway_yaw = 0;
    float bob_previous = 0, bob = 0;
    float walk_previous = 0, walk = 0;
    float hand_height_previous = 0, hand_height = 0;
    std::int32_t ticks_since_attack = -1;  // -1: long enough ago to count no more
    std::int32_t attack_cooldown = 0;
    bool attack_held = false;
    bool targeting_suppressed = false;
    std::optional<SwingState> swing;  // set up once the local player is drawn
};

// t = min(1, time since the current state / 50 ms): 0 when that instant
// lies ahead, 1 without a current instant.
float partial_tick(const LocalPlayerView& local, Clock::time_point now);

std::optional<calyra_core::Vec3> interpolated_tick_position(const LocalPlayerView& local,
                                                            Clock::time_point now);
std::optional<calyra_core::Vec3> interpolated_eye_position(const LocalPlayerView& local,
                                                           Clock::time_point now);

// One tick of the local player: the stored states move on and the smoothed
// values (eye height, field of view, bobbing, walk, hand sway and height,
// attack counters) take one step.
void advance_local_tick(LocalPlayerView& local, LocalTickState state, float look_yaw,
                        float look_pitch);
// After a tick with the attack button held: a swing starts when the
// crosshair is on a block and nothing holds it back.
void continue_held_attack(LocalPlayerView& local, const SectionStore& world, float look_yaw,
                          float look_pitch, Clock::time_point now);

struct HandAnimation {
    std::uint64_t tick = 0;
    float walk_bob_phase = 0, bob = 0, partial_tick = 0;
    float sway_pitch = 0, sway_yaw = 0;
    float swing_progress = 0;
};
HandAnimation hand_animation_state(const LocalPlayerView& local, Clock::time_point now,
                                   float look_yaw, float look_pitch, bool with_bobbing);

// The camera that follows another entity when the server says so, with the
// last pose it was found at.
struct CameraEntity {
    bool active = false;
    std::int32_t id = 0;
    float eye_height = 0;
    bool cached = false;
    calyra_core::Vec3 cached_position;
    float cached_yaw = 0, cached_pitch = 0;
};

enum class CameraMode : std::uint8_t { first_person = 0, behind = 1, in_front = 2 };

struct FrameViewInputs {
    const LocalPlayerView* local = nullptr;
    const SectionStore* world = nullptr;  // the third-person camera's walls; none: no walls
    float look_yaw = 0, look_pitch = 0;
    std::uint32_t width = 1, height = 1;
    float base_fov = 70, fov_effects = 1;
    bool view_bobbing = true;
    CameraMode mode = CameraMode::first_person;
    float third_person_distance = 4;
    calyra_core::Vec3 fallback_position;  // where the camera stands before there is an eye
    bool lock_marker = false;             // an entity of the world shows the third-person lock item
};
FrameView build_frame_view(const FrameViewInputs& in, CameraEntity& camera_entity,
                           Clock::time_point now);

// The attack button as the frame sees it; a press aims a 4.5-block ray.
void update_attack_button(LocalPlayerView& local, const SectionStore& world, float look_yaw,
                          float look_pitch, bool pressed, Clock::time_point now);
bool crosshair_hits_block(const LocalPlayerView& local, const SectionStore& world, float look_yaw,
                          float look_pitch, Clock::time_point now);

// The items in the hands, kept as copies; unchanged items keep the stored ones.
struct HandState {
    std::optional<client_net::ItemView> main_hand, off_hand;
};
// True when the stored items changed.
bool set_held_items(HandState& hands, const std::optional<client_net::ItemView>& main_hand,
                    const std::optional<client_net::ItemView>& off_hand);

// Typed and pasted text without the C0 and C1 control characters.
std::string strip_control_chars(std::string_view text);

}  // namespace client::render
