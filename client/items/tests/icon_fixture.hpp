/*
 * Builds model files and textures in memory and checks rendered pixels against letter drawings.
 * Letters serve in both directions: letter_texture turns rows and a palette into a PNG, and
 * expect_icon_pixels turns rows and a palette into the expected bytes. The ruby uses the same rows
 * for both, since its icon equals its texture, while the crate's texture is drawn in code and its
 * icon has golden rows and a palette of its own. A change to a model, a texture or the display
 * setting therefore has to be matched in the golden data.
 */
#pragma once
// Two fixture items for icon tests, a flat generated item ("item/ruby") and
// a block ("block/crate"), with the golden pixels of their 16 x 16 icons:
// one letter per pixel, '.' transparent, every other letter a colour of
// its palette.

#include "client/items/tests/memory_source.hpp"
#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace client::items::testing {

using Palette = std::map<char, std::array<std::uint8_t, 4>>;

// A 16 x 16 texture drawn with letters, each standing for one colour.
inline std::string letter_texture(const std::vector<std::string>& rows, const Palette& colours) {
    // Four bytes per letter, so 16 rows of 16 letters give the 1024 bytes that the fixed size
    // below calls for; the row lengths are not checked here.
    std::string rgba;
    for (const std::string& row : rows)
        for (char c : row) {
            // A letter absent from the palette throws std::out_of_range, so a typing slip in a
            // drawing ends the test instead of giving a wrong colour.
            const auto& p = colours.at(c);
            rgba.append(reinterpret_cast<const char*>(p.data()), 4);
        }
    return resources::testing::write_png(16, 16, rgba);
}

// The outline is symmetric but the two 'w' pixels are not: they sit at column 7 of row 5 and
// column 6 of row 6, so a mirrored or upside-down icon fails the comparison.
inline const std::vector<std::string> ruby_rows = {
    "................", "................", ".......oo.......", "......orro......",
    ".....orrrro.....", "....orrwrrro....", "...orrwrrrrro...", "..orrrrrrrrrro..",
    "..orrrrrrrrrro..", "...orrrrrrrro...", "....orrrrrro....", ".....orrrro.....",
    "......orro......", ".......oo.......", "................", "................"};
// '.' needs an entry here because these rows are also painted into a texture, where each letter is
// looked up.
inline const Palette ruby_colours = {{'.', {0, 0, 0, 0}},
                                     {'o', {90, 10, 20, 255}},
                                     {'r', {220, 30, 50, 255}},
                                     {'w', {255, 200, 210, 255}}};

// The crate block turned by the usual block display (30, 225, 0) at
// 0.625: its top at shade 1, east at 0.6505 and north at 0.4 (side
// light), edges mixing the texture's dark outline and diagonal.
inline const std::vector<std::string> crate_icon_rows = {
    ".......AA.......", ".....ABCCBA.....", "...ABCCCCCCBA...", ".DEFFGFGGFGFFEH.",
    ".IJKLCCCCCCLMNO.", ".PQRJKLCCLMNSTU.", ".QVWXRJKMNSTYYU.", ".QXQWWXZabYYYYU.",
    ".QWVWWWcdefYYYU.", ".QWWVWWcdYUeYYU.", ".QWWQXWcdYYbebU.", ".QWWWVWcdYYYTeg.",
    ".hPWWijcdYYYYkl.", "...hPWVcdYYkm...", ".....hnodkm.....", ".......pq......."};
// Unmixed colours can be checked by hand: the outline (100, 60, 30) gives 'p' (65, 39, 20) at
// 0.6505 and 'q' (40, 24, 12) at 0.4. These letters have nothing to do with the 'a' and 'b' of the
// crate's texture.
inline const Palette crate_icon_palette = {
    {'A', {120, 78, 42, 255}},  {'B', {163, 116, 68, 255}}, {'C', {200, 150, 90, 255}},
    {'D', {97, 58, 29, 255}},   {'E', {138, 94, 53, 255}},  {'F', {175, 128, 75, 255}},
    {'G', {181, 133, 79, 255}}, {'H', {94, 56, 28, 255}},   {'I', {71, 44, 23, 255}},
    {'J', {93, 59, 31, 255}},   {'K', {148, 104, 59, 255}}, {'L', {194, 144, 86, 255}},
    {'M', {146, 103, 59, 255}}, {'N', {79, 50, 26, 255}},   {'O', {56, 38, 21, 255}},
    {'P', {106, 76, 44, 255}},  {'Q', {114, 83, 49, 255}},  {'R', {100, 70, 40, 255}},
    {'S', {64, 44, 25, 255}},   {'T', {78, 58, 35, 255}},   {'U', {70, 51, 30, 255}},
    {'V', {110, 79, 46, 255}},  {'W', {130, 98, 59, 255}},  {'X', {126, 94, 56, 255}},
    {'Y', {80, 60, 36, 255}},   {'Z', {88, 59, 32, 255}},   {'a', {46, 29, 15, 255}},
    {'b', {75, 56, 33, 255}},   {'c', {98, 68, 39, 255}},   {'d', {60, 42, 24, 255}},
    {'e', {63, 44, 26, 255}},   {'f', {68, 49, 29, 255}},   {'g', {55, 38, 21, 255}},
    {'h', {78, 51, 27, 255}},   {'i', {118, 87, 51, 255}},  {'j', {122, 90, 54, 255}},
    {'k', {65, 47, 27, 255}},   {'l', {44, 28, 14, 255}},   {'m', {48, 31, 17, 255}},
    {'n', {102, 72, 41, 255}},  {'o', {77, 50, 27, 255}},   {'p', {65, 39, 20, 255}},
    {'q', {40, 24, 12, 255}},
};

// The models and textures of both items.
inline MemorySource icon_fixture_files() {
    MemorySource files;
    files.model("item/generated", R"({"parent":"builtin/generated","gui_light":"front"})");
    files.model("item/ruby", R"({"parent":"item/generated","textures":{"layer0":"item/ruby"}})");
    files.files["assets/minecraft/textures/item/ruby.png"] =
        letter_texture(ruby_rows, ruby_colours);
    // The crate gets its light and display from here, its faces from block/cube_all and its
    // texture from its own file, so its icon also depends on the merging along the parents.
    files.model(
        "block/block",
        R"({"gui_light":"side","display":{"gui":{"rotation":[30,225,0],"translation":[0,0,0],"scale":[0.625,0.625,0.625]}}})");
    files.model(
        "block/cube_all",
        R"({"parent":"block/block","elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{)"
        R"("down":{"texture":"#all"},"up":{"texture":"#all"},"north":{"texture":"#all"},)"
        R"("south":{"texture":"#all"},"west":{"texture":"#all"},"east":{"texture":"#all"}}}]})");
    files.model("block/crate", R"({"parent":"block/cube_all","textures":{"all":"block/crate"}})");
    std::vector<std::string> crate(16, std::string(16, 'a'));
    // The border and the x == y diagonal are dark. The diagonal runs from top left to bottom
    // right, so a face whose texture is mirrored left to right shows up in the golden pixels.
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 16; ++x)
            if (x == 0 || y == 0 || x == 15 || y == 15 || x == y) crate[y][x] = 'b';
    files.files["assets/minecraft/textures/block/crate.png"] =
        letter_texture(crate, {{'a', {200, 150, 90, 255}}, {'b', {100, 60, 30, 255}}});
    return files;
}

// 16 x 16 RGBA pixels, rows top first, against their golden letters.
inline void expect_icon_pixels(std::uint32_t width, const std::vector<std::uint8_t>& pixels,
                               const std::vector<std::string>& rows, const Palette& palette) {
    // A failed ASSERT leaves this function alone, and the caller runs on. Width 16 with 1024 bytes
    // also settles the height, and keeps the indexing below within the pixels.
    ASSERT_EQ(width, 16u);
    ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            const std::size_t at = (y * 16 + x) * 4;
            const std::array<std::uint8_t, 4> found{pixels[at], pixels[at + 1], pixels[at + 2],
                                                    pixels[at + 3]};
            const char c = rows[y][x];
            // '.' is answered before the palette is asked, so crate_icon_palette needs no entry
            // for it. An empty pixel must have zero colour as well as zero alpha.
            const std::array<std::uint8_t, 4> expected =
                c == '.' ? std::array<std::uint8_t, 4>{0, 0, 0, 0} : palette.at(c);
            EXPECT_EQ(found, expected) << "pixel " << x << ", " << y;
        }
}

}  // namespace client::items::testing
