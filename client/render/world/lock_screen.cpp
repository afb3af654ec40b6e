/*
 * Reads where a text picture lies, and its scale, from numbers packed in the texture's first
 * pixels, keeping the struct's defaults for what cannot be read. lock_text_pixels does no bounds
 * check of its own, so its region should come from lock_text_region for the same image.
 */
#include "client/render/world/lock_screen.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace client::render {

namespace {

// Two 12-bit numbers in a pixel's red, green and blue bytes.
std::pair<std::uint32_t, std::uint32_t> packed_pair(const std::vector<std::uint8_t>& p,
                                                    std::size_t pixel) {
    const std::uint32_t r = p[4 * pixel], g = p[4 * pixel + 1], b = p[4 * pixel + 2];
    // Bytes 0x12, 0x34, 0x56 give 0x123 and 0x456.
    return {r << 4 | g >> 4, (g & 0x0F) << 8 | b};
}

bool fits(const LockTextRegion& r, const resources::RgbaImage& image) {
    // Summed in 64 bits, so a large offset and size cannot wrap round and seem to fit.
    return std::uint64_t{r.x} + r.width <= image.width &&
           std::uint64_t{r.y} + r.height <= image.height;
}

}  // namespace

std::optional<LockTextRegion> lock_text_region(const resources::RgbaImage& image) {
    const std::vector<std::uint8_t>& p = image.pixels;
    if (p.size() < std::uint64_t{image.width} * image.height * 4) return std::nullopt;
    LockTextRegion region;
    // Pixel 7's blue is byte 30, hence the 31. A stored 1024 gives 0.25; the largest, 4095, stays
    // just below 1.
    if (p.size() >= 31) region.scale = static_cast<float>(packed_pair(p, 7).second) / 4096.0f;
    if (p.size() >= 19) {
        LockTextRegion read = region;
        read.height = packed_pair(p, 4).second;
        read.width = packed_pair(p, 4).first;
        std::tie(read.x, read.y) = packed_pair(p, 3);
        if (read.height != 0 && read.width != 0 && fits(read, image)) region = read;
    }
    if (!fits(region, image)) return std::nullopt;
    return region;
}

std::vector<std::uint8_t> lock_text_pixels(const resources::RgbaImage& image,
                                           const LockTextRegion& r) {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t{r.width} * r.height * 4);
    for (std::uint32_t row = 0; row < r.height; ++row) {
        const auto* start = image.pixels.data() + (std::size_t{r.y + row} * image.width + r.x) * 4;
        out.insert(out.end(), start, start + std::size_t{r.width} * 4);
    }
    return out;
}

std::array<float, 4> lock_screen_params(const std::optional<LockTextRegion>& text, float aspect,
                                        bool srgb) {
    const float flag = srgb ? 1.0f : 0.0f;
    if (!text) return {0, 0, flag, 0};
    // The negated test also catches NaN, which becomes 1; zero and negative aspects become 0.001,
    // keeping the division below off zero.
    if (!(aspect > 0.001f)) aspect = std::isnan(aspect) ? 1.0f : 0.001f;
    const float text_aspect = static_cast<float>(text->width) / static_cast<float>(text->height);
    // A 640 by 160 region at scale 0.2 and aspect 2 gives a half width of 0.2 * 4 / 2 = 0.4.
    return {text->scale * text_aspect / aspect, text->scale, flag, 0};
}

}  // namespace client::render
