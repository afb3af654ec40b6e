/*
 * Turns one pixel of a texture back into the model face it stands for. read_pixel_data_block
 * subtracts the offset stored in the pixel to reach the block's origin, has read_viewmodel_header
 * check the block there, then works out face, skin and class from the pixel's place in the block.
 * Block reads go down to pixel_at, the one bounds check, and an empty result ends the lookup.
 * rect_has_translucent_pixel is a separate scan over pixel_at, and nothing here keeps state
 * between calls.
 */
#include "client/render/viewmodel_data.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace client::render {

namespace {

// NaN gives 0, values beyond the range the nearest limit.
std::int64_t saturate(double v) {
    if (std::isnan(v)) return 0;
    // As a double this literal rounds up to 2^63, one past the largest int64, so the test below
    // must be >= to keep 2^63 out of the cast.
    constexpr double top = 9223372036854775807.0;
    if (v >= top) return std::numeric_limits<std::int64_t>::max();
    if (v <= -top) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::optional<Pixel> pixel_at(const ImageView& image, std::int64_t x, std::int64_t y) {
    // Coordinates are signed 64-bit so that callers may add and subtract offsets freely; a
    // negative result ends here.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return std::nullopt;
    // Four bytes per pixel: in an image 64 wide, pixel (3, 2) starts at byte (2 * 64 + 3) * 4 =
    // 524.
    const std::uint64_t at =
        (static_cast<std::uint64_t>(y) * image.width + static_cast<std::uint64_t>(x)) * 4;
    if (at + 4 > image.pixels.size()) return std::nullopt;
    const std::uint8_t* p = image.pixels.data() + at;
    return Pixel{(std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2], p[3]};
}

std::optional<std::uint32_t> pixel_word(const ImageView& image, std::int64_t x, std::int64_t y) {
    const auto p = pixel_at(image, x, y);
    if (!p) return std::nullopt;
    return p->word;
}

std::optional<std::uint32_t> header_pixel_word(const ImageView& image, std::int64_t ox,
                                               std::int64_t oy, std::int64_t i) {
    return pixel_word(image, ox + i, oy);
}

std::optional<std::uint32_t> block_pixel_word(const ImageView& image, std::int64_t ox,
                                              std::int64_t oy, std::uint32_t w, std::int64_t L) {
    // Width zero must be refused before the division and remainder below.
    if (w == 0 || L < 0) return std::nullopt;
    // The index runs on from row to row: with w = 64, L = 130 is column 2 of row 2.
    return pixel_word(image, ox + L % w, oy + L / w);
}

std::optional<ViewModelHeader> read_viewmodel_header(const ImageView& image, std::int64_t x,
                                                     std::int64_t y) {
    if (image.width < x + 8 || !pixel_at(image, x, y)) return std::nullopt;
    // An empty optional differs from the mark as well, so an unreadable pixel is refused by the
    // same test.
    if (pixel_word(image, x, y) != drov::mark0) return std::nullopt;
    const auto second = pixel_word(image, x + 1, y);
    if (!second || image.width < x + drov::header_px) return std::nullopt;
    if (*second != drov::mark1) return std::nullopt;
    const auto size = header_pixel_word(image, x, y, drov::hdr_size);
    if (!size) return std::nullopt;
    // Twelve bits each: the word 0x088040 gives a width of 136 and a height of 64.
    const std::uint32_t w = *size >> 12, h = *size & 4095;
    if (y + h > image.height || x + w > image.width || w == 0) return std::nullopt;
    const auto counts = header_pixel_word(image, x, y, drov::hdr_counts);
    if (!counts) return std::nullopt;
    return ViewModelHeader{static_cast<std::uint32_t>(x),
                           static_cast<std::uint32_t>(y),
                           w,
                           h,
                           *counts >> 8,
                           *counts & 255};
}

std::optional<CarrierFace> read_pixel_data_block(const ImageView& image, std::int64_t x,
                                                 std::int64_t y) {
    const auto carrier = pixel_at(image, x, y);
    if (!carrier || carrier->alpha < 254) return std::nullopt;
    // The carrier holds its own offset from the block's origin, 12 bits across and 12 down.
    const std::int64_t dx = carrier->word >> 12, dy = carrier->word & 4095;
    const std::int64_t ox = x - dx, oy = y - dy;
    if (ox < 0 || oy < 0) return std::nullopt;
    const auto header = read_viewmodel_header(image, ox, oy);
    if (!header) return std::nullopt;
    const std::int64_t w = header->width, nf = header->faces;
    const std::int64_t linear = dy * w + dx;
    // Carriers of the block's own skins start on the second row, one per face. A pixel of the
    // header row gives a negative face, refused further down.
    std::int64_t face = linear - w;
    std::uint32_t skin = 0;
    if (face >= nf) {
        const auto sk0 = header_pixel_word(image, ox, oy, drov::hdr_skins);
        // The skin table must start below the header row, and its mark and count must both fit in
        // the block.
        if (!sk0 || *sk0 < w || w * header->height < std::int64_t{*sk0} + 2) return std::nullopt;
        if (block_pixel_word(image, ox, oy, header->width, *sk0) != drov::mark_skins)
            return std::nullopt;
        const auto ns = block_pixel_word(image, ox, oy, header->width, std::int64_t{*sk0} + 1);
        if (!ns || nf == 0) return std::nullopt;
        // Skips the mark, the count and one pixel per extra skin; the extra skins' carriers
        // follow, a full set of faces for one skin after another.
        const std::int64_t t = linear - (std::int64_t{*sk0} + *ns + 2);
        if (t < 0 || t >= nf * std::int64_t{*ns}) return std::nullopt;
        // With 10 faces, t = 13 is face 3 of skin 2; the 1 is added because 0 means the block's
        // own skins.
        skin = static_cast<std::uint32_t>(t / nf + 1);
        face = t % nf;
    }
    if (face < 0 || face >= nf || header->bones == 0) return std::nullopt;
    const auto table = header_pixel_word(image, ox, oy, drov::hdr_face_table);
    if (!table) return std::nullopt;
    const std::int64_t base = std::int64_t{*table} + drov::face_px * face;
    const auto first = block_pixel_word(image, ox, oy, header->width, base);
    // The top byte of a face record's first pixel must be below the block's bone count.
    if (!first || (*first >> 16) >= header->bones) return std::nullopt;
    const auto cls = block_pixel_word(image, ox, oy, header->width, base + 13);
    if (!cls) return std::nullopt;
    return CarrierFace{header->x, header->y,         static_cast<std::uint32_t>(face),
                       skin,      (*cls >> 20) & 15, carrier->alpha == 254};
}

bool rect_has_translucent_pixel(const ImageView& image, float x0, float y0, float x1, float y1) {
    const auto range = [](float a, float b, std::uint32_t size) {
        // fmin and fmax take the other bound when one is NaN.
        std::int64_t lo = saturate(std::floor(std::fmin(a, b)));
        std::int64_t hi = saturate(std::ceil(std::fmax(a, b)));
        // A rectangle without extent still covers one pixel: 3.0 to 3.0 becomes the range 3 to 4.
        // At the largest int64 adding 1 would overflow, so the range stays empty.
        if (hi <= lo) hi = lo == std::numeric_limits<std::int64_t>::max() ? lo : lo + 1;
        return std::pair{std::max<std::int64_t>(lo, 0), std::min<std::int64_t>(hi, size)};
    };
    const auto [c0, c1] = range(x0, x1, image.width);
    const auto [r0, r1] = range(y0, y1, image.height);
    for (std::int64_t y = r0; y < r1; ++y)
        for (std::int64_t x = c0; x < c1; ++x)
            if (const auto p = pixel_at(image, x, y); p && p->alpha >= 1 && p->alpha <= 254)
                return true;
    return false;
}

}  // namespace client::render
