#pragma once
// The held item in first person: the equip animation that lowers the old
// item and raises the new one, stepped once per game tick, and the hand
// transform built each frame from the swing and equip progress.

#include "client-net/net_types.hpp"
#include "client/render/math.hpp"

#include <cstdint>
#include <optional>

namespace client::items {

struct ViewModelAnimation {
    std::optional<std::uint64_t> last_tick;
    std::optional<client_net::ItemView> shown;
    float height = 0;           // 0 lowered, 1 raised
    float previous_height = 0;  // before the last step, for the frame's interpolation
};

// Steps until `tick`; a gap of 11 ticks or more (or a clock that went back)
// starts over from a lowered, empty hand. The raise level is clamped to
// 0..1 and cubed.
void step_viewmodel_animation(ViewModelAnimation& state, std::uint64_t tick,
                              const client_net::ItemView& current, float raise_level,
                              bool hand_animation_on_swap);

// Every field equal, and every field but the damage value equal.
bool identical_items(const client_net::ItemView& a, const client_net::ItemView& b);
bool same_item(const client_net::ItemView& a, const client_net::ItemView& b);

struct ViewModelPose {
    float swing = 0;  // attack swing progress, 0 at rest
    float equip = 0;  // how far the item is lowered, 0 raised
    bool left_hand = false;
    bool crossbow = false, crossbow_loaded = false;  // both for the crossbow's hold
};

render::Mat4 viewmodel_pose_matrix(const ViewModelPose& pose);

// s · (1 − (p + a · (h − p))) with the frame's fraction a clamped to 0..1.
float equip_offset(const ViewModelAnimation& state, float swap_animation_scale, float partial_tick);

}  // namespace client::items
