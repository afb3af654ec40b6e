/*
 * Animates the first-person item. Each tick step moves a height towards its target and changes the
 * shown item once the old one is low enough. For a frame, equip_offset blends the last two heights
 * into a lowering amount, and viewmodel_pose_matrix builds the hand transform from a pose.
 */
#include "client/items/viewmodel_animation.hpp"

#include <algorithm>
#include <cmath>

namespace client::items {

namespace {

constexpr float degrees = 0.017453292f;
constexpr float pi = 3.14159265358979f;

}  // namespace

bool same_item(const client_net::ItemView& a, const client_net::ItemView& b) {
    // The presence test comes first, so both values exist when their maximums are compared. Wear
    // alone, say 99 instead of 100 of 250, leaves the items alike.
    const bool damage_alike = a.damage.has_value() == b.damage.has_value() &&
                              (!a.damage || a.damage->max_damage == b.damage->max_damage);
    return a.item == b.item && a.count == b.count && a.name == b.name && a.model == b.model &&
           a.custom_model_data == b.custom_model_data && a.glint == b.glint && damage_alike;
}

bool identical_items(const client_net::ItemView& a, const client_net::ItemView& b) {
    return same_item(a, b) && a.damage == b.damage;
}

void step_viewmodel_animation(ViewModelAnimation& state, std::uint64_t tick,
                              const client_net::ItemView& current, float raise_level,
                              bool hand_animation_on_swap) {
    std::uint64_t steps = 1;
    // The subtraction is unsigned, so a clock that went back wraps to a huge gap and also starts
    // over. A gap of 10 replays ten steps.
    if (state.last_tick && tick - *state.last_tick < 11) {
        steps = tick - *state.last_tick;
        state.last_tick = tick;
        if (steps == 0) return;
    } else {
        state.shown.reset();
        state.height = 0;
        state.last_tick = tick;
    }
    // std::clamp lets NaN through, and a NaN would then stay in the height, so it counts as 0.
    const float level = std::isnan(raise_level) ? 0.0f : std::clamp(raise_level, 0.0f, 1.0f);
    const float target_height = level * level * level;
    for (std::uint64_t i = 0; i < steps; ++i) {
        state.previous_height = state.height;
        const bool identical = state.shown && identical_items(*state.shown, current);
        const bool keep =
            (state.shown && same_item(*state.shown, current)) || !hand_animation_on_swap;
        // A change in damage alone, or any change with the swap animation off, shows at once
        // without lowering.
        if (keep && !identical) state.shown = current;
        const float target = keep || identical ? target_height : 0.0f;
        // A swap from height 1 goes 0.6, 0.2, 0, changes the item there, then rises 0.4, 0.8, 1.
        state.height += std::clamp(target - state.height, -0.4f, 0.4f);
        if (!keep && !identical && state.height < 0.1f) state.shown = current;
    }
}

render::Mat4 viewmodel_pose_matrix(const ViewModelPose& pose) {
    using render::Mat4;
    const float k = pose.left_hand ? -1.0f : 1.0f;
    const float swing = pose.swing;
    const float r = std::sqrt(std::max(swing, 0.0f));
    const float sr = std::sin(pi * r);
    // At swing 0 the sines vanish and the 45 degree turns cancel, leaving only the translation.
    Mat4 m = Mat4::translation(0.56f * k, -0.52f - 0.6f * pose.equip, -0.72f) *
             Mat4::translation(-0.4f * k * sr, 0.2f * std::sin(2 * pi * r),
                               -0.2f * std::sin(pi * swing)) *
             Mat4::rotation_y(k * (45.0f - 20.0f * std::sin(pi * swing * swing)) * degrees) *
             Mat4::rotation_z(-20.0f * k * sr * degrees) * Mat4::rotation_x(-80.0f * sr * degrees) *
             Mat4::rotation_y(-45.0f * k * degrees);
    if (swing < 0.001f && pose.crossbow && pose.crossbow_loaded)
        m = m * Mat4::translation(-0.641864f * k, 0, 0) * Mat4::rotation_y(10.0f * k * degrees);
    return m;
}

float equip_offset(const ViewModelAnimation& state, float swap_animation_scale,
                   float partial_tick) {
    const float a = std::isnan(partial_tick) ? 0.0f : std::clamp(partial_tick, 0.0f, 1.0f);
    // Heights 0.2 then 0.6 at fraction 0.5 give 0.4, so the offset is 0.6 times the scale.
    return swap_animation_scale *
           (1.0f - (state.previous_height + a * (state.height - state.previous_height)));
}

}  // namespace client::items
