/*
 * Rasterises icon quads into a supersampled colour and depth buffer, then reduces it to the final
 * image. Each quad becomes two triangles, and every covered sample goes through a depth test, a
 * texel lookup and an alpha test before it is blended. The buffers and the index of the next quad
 * live in State, which lets draw stop at a deadline and resume on a later call. image() only reads
 * the buffers, so it should be called after draw has returned true.
 */
#include "client/items/icon_raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace client::items {

namespace {

// A quad corner with x and y in samples, y down, and a larger z nearer the viewer.
struct Corner {
    double x, y, z, u, v;
};

using Sample = std::array<float, 4>;  // alpha-weighted colour, alpha

// Twice the signed area of the triangle a, b, p: zero on the line through a and b, with opposite
// signs on its two sides.
double edge(const Corner& a, const Corner& b, double px, double py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// floor(v) as an index from 0 to limit - 1; NaN gives 0.
std::size_t texel_index(double v, std::uint32_t size) {
    // With size 16, 0.5 gives 8, while 1.0 gives 16 and is held to 15. The limits are tested on
    // the double, so an out-of-range value is not cast.
    const double f = std::floor(v * size);
    if (!(f > 0)) return 0;
    return f >= size - 1.0 ? size - 1 : static_cast<std::size_t>(f);
}

bool checker_even(double u, double v) {
    // Two squares each way over the texture: (0.25, 0.25) sums to 0 and is even, (0.75, 0.25) sums
    // to 1 and is odd. Coordinates that are not finite count as even.
    const double s = std::floor(2 * u) + std::floor(2 * v);
    if (!std::isfinite(s)) return true;
    return std::fmod(std::fabs(s), 2.0) == 0;
}

std::uint8_t to_byte(double v) {
    const double scaled = std::round(std::min(v, 1.0) * 255.0);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

struct Raster {
    // Both buffers hold size x size entries, row by row from the top.
    std::size_t size;  // samples on a side
    std::vector<Sample> colour;
    std::vector<float> depth;

    // Colour and alpha of the texture at (u, v); none where nothing is drawn.
    static std::optional<Sample> texel(const resources::RgbaImage* image, double u, double v) {
        // A null image draws the checker, but an image with a zero side or too few pixels draws
        // nothing where its data is missing.
        if (image == nullptr) {
            if (checker_even(u, v)) return Sample{0.973f, 0, 0.973f, 1};
            return Sample{0, 0, 0, 1};
        }
        if (image->width == 0 || image->height == 0) return std::nullopt;
        const std::size_t x = texel_index(u, image->width), y = texel_index(v, image->height);
        const std::size_t at = (y * image->width + x) * 4;
        if (at + 3 >= image->pixels.size()) return std::nullopt;
        return Sample{image->pixels[at] / 255.0f, image->pixels[at + 1] / 255.0f,
                      image->pixels[at + 2] / 255.0f, image->pixels[at + 3] / 255.0f};
    }

    void triangle(const Corner& a, const Corner& b, const Corner& c, bool second,
                  const resources::RgbaImage* image, const std::array<float, 3>& factors) {
        // Dividing the weights by the signed area makes them positive inside for either winding.
        // They add up to 1, so they also interpolate z, u and v.
        const double area = edge(a, b, c.x, c.y);
        if (area == 0 || !std::isfinite(area)) return;
        // Bounds are clamped as doubles before the cast, since a negative one would not fit the
        // index type. With 64 samples a side, -3.2 to 70.5 becomes 0 to 64, and a triangle wholly
        // outside gets an empty range.
        const auto span = [&](double lo, double hi) {
            const double limit = static_cast<double>(size);
            return std::pair{static_cast<std::size_t>(std::clamp(std::floor(lo), 0.0, limit)),
                             static_cast<std::size_t>(std::clamp(std::ceil(hi), 0.0, limit))};
        };
        const auto [x0, x1] = span(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}));
        const auto [y0, y1] = span(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}));
        for (std::size_t sy = y0; sy < y1; ++sy)
            for (std::size_t sx = x0; sx < x1; ++sx) {
                // Coverage is tested at the sample's centre.
                const double px = static_cast<double>(sx) + 0.5, py = static_cast<double>(sy) + 0.5;
                const double wa = edge(b, c, px, py) / area;
                const double wb = edge(c, a, px, py) / area;
                const double wc = edge(a, b, px, py) / area;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                // The diagonal the two triangles share is drawn by the first.
                if (second && wc <= 0) continue;
                const std::size_t at = sy * size + sx;
                // Compared as it is stored: a face over another in its
                // plane is not lost to the rounding of its weights.
                const auto z = static_cast<float>(wa * a.z + wb * b.z + wc * c.z);
                // At equal depth the later quad wins, so mesh order settles faces in one plane.
                // The negated form also rejects a NaN depth.
                if (!(z >= depth[at])) continue;
                const auto t =
                    texel(image, wa * a.u + wb * b.u + wc * c.u, wa * a.v + wb * b.v + wc * c.v);
                // Tested before the depth is written, so a nearly clear texel does not hide what
                // is drawn behind it later.
                if (!t || (*t)[3] < 0.1f) continue;
                const float alpha = (*t)[3];
                // Blends over what is there, keeping the colour multiplied by alpha. White at
                // alpha 0.5 on an empty sample stores 0.5 in each channel, times its factor, and
                // 0.5 alpha. The factors carry shade and tint and leave alpha alone.
                Sample& s = colour[at];
                for (std::size_t k = 0; k < 3; ++k)
                    s[k] = (1 - alpha) * s[k] + alpha * (*t)[k] * factors[k];
                s[3] = (1 - alpha) * s[3] + alpha;
                depth[at] = z;
            }
    }
};

}  // namespace

struct IconRaster::State {
    std::uint32_t n;
    Raster raster;
    std::size_t next = 0;  // the first quad not drawn yet
};

IconRaster::IconRaster(std::uint32_t n) {
    // Four samples a pixel each way: n = 16 gives 64 a side, 4096 in all. Widening before the
    // product keeps it from wrapping in 32 bits.
    const std::size_t samples = std::size_t{4} * n;
    state_ = std::make_unique<State>(State{
        n, Raster{samples, std::vector<Sample>(samples * samples, Sample{0, 0, 0, 0}),
                  std::vector<float>(samples * samples, -std::numeric_limits<float>::infinity())}});
}

// Defaulted here, where State is complete, because unique_ptr needs the full type to destroy it. A
// moved-from raster holds no state, so draw and image must not be called on it.
IconRaster::IconRaster(IconRaster&&) noexcept = default;
IconRaster& IconRaster::operator=(IconRaster&&) noexcept = default;
IconRaster::~IconRaster() = default;

bool IconRaster::draw(std::span<const IconQuad> quads,
                      std::span<const resources::RgbaImage* const> images,
                      std::chrono::steady_clock::time_point deadline) {
    Raster& raster = state_->raster;
    const std::size_t samples = raster.size;
    // A reference into the state, so progress outlasts the call; that index means the same quad
    // only if the same mesh is passed again.
    for (std::size_t& next = state_->next; next < quads.size();) {
        const IconQuad& quad = quads[next++];
        // A quad with a corner that is not finite is skipped but still counts as drawn. NaN would
        // pass through the clamp in triangle and have no valid index.
        const bool finite =
            std::all_of(quad.position.begin(), quad.position.end(), [](const auto& p) {
                return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
            });
        if (finite) {
            const resources::RgbaImage* image =
                quad.texture < images.size() ? images[quad.texture] : nullptr;
            std::array<Corner, 4> c;
            for (std::size_t k = 0; k < 4; ++k)
                c[k] = {quad.position[k][0] * static_cast<double>(samples),
                        quad.position[k][1] * static_cast<double>(samples), quad.position[k][2],
                        quad.uv[k][0], quad.uv[k][1]};
            raster.triangle(c[0], c[1], c[2], false, image, quad.colour);
            // Corners 0 and 2 go in as a and b, so wc is zero along the shared diagonal, which is
            // what the second flag tests. Another order would blend a translucent diagonal twice
            // or leave a gap.
            raster.triangle(c[0], c[2], c[3], true, image, quad.colour);
        }
        // The clock is read after a quad, so even a call past its deadline moves on by one. It is
        // not read after the last quad, so finishing late still returns true.
        if (next < quads.size() && std::chrono::steady_clock::now() >= deadline) return false;
    }
    return true;
}

resources::RgbaImage IconRaster::image() const {
    const std::uint32_t n = state_->n;
    const Raster& raster = state_->raster;
    const std::size_t samples = raster.size;
    resources::RgbaImage out;
    out.width = out.height = n;
    // Pixels start fully transparent, and those skipped below stay so.
    out.pixels.assign(std::size_t{n} * n * 4, 0);
    for (std::size_t py = 0; py < n; ++py)
        for (std::size_t px = 0; px < n; ++px) {
            std::array<double, 4> sum{};
            int count = 0;
            for (std::size_t dy = 0; dy < 4; ++dy)
                for (std::size_t dx = 0; dx < 4; ++dx) {
                    const Sample& s = raster.colour[(py * 4 + dy) * samples + px * 4 + dx];
                    if (!(s[3] > 0)) continue;
                    ++count;
                    for (std::size_t k = 0; k < 4; ++k) sum[k] += s[k];
                }
            // A pixel needs at least half of its 16 samples covered; with fewer it stays
            // transparent.
            if (count < 8) continue;
            std::uint8_t* p = &out.pixels[(py * n + px) * 4];
            // The sums are weighted by alpha, so dividing by the alpha sum restores the plain
            // colour. Eight red samples at alpha 0.5 sum to 4 red and 4 alpha, giving 255.
            for (std::size_t k = 0; k < 3; ++k) p[k] = to_byte(std::max(0.0, sum[k] / sum[3]));
            p[3] = to_byte(sum[3] / count);
        }
    return out;
}

resources::RgbaImage build_item_icon_image(std::span<const IconQuad> quads,
                                           std::span<const resources::RgbaImage* const> images,
                                           std::uint32_t n) {
    IconRaster raster(n);
    // With no deadline to reach, one call draws every quad, so the result needs no check.
    raster.draw(quads, images, std::chrono::steady_clock::time_point::max());
    return raster.image();
}

}  // namespace client::items
