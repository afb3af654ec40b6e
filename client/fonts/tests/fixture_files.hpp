#pragma once
// Resource layers in memory for the tests (the client jar first, then the
// packs), and small images drawn cell by cell.

#include "client/fonts/font_store.hpp"
#include "platform/gpu/types.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace client::fonts::testing {

using Bytes = std::vector<std::uint8_t>;
using ResourceError = resources::ResourceError;

struct FakeLayers final : ResourceReader {
    std::vector<std::map<std::string, std::string, std::less<>>> layers{1};
    mutable std::map<std::string, int, std::less<>> reads;  // reads per path, the jar's copy's not

    // Into layer `layer` (0 the jar, the packs above it), growing the stack
    // as needed.
    void put(std::string_view path, std::string_view bytes, std::size_t layer = 0);

    tl::expected<std::optional<Bytes>, ResourceError> read(std::string_view path) const override;
    tl::expected<std::vector<Bytes>, ResourceError> read_every_layer(
        std::string_view path) const override;
    std::vector<std::string> namespaces() const override { return {"minecraft"}; }
    bool from_pack(std::string_view path) const override;
    tl::expected<std::optional<Bytes>, ResourceError> read_jar(
        std::string_view path) const override;
};

// An RGBA PNG whose pixel (x, y) is `colour(x, y)` as 0xRRGGBBAA.
std::string png_of(std::uint32_t width, std::uint32_t height,
                   const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour);

// A glyph sheet's texel at the game's resolution, 0xRRGGBBAA, in cells of
// 8 × `cell_height`: the first cell's glyph is five columns wide, in
// colours and holes that differ texel by texel; the second cell is empty,
// the third opaque green all over, the others empty.
std::uint32_t sheet_texel(std::uint32_t x, std::uint32_t y, std::uint32_t cell_height);
// The PNG of `columns` × `rows` such cells, drawn `scale` times larger by
// nearest neighbour, as a high-resolution pack draws the game's pages.
std::string glyph_sheet(std::uint32_t columns, std::uint32_t rows, std::uint32_t cell_height,
                        std::uint32_t scale);

// The bitmap provider of such a sheet in `file`: one row of 16 cells,
// drawn `cell_height` pixels high (ascent 7, or 10 for the Turkish page's
// 12), `first` in the first cell and "b" and "c" after it.
std::string sheet_provider(std::string_view file, std::string_view first,
                           std::uint32_t cell_height);
// The largest GUI scale the sheets are fitted for: a 1280 x 720 window's.
inline constexpr std::uint32_t sheet_gui_scale = 3;
// The sheets of the game's two page heights at 1 to 16 and 32 times its
// resolution, with the character of the first cell and the texels a game
// texel keeps once fitted for sheet_gui_scale: the smallest factor of the
// scale that keeps at least three, the whole scale where none does.
struct SheetScale {
    std::uint32_t scale = 1, cell_height = 8;
    char32_t first = U'a';
    std::string_view first_utf8;
    std::uint32_t kept = 1;
};
extern const std::vector<SheetScale> sheet_scales;
// How many texels of `width` × `height` RGBA8 pixels differ from the
// sheet's texels repeated `kept` times (colours compared where opaque).
std::size_t texels_unlike_sheet(const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                                std::uint32_t height, std::uint32_t kept,
                                std::uint32_t cell_height);

// The texture side of the device the tests' GUI draws for, which every
// texture of their packs fits.
inline constexpr std::uint32_t device_side = platform::gpu::Limits{}.max_texture_dimension_2d;

// The bytes of the TrueType font the tests use.
std::string test_ttf();

}  // namespace client::fonts::testing
