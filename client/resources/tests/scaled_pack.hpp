#pragma once
// A texture pack of a jar's textures drawn larger, as the high-resolution
// packs players use are: each texture one colour, written in about the time
// its small compressed size takes, so that even large packs are made fast.

#include "client/resources/atlas.hpp"
#include "client/resources/png.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace client::resources::testing {

using Rgba = std::array<std::uint8_t, 4>;

// A PNG of one opaque or clear colour, its rows after the first filtered to
// zeros.
std::string solid_png_fast(std::uint32_t width, std::uint32_t height, Rgba colour);

// The image drawn `factor` times larger by nearest neighbour, each texel a
// square of its colour, as an artist makes a pack of more texels from the
// jar's own images.
RgbaImage nearest_scaled(const RgbaImage& image, std::uint32_t factor);
std::string nearest_scaled_png(const RgbaImage& image, std::uint32_t factor);
// The image as an RGBA8 PNG.
std::string png_of(const RgbaImage& image);

// How many texels of `image` are not those of `jar` scaled `times` by
// nearest neighbour, a clear texel's colour aside: all of them where the
// sizes differ. The one check of a copy kept at whole texels of the jar's.
std::size_t texels_off(const RgbaImage& image, const RgbaImage& jar, std::uint32_t times);
// The texels of the atlas's slot `sprite`, to weigh with texels_off().
RgbaImage slot_texels(const BlockAtlas& atlas, const AtlasSprite& sprite);

// The scales a road that keeps a pack's image smaller is tried at: every
// whole one to 16, and 32.
inline constexpr std::array<std::uint32_t, 16> pack_scales = {2,  3,  4,  5,  6,  7,  8,  9,
                                                              10, 11, 12, 13, 14, 15, 16, 32};

// A texture of the jar for such a pack: every texel a colour of its own
// (`seed` shifts them), one in seven clear (its colour kept) and one in five
// translucent, as an entity's texture has them.
RgbaImage distinct_texels(std::uint32_t width, std::uint32_t height, std::uint8_t seed = 0);

// An animation strip of `frames` such textures of `side` texels a side,
// stacked top to bottom, each of texels of its own.
RgbaImage distinct_frames(std::uint32_t side, std::uint32_t frames);

// A texture of the jar, opaque, whose every texel differs from its four
// neighbours: a copy that keeps any texel but whole ones of it shows.
RgbaImage pattern_texels(std::uint32_t width, std::uint32_t height);

// An opaque colour of its own for every texture path.
Rgba colour_of_path(std::string_view path);

struct ScaledPackOptions {
    std::uint32_t factor = 8;
    // The jar's texture paths (assets/<ns>/textures/...png) that go in; the
    // fonts are always left out, as their glyph grids are read by size.
    std::function<bool(std::string_view path)> keep = [](std::string_view) { return true; };
    std::function<Rgba(std::string_view path)> colour = colour_of_path;
};

// Writes the pack (with the jar's ".mcmeta" files of those textures) to
// `out`; the number of textures in it.
std::size_t write_scaled_pack(const std::filesystem::path& jar, const std::filesystem::path& out,
                              const ScaledPackOptions& options = {});

}  // namespace client::resources::testing
