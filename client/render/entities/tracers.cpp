/*
 * Decodes a tracer's style from texture pixels, then turns one packed shot and the current time
 * into coloured triangles. build_tracer_geometry asks tracer_spans where the three sections lie
 * along the line, splits each section over the line's pieces and appends a box for every piece it
 * covers. Nothing is kept between calls: age and position follow from the style, the shot's bits
 * and `now`. An empty optional means the texture carries no usable style, or the tracer is not
 * visible at that moment.
 */
#include "client/render/entities/tracers.hpp"

#include <algorithm>
#include <cmath>

namespace client::render {

namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
    std::uint32_t rgb() const { return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b; }
    // x12 and y12 split the 24 colour bits into two 12-bit numbers: bytes 0x12, 0x34, 0x56 give
    // 0x123 and 0x456.
    std::uint32_t x12() const { return std::uint32_t{r} << 4 | g >> 4; }
    std::uint32_t y12() const { return (std::uint32_t{g} & 0x0F) << 8 | b; }
};

// Does no bounds check; the caller must have made sure that `p` holds 4 * (index + 1) bytes.
Pixel pixel(std::span<const std::uint8_t> p, std::size_t index) {
    return {p[4 * index], p[4 * index + 1], p[4 * index + 2], p[4 * index + 3]};
}

std::array<float, 3> rgb_fractions(Pixel p) {
    return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
}

float length(Float3 a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

}  // namespace

std::optional<TracerStyle> read_tracer_style(std::uint32_t width, std::uint32_t height,
                                             std::span<const std::uint8_t> data) {
    if (width == 0 || height == 0 || data.size() < 4) return std::nullopt;
    if (pixel(data, 0).rgb() != 0x445256) return std::nullopt;
    if (width < 2 || data.size() < 8 || pixel(data, 1).rgb() != 0x545202) return std::nullopt;
    if (width < 3 || data.size() < 12) return std::nullopt;
    const Pixel extent = pixel(data, 2);
    if (extent.x12() < 1 || extent.x12() > width || extent.y12() > height) return std::nullopt;
    if (width < 4 || data.size() < 16 || pixel(data, 3).r == 0) return std::nullopt;
    // The style takes pixels 0 to 13 of the first row, hence 14 pixels and 56 bytes before any of
    // them is decoded.
    if (width < 14 || data.size() < 56) return std::nullopt;
    const std::uint32_t g = pixel(data, 3).g;
    if (!(g + 1 < height)) return std::nullopt;
    // The base colour is the second pixel of row g + 1: width 16 and g = 0 give index 17, which
    // needs 72 bytes. The product is 64-bit because 256 times a large width overflows 32 bits.
    const std::uint64_t base_index = std::uint64_t{g + 1} * width + 1;
    if ((base_index + 1) * 4 > data.size()) return std::nullopt;

    TracerStyle s;
    const Pixel base = pixel(data, base_index);
    s.base_colour = {base.r / 255.0f, base.g / 255.0f, base.b / 255.0f, base.a / 255.0f};
    s.sections = std::min<std::uint32_t>(pixel(data, 3).r, max_tracer_sections);
    for (std::size_t i = 0; i < 3; ++i) s.colours[i] = rgb_fractions(pixel(data, 4 + i));
    s.lengths = rgb_fractions(pixel(data, 7));
    s.widths = rgb_fractions(pixel(data, 8));
    s.opacities = rgb_fractions(pixel(data, 9));
    s.min_width = static_cast<float>(pixel(data, 10).x12()) / 4096.0f;
    s.width_per_distance = static_cast<float>(pixel(data, 10).y12()) / 65536.0f;
    s.speed = static_cast<float>(pixel(data, 11).x12()) / 4.0f;
    // At most 4095 / 40000, about 0.102, so 1 - drag stays positive for the powers in
    // tracer_spans.
    s.drag = static_cast<float>(pixel(data, 11).y12()) / 40000.0f;
    s.lifetime = pixel(data, 12).r;
    s.shades = rgb_fractions(pixel(data, 13));
    return s;
}

std::optional<TracerSpans> tracer_spans(const TracerStyle& style, std::uint32_t shot, float now) {
    const auto stamp = static_cast<float>((shot >> 14) & 0x3FF);
    // Ticks wrap at 1000: a stamp of 990 seen at 5 gives age 15. A stamp just ahead of `now` wraps
    // to nearly 1000, and the 900 limit rejects it as not yet fired.
    float age = std::fmod(now - stamp + 1000.0f, 1000.0f);
    if (age < 0) age += 1000;
    if (age > 900) return std::nullopt;
    TracerSpans spans;
    spans.length = static_cast<float>(shot & 0x3FFF) / 64.0f;
    if (spans.length <= 0 || age >= style.lifetime) return std::nullopt;

    const float v = style.speed / 20.0f, k = style.drag;
    const float n = std::floor(age), f = age - n;
    // Sum of a speed that shrinks by the factor 1 - k each tick; without drag the division by k
    // would fail, so it becomes plain v * ticks.
    const auto distance = [&](float ticks) {
        return k > 0 ? v * (1 - std::pow(1 - k, ticks)) / k : v * ticks;
    };
    // Blends linearly between whole ticks: v = 10 without drag at age 2.5 gives 0.5 * 30 + 0.5 *
    // 20 = 25.
    spans.head = f * distance(n + 1) + (1 - f) * distance(n);
    if (age < 5 && spans.head <= 2) return std::nullopt;
    spans.tail = std::min(0.85f * v * std::pow(1 - k, n), 0.8f * spans.head);
    float sum = 0;
    for (std::size_t s = 0; s < 3; ++s) {
        // Sections are laid from the head backwards. Head 25, tail 8.5 and a first length of 0.2
        // give 23.3 to 25; a line of 24 cuts that to 23.3 to 24, and a section wholly past the end
        // becomes empty.
        const float far = std::min(spans.length, spans.head - spans.tail * sum);
        sum += style.lengths[s];
        spans.sections[s] = {std::min(spans.length, spans.head - spans.tail * sum), far};
    }
    return spans;
}

void build_tracer_geometry(const TracerStyle& style, std::uint32_t shot, const Mat4& m, float now,
                           Float3 camera, std::vector<TracerVertex>& out) {
    const auto spans = tracer_spans(style, shot, now);
    if (!spans) return;
    const float line = spans->length;
    const Float3 c0{m.m[0], m.m[1], m.m[2]}, c1{m.m[4], m.m[5], m.m[6]},
        c2{m.m[8], m.m[9], m.m[10]}, c3{m.m[12], m.m[13], m.m[14]};
    const float c2_length = length(c2);
    // The negated test also catches NaN, so the division below gets a positive finite length.
    if (!(c2_length > 0) || !std::isfinite(c2_length)) return;
    const Float3 d = c2 * (1 / c2_length);
    // A nearly vertical line would make the cross product with the y axis vanish, so the x axis
    // stands in.
    const Float3 reference = std::fabs(d.y) >= 0.99f ? Float3{1, 0, 0} : Float3{0, 1, 0};
    Float3 side = cross(d, reference);
    side = side * (1 / length(side));
    const Float3 up = cross(side, d);
    const Float3 start_point = c3 + (c0 * 0.5f + c1 * 0.5f);
    const std::uint32_t pieces = std::clamp<std::uint32_t>(style.sections, 1, max_tracer_sections);

    for (std::size_t s = 0; s < 3; ++s) {
        const auto [near, far] = spans->sections[s];
        for (std::uint32_t j = 0; j < pieces; ++j) {
            const float start = line * static_cast<float>(j) / static_cast<float>(pieces);
            const float end = line * static_cast<float>(j + 1) / static_cast<float>(pieces);
            const float lo = std::clamp(near, start, end), hi = std::clamp(far, start, end);
            if (hi - lo <= 0.00001f) continue;
            const float centre_t = (static_cast<float>(j) + 0.5f) / static_cast<float>(pieces);
            // Pieces are spaced by c2 itself but measured in blocks from their centres, so they
            // join up exactly when the length of c2 equals `line`.
            const Float3 centre = start_point + c2 * centre_t;
            const float centre_d = line * centre_t;
            const auto point = [&](float at) { return centre + d * (at - centre_d); };
            // Thickness grows with camera distance above a minimum; it is taken at both ends, so a
            // box can taper.
            const auto half_width = [&](Float3 p) {
                const Float3 rel = p - camera;
                return 0.5f * style.widths[s] *
                       std::max(style.min_width, style.width_per_distance * length(rel));
            };
            const Float3 p_lo = point(lo), p_hi = point(hi);
            const float h_lo = half_width(p_lo), h_hi = half_width(p_hi);
            const auto corner = [&](bool at_hi, float a, float b) {
                const Float3 p = at_hi ? p_hi : p_lo;
                const float h = at_hi ? h_hi : h_lo;
                return p + (up * (a * h) + side * (b * h));
            };
            const float alpha = style.opacities[s] * style.base_colour[3];
            if (alpha < 0.1f) continue;
            const auto emit = [&](float shade, Float3 q0, Float3 q1, Float3 q2, Float3 q3) {
                const std::array<float, 4> colour{
                    shade * style.colours[s][0] * style.base_colour[0],
                    shade * style.colours[s][1] * style.base_colour[1],
                    shade * style.colours[s][2] * style.base_colour[2], alpha};
                for (const Float3& q : {q0, q1, q2, q0, q2, q3}) out.push_back({q, colour});
            };
            // Corners wind counter-clockwise seen from the side each face's
            // normal points to.
            emit(style.shades[0], corner(false, 1, -1), corner(false, 1, 1), corner(true, 1, 1),
                 corner(true, 1, -1));
            emit(style.shades[2], corner(false, -1, -1), corner(true, -1, -1), corner(true, -1, 1),
                 corner(false, -1, 1));
            emit(style.shades[1], corner(false, -1, 1), corner(true, -1, 1), corner(true, 1, 1),
                 corner(false, 1, 1));
            emit(style.shades[1], corner(false, -1, -1), corner(false, 1, -1), corner(true, 1, -1),
                 corner(true, -1, -1));
            // An end face is drawn just where the section itself ends, not at joints between
            // pieces. With pieces of 2.5, a section from 2 to 6 gets its far cap in the piece 5 to
            // 7.5 and its near cap in 0 to 2.5.
            if (far <= end + 0.000001f)
                emit(style.shades[0], corner(true, -1, -1), corner(true, 1, -1), corner(true, 1, 1),
                     corner(true, -1, 1));
            if (near >= start - 0.000001f)
                emit(style.shades[0], corner(false, -1, -1), corner(false, -1, 1),
                     corner(false, 1, 1), corner(false, 1, -1));
        }
    }
}

}  // namespace client::render
