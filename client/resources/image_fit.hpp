#pragma once
// Drawing a texture smaller where a bound has no room for it at its own
// size: an atlas keeps a smaller copy rather than losing the texture, and a
// sprite keeps its place on screen whatever its texture's size, so the
// smaller copy is drawn where the full one would have been.

#include "client/resources/png.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace client::resources {

class ResourceReader;

using ImageSize = PngSize;

// How many times the client jar's image a pack's image is by its size
// alone, whatever its texels: each side `times` times the jar's. It is what
// lays an image out (the screens lay an artist's own larger drawing out at
// the jar's size) and all that a road sizing an image from its header knows.
// Whether the jar's texels are kept is a texel multiple's to say: how many
// times the jar's image one is where its texels are the jar's scaled
// (texel_multiple_of()), a plain count, which the rule below shrinks by. A
// size multiple is a type of its own so that it never stands in for one.
struct SizeMultiple {
    constexpr explicit SizeMultiple(std::uint32_t t) : times(t) {}
    std::uint32_t times;
    bool operator==(const SizeMultiple&) const = default;
};

// k where each side of `image` is k times the jar's (1 for the jar's own);
// none where it is not the jar's scaled by a whole number (another layout, a
// fraction of it, no such image in the jar).
std::optional<SizeMultiple> jar_multiple(ImageSize image, std::optional<ImageSize> jar);
// The size of the jar's image that one read at `read` is `multiple` times:
// none without a multiple, for a multiple of zero, or where a side is not a
// whole multiple of it.
std::optional<ImageSize> jar_size(ImageSize read, std::optional<SizeMultiple> multiple);

// The size the jar's copy of `path` has by its header; none when the jar
// holds no readable image there.
std::optional<ImageSize> jar_image_size(const ResourceReader& reader, std::string_view path);

// What of a file a road keeps: the whole image, or its first animation
// frame as its ".mcmeta" cuts it.
enum class ImageCut : std::uint8_t { Whole, FirstFrame };
// jar_multiple() of an image read from `path` at `read` (after `cut`)
// against the jar's copy cut alike: its first frame by the jar's own
// ".mcmeta", so that a pack's animation of another frame count than the
// jar's, or of a texture the jar keeps still, is taken frame for frame. 1
// when the jar's copy is the one read, without reading it again.
std::optional<SizeMultiple> size_multiple_of(const ResourceReader& reader, std::string_view path,
                                             ImageSize read, ImageCut cut);

// The rule of every road that keeps an image smaller than it was read (an
// atlas without room, a side it cannot pass, a texel density no screen
// shows), from the largest size down:
//   - where the image's texels are the jar's scaled k times
//     (`texel_multiple`), it is shrunk by a factor of k, so that each of the
//     jar's texels stays a whole square of texels and a pack scaled by
//     nearest neighbour at any whole scale draws the jar's own pixels;
//   - otherwise, or where not even the jar's size fits, at the largest size
//     below that keeps its aspect.
// Kept is the smallest size `enough` takes (what the road's screens draw at
// their largest, say) when `fits` takes it too; else the largest that `fits`
// takes; none when not even one texel fits. `fits` must take every size
// below one it takes, and `enough` every size above one it takes; it may be
// called for sizes it does not end with, so a caller that places the image
// as it checks places it again at the size returned.
template <typename Fits, typename Enough>
std::optional<ImageSize> kept_size(ImageSize read, std::optional<std::uint32_t> texel_multiple,
                                   Fits&& fits, Enough&& enough);
template <typename Fits>
std::optional<ImageSize> kept_size(ImageSize read, std::optional<std::uint32_t> texel_multiple,
                                   Fits&& fits) {
    return kept_size(read, texel_multiple, fits, [](ImageSize) { return false; });
}
// kept_size() under the longest side `side` (at least one texel).
ImageSize kept_within_side(ImageSize read, std::optional<std::uint32_t> texel_multiple,
                           std::uint32_t side);

// The texel multiple a road that lays images out from their headers alone
// sizes one by: its size multiple, as though its texels were the jar's
// scaled, so that a pack scaled from the jar's keeps whole texels of them.
// Only the decoded image says whether they are (image_keeps_texels()): an
// artist's own drawing at that size is warned of then.
std::optional<std::uint32_t> laid_out_texel_multiple(std::optional<SizeMultiple> size_multiple);

// How many times the jar's image the copy of an image read at `read` (its
// texels the jar's scaled `texel_multiple` times) kept at `kept` is: what a
// road that shrinks the copy again may shrink it by. None where the copy is
// not the jar's scaled by a whole number, or not the read shrunk by a whole
// factor.
std::optional<std::uint32_t> kept_multiple(ImageSize read,
                                           std::optional<std::uint32_t> texel_multiple,
                                           ImageSize kept);
// Whether a copy kept at `kept` of an image read at `read` keeps every texel
// a screen shows, asked of sizes alone: the image itself, or whole texels of
// the jar's image, where `texel_multiple` is known to hold the jar's texels
// scaled (texel_multiple_of()). What the console warns of is a copy that
// does not.
bool keeps_texels(ImageSize read, std::optional<std::uint32_t> texel_multiple, ImageSize kept);
// The same asked of a size multiple, all that a road laying images out from
// their headers has: whether the copy's size alone leaves the jar's texels
// whole. A copy it is false of loses texels a screen shows; one it is true
// of keeps them only where its texels are the jar's scaled, which the
// decoded image tells (image_keeps_texels()).
bool size_keeps_texels(ImageSize read, std::optional<SizeMultiple> size_multiple, ImageSize kept);

// Whether every `factor` x `factor` block of `image`'s texels (its sides
// whole multiples of `factor`) is one colour, clear texels all alike: what a
// pack scaled by nearest neighbour holds, and what an artist's own drawing
// at that size does not, so that shrinking it by `factor` loses nothing.
bool made_of_blocks(const RgbaImage& image, std::uint32_t factor);
// `size_multiple` (jar_multiple() of `image`'s size) where `image`'s texels
// are the jar's scaled, made of blocks of it; none for an artist's own
// drawing at that size, which a smaller copy loses texels of, however it is
// shrunk.
std::optional<std::uint32_t> texel_multiple_of(const RgbaImage& image,
                                               std::optional<SizeMultiple> size_multiple);
// keeps_texels() asked of `image`'s own texels, whatever the jar holds: the
// image itself, or a copy whose every texel stands for a block of one
// colour.
bool image_keeps_texels(const RgbaImage& image, ImageSize kept);

// The size `width` × `height` takes with its longer side at most `side`,
// keeping its aspect (each side at least one texel); unchanged when it is
// within the bound already.
PngSize fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t side);

namespace image_fit_detail {

// The size multiple a texel multiple is too.
inline std::optional<SizeMultiple> by_size(std::optional<std::uint32_t> texel_multiple) {
    if (!texel_multiple) return std::nullopt;
    return SizeMultiple{*texel_multiple};
}

// The sizes kept_size() tries for an image that is not the jar's scaled:
// `read` under the longest side s, for s from its longest side down to 1.
template <typename Fits, typename Enough>
std::optional<ImageSize> kept_any_size(ImageSize read, Fits& fits, Enough& enough) {
    const std::uint32_t longest = std::max(read.width, read.height);
    if (longest == 0) return fits(read) ? std::optional<ImageSize>(read) : std::nullopt;
    const auto at = [&](std::uint32_t side) { return fitted_size(read.width, read.height, side); };
    // The smallest side `enough` takes.
    if (enough(at(longest))) {
        std::uint32_t lo = 1, hi = longest;  // enough(at(hi))
        while (lo < hi) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (enough(at(mid)))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (fits(at(hi))) return at(hi);
    }
    // The largest side `fits` takes.
    if (!fits(at(1))) return std::nullopt;
    std::uint32_t lo = 1, hi = longest;  // fits(at(lo))
    while (lo < hi) {
        const std::uint32_t mid = hi - (hi - lo) / 2;
        if (fits(at(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return at(lo);
}

}  // namespace image_fit_detail

template <typename Fits, typename Enough>
std::optional<ImageSize> kept_size(ImageSize read, std::optional<std::uint32_t> texel_multiple,
                                   Fits&& fits, Enough&& enough) {
    const std::optional<ImageSize> jar = jar_size(read, image_fit_detail::by_size(texel_multiple));
    if (!jar) return image_fit_detail::kept_any_size(read, fits, enough);
    const std::uint32_t k = *texel_multiple;
    const auto by = [&](std::uint32_t f) { return ImageSize{read.width / f, read.height / f}; };
    // The largest factor whose size `enough` still takes, then the smallest
    // one `fits` takes.
    std::optional<std::uint32_t> most;
    for (std::uint32_t f = 1; f <= k; ++f)
        if (k % f == 0 && enough(by(f))) most = f;
    if (most && fits(by(*most))) return by(*most);
    for (std::uint32_t f = 1; f <= k; ++f)
        if (k % f == 0 && fits(by(f))) return by(f);
    return image_fit_detail::kept_any_size(*jar, fits, enough);
}

// `in` at a size no larger on either side, each texel the average of the
// texels it covers, colours weighted by their alpha so that clear texels do
// not darken an edge. `out`'s storage is reused.
void shrink_image(const RgbaImage& in, ImageSize size, RgbaImage& out);
RgbaImage shrink_image(const RgbaImage& in, ImageSize size);

}  // namespace client::resources
