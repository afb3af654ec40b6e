/*
 * Checks the arithmetic that eases a display entity from a start transformation to its target, the
 * same easing for a text display's opacity and background, and the packing of colours and wrapping
 * of angles. A DisplayInterpolation holds the start values, start tick and duration, while the
 * target, the tick and the partial tick are passed beside it, so no world or clock is needed.
 */
#include "client/render/entities/display_interpolation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace client::render {
namespace {

DisplayTransform turned(float x, float y, float z, float w) {
    DisplayTransform t;
    t.left_rotation = {x, y, z, w};
    return t;
}

TEST(DisplayInterpolation, TransformBlendsWhileActive) {
    DisplayTransform target = turned(0, 0, 0, 2);  // not normalised
    target.translation = {4, 0, 0};
    target.scale = {3, 3, 3};
    DisplayInterpolation in;
    in.active = true;
    in.start_tick = 10;
    in.duration = 4;
    // A turn of 1 radian about y, as a quaternion holds the half angle. Halfway to the unturned
    // target half a radian is left, hence sin(0.25) in the second case.
    in.start.left_rotation = {0, std::sin(0.5f), 0, std::cos(0.5f)};

    struct Case {
        std::int64_t tick;
        float p;
        float x, scale, rotation_y;
    };
    // f = (tick - 10 + p) / 4: 0, 0.5, clamped at 1 and below 0.
    const Case cases[] = {{10, 0, 0, 1, std::sin(0.5f)},
                          {11, 1, 2, 2, std::sin(0.25f)},
                          {20, 0, 4, 3, 0},
                          {5, 0, 0, 1, std::sin(0.5f)}};
    for (const Case& c : cases) {
        const DisplayTransform r = interpolate_display_transform(in, target, c.tick, c.p);
        EXPECT_NEAR(r.translation[0], c.x, 1e-5) << c.tick;
        EXPECT_NEAR(r.scale[1], c.scale, 1e-5) << c.tick;
        EXPECT_NEAR(r.left_rotation[1], c.rotation_y, 1e-5) << c.tick;
        // With x and z at 0 this is the whole squared length, so the target's w of 2 must have
        // been normalised.
        EXPECT_NEAR(
            r.left_rotation[3] * r.left_rotation[3] + r.left_rotation[1] * r.left_rotation[1], 1,
            1e-5);
    }
}

TEST(DisplayInterpolation, DurationZeroAndNegatedStartGiveTheTarget) {
    const DisplayTransform target = turned(0, 0, 0, 1);
    DisplayInterpolation in;
    in.active = true;
    in.start = turned(0, 1, 0, 0);
    in.start.translation = {9, 9, 9};
    in.duration = 0;
    EXPECT_EQ(interpolate_display_transform(in, target, 0, 0), target);

    // The negated target is the same turn: nothing visible happens midway.
    in.duration = 10;
    in.start = turned(0, 0, 0, -1);
    const DisplayTransform r = interpolate_display_transform(in, target, 5, 0);
    // Either sign is the same turn. The two quaternions' dot product is -1, where a spherical
    // blend that ignores the sign divides by a sine near 0.
    EXPECT_NEAR(std::fabs(r.left_rotation[3]), 1, 1e-6);
    EXPECT_FALSE(std::isnan(r.left_rotation[0]));
}

TEST(DisplayInterpolation, TextOpacityAndBackgroundBlendByChannel) {
    DisplayInterpolation in;
    in.active = true;
    in.start_tick = 0;
    in.duration = 2;
    in.start_opacity = -1;
    in.start_background = 0x00FF0010;
    DisplayTargets target;
    target.opacity = 127;
    target.background = 0x80000030;
    // f is 1 / 2. Per channel, alpha 0x00 to 0x80 gives 0x40, red 0xFF to 0x00 gives 127.5 and so
    // 0x7F, blue 0x10 to 0x30 gives 0x20.
    const auto [opacity, background] = interpolate_text_display_colours(in, target, 1, 0);
    EXPECT_EQ(opacity, 63);  // -1 + floor(64)
    EXPECT_EQ(background, 0x407F0020u);

    // A display that is not a text display heads for 0x40000000.
    DisplayTargets plain;
    in.start_background = 0;
    EXPECT_EQ(interpolate_text_display_colours(in, plain, 2, 0).second, 0x40000000u);
    in.active = false;
    EXPECT_EQ(interpolate_text_display_colours(in, target, 1, 0),
              (std::pair<std::int32_t, std::uint32_t>{127, 0x80000030u}));
}

TEST(ColourPacking, PackAndUnpack) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float r, g, b;
        std::uint32_t packed;
    };
    // Red lands in the low byte. Values are clamped to 0..1 first, and NaN becomes 0.
    const Case cases[] = {{1.0f, 0.5f, 0.0f, 0x000080FF},
                          {-0.2f, 1.7f, nan, 0x0000FF00},
                          {0.0f, 0.0f, 1.0f, 0x00FF0000}};
    for (const Case& c : cases) EXPECT_EQ(pack_rgb8(c.r, c.g, c.b), c.packed);

    // Selector 0 reads bits 16 to 23, 1 the byte below and 2 the low byte.
    const auto u = unpack_rgb8_channels({0, 1, 2}, 0x00FF8000);
    EXPECT_FLOAT_EQ(u[0], 1.0f);
    EXPECT_NEAR(u[1], 0.5019608f, 1e-7);
    EXPECT_FLOAT_EQ(u[2], 0.0f);
    // Only the low byte of a selector counts: 0x102 is selector 2.
    EXPECT_FLOAT_EQ(unpack_rgb8_channels({0x102, 2, 2}, 0x000000FF)[0], 1.0f);
}

TEST(ColourPacking, WrapDegrees) {
    // The range is -180 up to but not including 180.
    EXPECT_FLOAT_EQ(wrap_degrees(180), -180);
    EXPECT_FLOAT_EQ(wrap_degrees(-181), 179);
    EXPECT_FLOAT_EQ(wrap_degrees(-340), 20);
    EXPECT_FLOAT_EQ(wrap_degrees(720 + 10), 10);
}

}  // namespace
}  // namespace client::render
