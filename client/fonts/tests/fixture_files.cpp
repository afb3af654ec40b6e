/*
 * Serves resource reads from in-memory maps and draws the glyph sheets those maps can hold. The
 * sheet's picture is defined once, in sheet_texel: glyph_sheet paints it into a PNG and
 * texels_unlike_sheet holds decoded pixels against it, so a change of pattern reaches both sides
 * of a comparison. Reads go through a stack whose index 0 is the jar, and the stack must never be
 * emptied, as read_jar takes its front unchecked.
 */
#include "client/fonts/tests/fixture_files.hpp"

#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace client::fonts::testing {

// Putting a path again in the same layer replaces its bytes. Layers passed over while growing stay
// empty: a put into layer 2 of a one-layer stack also creates layer 1.
void FakeLayers::put(std::string_view path, std::string_view bytes, std::size_t layer) {
    if (layers.size() <= layer) layers.resize(layer + 1);
    layers[layer].insert_or_assign(std::string(path), std::string(bytes));
}

// Searches from the last layer down, so a pack's copy hides the jar's. A path found nowhere is a
// success holding no bytes, not an error.
tl::expected<std::optional<Bytes>, ResourceError> FakeLayers::read(std::string_view path) const {
    // Counted before the search, so a miss counts too and a test can tell a remembered miss from a
    // repeated read.
    ++reads[std::string(path)];
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (const auto it = layer->find(path); it != layer->end())
            return std::optional<Bytes>(Bytes(it->second.begin(), it->second.end()));
    return std::optional<Bytes>();
}

// Copies come lowest layer first, and layers without the path are skipped, so an index in the
// result is not a layer number. The whole call counts as one read.
tl::expected<std::vector<Bytes>, ResourceError> FakeLayers::read_every_layer(
    std::string_view path) const {
    ++reads[std::string(path)];
    std::vector<Bytes> out;
    for (const auto& layer : layers)
        if (const auto it = layer.find(path); it != layer.end())
            out.emplace_back(it->second.begin(), it->second.end());
    return out;
}

bool FakeLayers::from_pack(std::string_view path) const {
    // The test precedes the decrement: three layers are looked at as 2, then 1, and the jar at 0
    // is left out.
    for (std::size_t layer = layers.size(); layer-- > 1;)
        if (layers[layer].count(path) != 0) return true;
    return false;
}

tl::expected<std::optional<Bytes>, ResourceError> FakeLayers::read_jar(
    std::string_view path) const {
    if (const auto it = layers.front().find(path); it != layers.front().end())
        return std::optional<Bytes>(Bytes(it->second.begin(), it->second.end()));
    return std::optional<Bytes>();
}

std::string png_of(std::uint32_t width, std::uint32_t height,
                   const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour) {
    std::string samples;
    samples.reserve(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            // Shifting from the top byte down writes red, green, blue, alpha whatever the
            // machine's byte order.
            for (int shift : {24, 16, 8, 0})
                samples.push_back(static_cast<char>((c >> shift) & 0xFF));
        }
    return resources::testing::write_png(width, height, samples);
}

std::uint32_t sheet_texel(std::uint32_t x, std::uint32_t y, std::uint32_t cell_height) {
    // Rows of cells below the first get an index that matches no drawn cell, so they stay clear.
    const std::uint32_t cell = y / cell_height == 0 ? x / 8 : ~0u, i = x % 8, j = y % cell_height;
    // Texel (1, 0) is 0x3C0080FF and (0, 0) is a hole. Red and green follow column and row, so a
    // shifted or mirrored glyph shows up; 20 * j fits its byte for cells up to 13 high.
    if (cell == 0)
        return i < 5 && (i + 2 * j) % 3 != 0 ? (40 * i + 20) << 24 | (20 * j) << 16 | 0x80FF : 0;
    if (cell == 2) return 0x00FF00FFu;
    return 0;
}

std::string glyph_sheet(std::uint32_t columns, std::uint32_t rows, std::uint32_t cell_height,
                        std::uint32_t scale) {
    resources::RgbaImage sheet{columns * 8, rows * cell_height, {}};
    sheet.pixels.reserve(std::size_t{sheet.width} * sheet.height * 4);
    for (std::uint32_t y = 0; y < sheet.height; ++y)
        for (std::uint32_t x = 0; x < sheet.width; ++x) {
            const std::uint32_t c = sheet_texel(x, y, cell_height);
            for (int shift : {24, 16, 8, 0})
                sheet.pixels.push_back(static_cast<std::uint8_t>((c >> shift) & 0xFF));
        }
    return resources::testing::nearest_scaled_png(sheet, scale);
}

std::string sheet_provider(std::string_view file, std::string_view first,
                           std::uint32_t cell_height) {
    // The row must come to 16 characters: `first` has to be a single one, then "bc" and 13 escaped
    // NULs, which the JSON parser turns into empty cells.
    std::string row = fmt::format("{}bc", first);
    for (int i = 0; i < 13; ++i) row += "\\u0000";
    return fmt::format(R"({{"type":"bitmap","file":"{}","height":{},"ascent":{},
                            "chars":["{}"]}})",
                       file, cell_height, cell_height == 8 ? 7 : 10, row);
}

const std::vector<SheetScale> sheet_scales = [] {
    // scale -> kept
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> kept = {
        {1, 1},  {2, 2},   {3, 3},  {4, 4},   {5, 5},  {6, 3},  {7, 7},  {8, 4},  {9, 3},
        {10, 5}, {11, 11}, {12, 3}, {13, 13}, {14, 7}, {15, 3}, {16, 4}, {32, 4},
    };
    std::vector<SheetScale> out;
    for (const auto& [scale, k] : kept) out.push_back({scale, 8, U'a', "a", k});
    // The same scales again for the 12-high page; the char32_t and the UTF-8 text must name the
    // same character.
    for (const auto& [scale, k] : kept) out.push_back({scale, 12, U'ş', "ş", k});
    return out;
}();

std::size_t texels_unlike_sheet(const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                                std::uint32_t height, std::uint32_t kept,
                                std::uint32_t cell_height) {
    // Too short a buffer counts as wholly different instead of being read past its end.
    if (pixels.size() < std::size_t{width} * height * 4) return std::size_t{width} * height;
    std::size_t differing = 0;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // With `kept` 3, pixels 6 to 8 all compare with sheet column 2; `kept` must not be 0.
            const std::uint32_t want = sheet_texel(x / kept, y / kept, cell_height);
            const std::uint8_t* got = &pixels[(std::size_t{y} * width + x) * 4];
            const std::uint32_t alpha = want & 0xFF;
            const bool same = got[3] == alpha && (alpha == 0 || (got[0] == want >> 24 &&
                                                                 got[1] == ((want >> 16) & 0xFF) &&
                                                                 got[2] == ((want >> 8) & 0xFF)));
            differing += same ? 0 : 1;
        }
    return differing;
}

// Read in binary so that no byte is translated; a file that cannot be opened gives an empty
// string.
std::string test_ttf() {
    std::ifstream in(QUENK_TEST_TTF, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace client::fonts::testing
