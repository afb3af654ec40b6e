#pragma once
// Bullet tracers: the style a weapon texture carries in its first row of
// pixels, and the coloured boxes of one tracer at a moment, rebuilt on the
// CPU every frame.

#include "client/render/math.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace client::render {

// A pack may ask for more pieces than any tracer needs; beyond this one
// tracer would cost tens of thousands of vertices.
inline constexpr std::uint32_t max_tracer_sections = 16;

struct TracerStyle {
    std::array<float, 4> base_colour{};
    std::uint32_t sections = 1;  // sub-segments of the line, at most max_tracer_sections
    std::array<std::array<float, 3>, 3> colours{};
    std::array<float, 3> lengths{}, widths{}, opacities{};
    float min_width = 0, width_per_distance = 0;
    float speed = 0;  // blocks per second
    float drag = 0;   // fraction of speed lost per tick
    float lifetime = 0;
    std::array<float, 3> shades{};  // top and ends, sides, bottom
};

struct TracerVertex {
    Float3 position;
    std::array<float, 4> colour;
};
static_assert(sizeof(TracerVertex) == 28);

// Where the three sections lie along the line at a moment, in blocks from
// the start (near end, far end), cut at the line's length; none outside
// the tracer's time window.
struct TracerSpans {
    float length = 0, head = 0, tail = 0;
    std::array<std::array<float, 2>, 3> sections{};
};
std::optional<TracerSpans> tracer_spans(const TracerStyle& style, std::uint32_t shot, float now);

std::optional<TracerStyle> read_tracer_style(std::uint32_t width, std::uint32_t height,
                                             std::span<const std::uint8_t> pixels);

// `now` is the game tick modulo 1000 plus the fraction of the current tick.
void build_tracer_geometry(const TracerStyle& style, std::uint32_t shot, const Mat4& placement,
                           float now, Float3 camera, std::vector<TracerVertex>& out);

}  // namespace client::render
