// The equip animation's height sequences and the hand transform.

#include "client/items/viewmodel_animation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace client::items {
namespace {

using client_net::ItemView;

ItemView item(std::string id, std::int32_t damage = -1) {
    ItemView v;
    v.item = std::move(id);
    if (damage >= 0) v.damage = client_net::ItemDamage{damage, 100};
    return v;
}

// Heights after each step, one tick apart, from tick 100.
std::vector<float> heights(ViewModelAnimation& state, const std::vector<ItemView>& items,
                           bool swap = true, float level = 1, std::uint64_t first = 100) {
    std::vector<float> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        step_viewmodel_animation(state, first + i, items[i], level, swap);
        out.push_back(state.height);
    }
    return out;
}

void expect_heights(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST(ViewModelAnimation, EquipHeightSequences) {
    const ItemView rifle = item("weapons:rifle"), pistol = item("weapons:pistol");
    {
        ViewModelAnimation s;
        expect_heights(heights(s, {rifle, rifle, rifle, rifle, rifle}), {0, 0.4f, 0.8f, 1, 1});
        EXPECT_EQ(s.shown, rifle);
        // Switching lowers, swaps below 0.1 and raises again.
        std::vector<float> got;
        for (std::uint64_t i = 0; i < 6; ++i) {
            step_viewmodel_animation(s, 105 + i, pistol, 1, true);
            got.push_back(s.height);
            if (i == 1) {
                EXPECT_EQ(s.shown, rifle);
            }
            if (i == 2) {
                EXPECT_EQ(s.shown, pistol);
            }
        }
        expect_heights(got, {0.6f, 0.2f, 0, 0.4f, 0.8f, 1});
    }
    {
        // Without the swap animation the item shows at once and rises.
        ViewModelAnimation s;
        expect_heights(heights(s, {rifle, pistol, pistol}, false), {0.4f, 0.8f, 1});
        EXPECT_EQ(s.shown, pistol);
    }
    {
        // The raise level is cubed.
        ViewModelAnimation s;
        expect_heights(heights(s, {rifle, rifle, rifle}, false, 0.5f), {0.125f, 0.125f, 0.125f});
    }
}

TEST(ViewModelAnimation, DamageSameTickGapsAndNaN) {
    ViewModelAnimation s;
    heights(s, {item("gun", 1), item("gun", 1), item("gun", 1), item("gun", 1)});
    // The ammunition counter alone: swapped in place, no lowering.
    step_viewmodel_animation(s, 104, item("gun", 2), 1, true);
    EXPECT_EQ(s.shown, item("gun", 2));
    EXPECT_FLOAT_EQ(s.height, 1);
    // The same tick again changes nothing.
    step_viewmodel_animation(s, 104, item("other"), 1, true);
    EXPECT_EQ(s.shown, item("gun", 2));
    // 11 ticks later: start over, shown at once at height 0.
    step_viewmodel_animation(s, 115, item("other"), 1, true);
    EXPECT_EQ(s.shown, item("other"));
    EXPECT_FLOAT_EQ(s.height, 0);
    // A clock that went back starts over too.
    step_viewmodel_animation(s, 50, item("third"), 1, true);
    EXPECT_EQ(s.shown, item("third"));

    ItemView odd = item("gun");
    odd.custom_model_data.floats = {std::numeric_limits<float>::quiet_NaN()};
    EXPECT_FALSE(same_item(odd, odd));
    EXPECT_FALSE(identical_items(odd, odd));
}

TEST(ViewModelAnimation, EquipOffsetInterpolates) {
    ViewModelAnimation s;
    s.previous_height = 0.4f;
    s.height = 0.8f;
    EXPECT_FLOAT_EQ(equip_offset(s, 1, 0.5f), 0.4f);
    EXPECT_FLOAT_EQ(equip_offset(s, 2, 7), 0.4f);  // fraction clamped to 1
    EXPECT_FLOAT_EQ(equip_offset(s, 1, -1), 0.6f);
}

TEST(ViewModelPose, RestSwingAndCrossbow) {
    const auto expect_matrix = [](const render::Mat4& got, const render::Mat4& want) {
        for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want.m[i], 1e-5) << i;
    };
    using render::Mat4;
    const float deg = 0.017453292f;
    expect_matrix(viewmodel_pose_matrix({}), Mat4::translation(0.56f, -0.52f, -0.72f));
    expect_matrix(viewmodel_pose_matrix({.equip = 0.5f, .left_hand = true}),
                  Mat4::translation(-0.56f, -0.82f, -0.72f));
    for (const float k : {1.0f, -1.0f}) {
        const ViewModelPose crossbow{
            .equip = 1, .left_hand = k < 0, .crossbow = true, .crossbow_loaded = true};
        expect_matrix(viewmodel_pose_matrix(crossbow),
                      Mat4::translation(0.56f * k - 0.641864f * k, -1.12f, -0.72f) *
                          Mat4::rotation_y(10 * k * deg));
    }
    // One flag alone, or a swing, leaves the crossbow hold out.
    expect_matrix(viewmodel_pose_matrix({.crossbow = true}),
                  Mat4::translation(0.56f, -0.52f, -0.72f));
    const ViewModelPose swinging{.swing = 0.25f};
    const Mat4 swing = viewmodel_pose_matrix(swinging);
    // r = 0.5: sin(π r) = 1 moves x by −0.4 and turns the item down by 80°.
    EXPECT_NEAR(swing.m[12], 0.56f - 0.4f, 1e-5);
    EXPECT_NEAR(swing.m[13], -0.52f, 1e-5);
    EXPECT_NEAR(swing.m[14], -0.72f - 0.2f * std::sin(3.14159265f * 0.25f), 1e-5);
}

}  // namespace
}  // namespace client::items
