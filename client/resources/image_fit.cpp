#include "client/resources/image_fit.hpp"

#include "client/resources/layers.hpp"
#include "client/resources/texture_meta.hpp"

#include <algorithm>
#include <cstring>

namespace client::resources {

std::optional<SizeMultiple> jar_multiple(ImageSize image, std::optional<ImageSize> jar) {
    if (!jar || jar->width == 0 || jar->height == 0 || image.width % jar->width != 0 ||
        image.height % jar->height != 0)
        return std::nullopt;
    const std::uint32_t k = image.width / jar->width;
    if (k == 0 || image.height / jar->height != k) return std::nullopt;
    return SizeMultiple{k};
}

std::optional<ImageSize> jar_image_size(const ResourceReader& reader, std::string_view path) {
    auto bytes = reader.read_jar(path);
    if (!bytes || !*bytes) return std::nullopt;
    return png_size(**bytes);
}

std::optional<ImageSize> jar_size(ImageSize read, std::optional<SizeMultiple> multiple) {
    if (!multiple) return std::nullopt;
    const std::uint32_t k = multiple->times;
    if (k == 0 || read.width % k != 0 || read.height % k != 0) return std::nullopt;
    return ImageSize{read.width / k, read.height / k};
}

std::optional<SizeMultiple> size_multiple_of(const ResourceReader& reader, std::string_view path,
                                             ImageSize read, ImageCut cut) {
    if (!reader.from_pack(path)) return SizeMultiple{1};
    std::optional<ImageSize> jar = jar_image_size(reader, path);
    if (jar && cut == ImageCut::FirstFrame) {
        const FrameSize frame = jar_first_frame_size(reader, path, jar->width, jar->height);
        jar = ImageSize{frame.width, frame.height};
    }
    return jar_multiple(read, jar);
}

ImageSize kept_within_side(ImageSize read, std::optional<std::uint32_t> texel_multiple,
                           std::uint32_t side) {
    return kept_size(read, texel_multiple,
                     [side](ImageSize s) { return s.width <= side && s.height <= side; })
        .value_or(ImageSize{1, 1});
}

std::optional<std::uint32_t> laid_out_texel_multiple(std::optional<SizeMultiple> size_multiple) {
    if (!size_multiple) return std::nullopt;
    return size_multiple->times;
}

namespace {

// How many times the jar's image a copy kept at `kept` of an image read at
// `read` (`multiple` times the jar's) is, by size. Only a whole shrink of
// the read keeps its texels whole: 24 from 80 is three times an 8-texel
// jar's image in size alone.
std::optional<SizeMultiple> kept_size_multiple(ImageSize read, std::optional<SizeMultiple> multiple,
                                               ImageSize kept) {
    const auto m = jar_multiple(kept, jar_size(read, multiple));
    if (!m || multiple->times % m->times != 0) return std::nullopt;
    return m;
}

}  // namespace

std::optional<std::uint32_t> kept_multiple(ImageSize read,
                                           std::optional<std::uint32_t> texel_multiple,
                                           ImageSize kept) {
    // A whole shrink of the jar's texels scaled is of the jar's texels
    // scaled too.
    const auto m = kept_size_multiple(read, image_fit_detail::by_size(texel_multiple), kept);
    if (!m) return std::nullopt;
    return m->times;
}

bool keeps_texels(ImageSize read, std::optional<std::uint32_t> texel_multiple, ImageSize kept) {
    return size_keeps_texels(read, image_fit_detail::by_size(texel_multiple), kept);
}

bool size_keeps_texels(ImageSize read, std::optional<SizeMultiple> size_multiple, ImageSize kept) {
    return kept == read || kept_size_multiple(read, size_multiple, kept).has_value();
}

bool made_of_blocks(const RgbaImage& image, std::uint32_t factor) {
    const std::size_t w = image.width, h = image.height;
    if (!jar_size({image.width, image.height}, SizeMultiple{factor}) ||
        image.pixels.size() < w * h * 4)
        return false;
    if (factor == 1) return true;
    // Clear texels are one class, any other colour its own.
    const auto same = [](const std::uint8_t* a, const std::uint8_t* b) {
        return (a[3] == 0 && b[3] == 0) || std::memcmp(a, b, 4) == 0;
    };
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = &image.pixels[y * w * 4];
        if (y % factor == 0) {
            // A block's first row: each run of `factor` texels one colour.
            for (std::size_t x = 0; x < w; ++x)
                if (!same(&row[x * 4], &row[(x - x % factor) * 4])) return false;
            continue;
        }
        // Any other row repeats the block's first, the whole row at once
        // where a pack scaled by nearest neighbour copied it.
        const std::uint8_t* top = &image.pixels[(y - y % factor) * w * 4];
        if (std::memcmp(row, top, w * 4) == 0) continue;
        for (std::size_t x = 0; x < w; ++x)
            if (!same(&row[x * 4], &top[x * 4])) return false;
    }
    return true;
}

std::optional<std::uint32_t> texel_multiple_of(const RgbaImage& image,
                                               std::optional<SizeMultiple> size_multiple) {
    if (!size_multiple) return std::nullopt;
    const std::uint32_t k = size_multiple->times;
    if (k > 1 && !made_of_blocks(image, k)) return std::nullopt;
    return k;
}

bool image_keeps_texels(const RgbaImage& image, ImageSize kept) {
    const ImageSize read{image.width, image.height};
    // The jar's image, for the question, is the copy itself: its texels are
    // kept where the image is made of blocks of the factor it was shrunk by.
    return keeps_texels(read, texel_multiple_of(image, jar_multiple(read, kept)), kept);
}

PngSize fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t side) {
    if (width <= side && height <= side) return {width, height};
    const auto shorter = [&](std::uint32_t a, std::uint32_t b) {
        return std::max<std::uint32_t>(
            1, static_cast<std::uint32_t>((std::uint64_t{a} * side + b / 2) / b));
    };
    return width >= height ? PngSize{side, shorter(height, width)}
                           : PngSize{shorter(width, height), side};
}

void shrink_image(const RgbaImage& in, ImageSize size, RgbaImage& out) {
    const std::uint32_t w = in.width, h = in.height;
    out.width = std::min(size.width, w);
    out.height = std::min(size.height, h);
    out.pixels.assign(std::size_t{out.width} * out.height * 4, 0);
    // An image short of its pixels gives clear texels rather than a read
    // past its end.
    if (in.pixels.size() < std::size_t{w} * h * 4 || out.width == 0 || out.height == 0) return;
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

RgbaImage shrink_image(const RgbaImage& in, ImageSize size) {
    RgbaImage out;
    shrink_image(in, size, out);
    return out;
}

}  // namespace client::resources
