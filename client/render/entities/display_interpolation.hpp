#pragma once
// Display entities may blend a change of their transformation, text opacity
// and background over some ticks; these give the values to draw with at a
// moment, from the values captured when the change arrived.

#include <array>
#include <cstdint>
#include <utility>

namespace client::render {

struct DisplayTransform {
    std::array<float, 4> left_rotation{0, 0, 0, 1};  // x, y, z, w
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 4> right_rotation{0, 0, 0, 1};
    bool operator==(const DisplayTransform&) const = default;
};

struct DisplayInterpolation {
    bool active = false;
    DisplayTransform start;
    std::int64_t start_tick = 0;
    std::int32_t start_opacity = -1;
    std::uint32_t start_background = 0x40000000;
    std::int32_t duration = 0;
    bool operator==(const DisplayInterpolation&) const = default;
};

// What a display entity shows now. Entities that are not text displays
// blend towards background 0x40000000 and opacity -1.
struct DisplayTargets {
    DisplayTransform transform;  // rotations not necessarily normalised
    std::uint32_t background = 0x40000000;
    std::int32_t opacity = -1;
};

float display_blend_factor(const DisplayInterpolation& interpolation, std::int64_t tick, float p);

DisplayTransform interpolate_display_transform(const DisplayInterpolation& interpolation,
                                               const DisplayTransform& target, std::int64_t tick,
                                               float p);

// (opacity, background 0xAARRGGBB).
std::pair<std::int32_t, std::uint32_t> interpolate_text_display_colours(
    const DisplayInterpolation& interpolation, const DisplayTargets& target, std::int64_t tick,
    float p);

// 24-bit 0xBBGGRR from float channels, rounded half away from zero and
// clamped; NaN gives 0.
std::uint32_t pack_rgb8(float r, float g, float b);
// Selector 0 picks bits 16-23, 1 bits 8-15, 2 bits 0-7 (low byte read only).
std::array<float, 3> unpack_rgb8_channels(std::array<std::uint32_t, 3> selectors,
                                          std::uint32_t colour);

// An angle difference wrapped into [-180, 180).
float wrap_degrees(float a);

}  // namespace client::render
