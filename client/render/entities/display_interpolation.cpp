/*
 * Computes what a display entity shows at a tick plus a partial tick, from the captured start
 * values and the current targets. display_blend_factor turns the time into a share from 0 to 1,
 * and both interpolation functions mix start and target by it. Packing, unpacking and angle
 * wrapping are separate helpers. Nothing is kept between calls, so moments may be asked for in any
 * order.
 */
#include "client/render/entities/display_interpolation.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::render {

namespace {

using Quat = std::array<float, 4>;

// The input needs a length above zero, as the division would otherwise give NaN.
Quat normalised(Quat q) {
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (float& c : q) c /= length;
    return q;
}

Quat blend_rotation(const Quat& start, Quat target, float f) {
    float d =
        target[0] * start[0] + target[1] * start[1] + target[2] * start[2] + target[3] * start[3];
    // A quaternion and its negative are the same rotation; flipping the target makes the blend
    // take the shorter arc.
    if (d < 0) {
        for (float& c : target) c = -c;
        d = -d;
    }
    Quat r;
    // Near d = 1 the sine below approaches 0, and rounding can push d past 1, where acos gives
    // NaN. Those cases use the straight blend, normalised afterwards.
    if (d <= 0.9999999f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        const float a = std::sin(f * theta), b = std::sin((1 - f) * theta);
        for (std::size_t i = 0; i < 4; ++i) r[i] = (target[i] * a + start[i] * b) / s;
        return r;
    }
    for (std::size_t i = 0; i < 4; ++i) r[i] = target[i] * f + start[i] * (1 - f);
    return normalised(r);
}

// Flooring rounds downward in both directions: from 10 to 5 at 0.5 the step is -3, and from 5 to
// 10 it is 2, so both give 7.
std::int32_t blended_step(std::int32_t start, std::int32_t target, float f) {
    return platform::saturating_cast<std::int32_t>(
        std::floor(static_cast<float>(target - start) * f));
}

}  // namespace

float display_blend_factor(const DisplayInterpolation& in, std::int64_t tick, float p) {
    // Without a duration the target shows at once, and the division by zero is avoided. With start
    // tick 100 and duration 10, tick 103 and p 0.5 give 0.35.
    if (in.duration < 1) return 1;
    return std::clamp(
        (static_cast<float>(tick - in.start_tick) + p) / static_cast<float>(in.duration), 0.0f,
        1.0f);
}

DisplayTransform interpolate_display_transform(const DisplayInterpolation& in,
                                               const DisplayTransform& target, std::int64_t tick,
                                               float p) {
    // The result starts as the target with unit rotations, so the early return below and the blend
    // use the same end pose.
    DisplayTransform r = target;
    r.left_rotation = normalised(target.left_rotation);
    r.right_rotation = normalised(target.right_rotation);
    const float f = display_blend_factor(in, tick, p);
    if (!in.active || in.duration <= 0 || f >= 1) return r;
    for (std::size_t i = 0; i < 3; ++i) {
        r.translation[i] = in.start.translation[i] * (1 - f) + target.translation[i] * f;
        r.scale[i] = in.start.scale[i] * (1 - f) + target.scale[i] * f;
    }
    r.left_rotation = blend_rotation(in.start.left_rotation, r.left_rotation, f);
    r.right_rotation = blend_rotation(in.start.right_rotation, r.right_rotation, f);
    return r;
}

std::pair<std::int32_t, std::uint32_t> interpolate_text_display_colours(
    const DisplayInterpolation& in, const DisplayTargets& target, std::int64_t tick, float p) {
    if (!in.active) return {target.opacity, target.background};
    const float f = display_blend_factor(in, tick, p);
    const std::int32_t opacity =
        in.start_opacity + blended_step(in.start_opacity, target.opacity, f);
    std::uint32_t background = 0;
    // Each byte is blended alone and masked, so that no channel spills into the next. Alpha is
    // done after the loop, where the shift by 24 already discards higher bits.
    for (unsigned shift : {0u, 8u, 16u}) {
        const auto s = static_cast<std::int32_t>((in.start_background >> shift) & 0xFF);
        const auto t = static_cast<std::int32_t>((target.background >> shift) & 0xFF);
        background |= (static_cast<std::uint32_t>(s + blended_step(s, t, f)) & 0xFF) << shift;
    }
    const auto sa = static_cast<std::int32_t>(in.start_background >> 24);
    const auto ta = static_cast<std::int32_t>(target.background >> 24);
    background |= static_cast<std::uint32_t>(sa + blended_step(sa, ta, f)) << 24;
    return {opacity, background};
}

std::uint32_t pack_rgb8(float r, float g, float b) {
    const auto channel = [](float x) -> std::uint32_t {
        // NaN would pass through the clamp, and converting it to an integer is undefined.
        if (std::isnan(x)) return 0;
        return static_cast<std::uint32_t>(std::clamp(std::round(x * 255.0f), 0.0f, 255.0f));
    };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

std::array<float, 3> unpack_rgb8_channels(std::array<std::uint32_t, 3> selectors,
                                          std::uint32_t colour) {
    std::array<float, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint32_t selector = selectors[i] & 0xFF;
        // Selectors 0, 1 and 2 shift by 16, 8 and 0. Larger ones wrap in unsigned arithmetic, so 3
        // gives 24, and the remainder keeps the shift below 32.
        const std::uint32_t shift = (16u - 8u * selector) % 32u;
        out[i] = static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
    }
    return out;
}

float wrap_degrees(float a) {
    // fmod keeps the sign and stays within 360 of zero, so one correction is enough: 540 becomes
    // 180 and then -180, and -190 becomes 170.
    float r = std::fmod(a, 360.0f);
    if (r >= 180) r -= 360;
    if (r < -180) r += 360;
    return r;
}

}  // namespace client::render
