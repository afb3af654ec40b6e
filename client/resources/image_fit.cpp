#include "client/resources/image_fit.hpp"

#include <algorithm>

namespace client::resources {

PngSize fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t side) {
    if (width <= side && height <= side) return {width, height};
    const auto shorter = [&](std::uint32_t a, std::uint32_t b) {
        return std::max<std::uint32_t>(
            1, static_cast<std::uint32_t>((std::uint64_t{a} * side + b / 2) / b));
    };
    return width >= height ? PngSize{side, shorter(height, width)}
                           : PngSize{shorter(width, height), side};
}

void fit_image(const RgbaImage& in, std::uint32_t side, RgbaImage& out) {
    const std::uint32_t w = in.width, h = in.height;
    const PngSize size = fitted_size(w, h, side);
    out.width = size.width;
    out.height = size.height;
    out.pixels.resize(std::size_t{out.width} * out.height * 4);
    // Each side is shrunk, so every texel covers at least one of `in`.
    for (std::uint32_t y = 0; y < out.height; ++y) {
        const std::size_t y0 = std::uint64_t{y} * h / out.height;
        const std::size_t y1 = (std::uint64_t{y} + 1) * h / out.height;
        for (std::uint32_t x = 0; x < out.width; ++x) {
            const std::size_t x0 = std::uint64_t{x} * w / out.width;
            const std::size_t x1 = (std::uint64_t{x} + 1) * w / out.width;
            std::uint64_t r = 0, g = 0, b = 0, a = 0;
            for (std::size_t sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = &in.pixels[(sy * w + x0) * 4];
                for (std::size_t sx = x0; sx < x1; ++sx, p += 4) {
                    r += std::uint64_t{p[0]} * p[3];
                    g += std::uint64_t{p[1]} * p[3];
                    b += std::uint64_t{p[2]} * p[3];
                    a += p[3];
                }
            }
            const std::uint64_t n = (y1 - y0) * (x1 - x0);
            std::uint8_t* o = &out.pixels[(std::size_t{y} * out.width + x) * 4];
            const auto mean = [](std::uint64_t sum, std::uint64_t of) {
                return static_cast<std::uint8_t>(of == 0 ? 0 : (sum + of / 2) / of);
            };
            o[0] = mean(r, a);
            o[1] = mean(g, a);
            o[2] = mean(b, a);
            o[3] = mean(a, n);
        }
    }
}

}  // namespace client::resources
