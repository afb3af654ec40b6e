// The menu font: its glyph table, the strict reading of its definition
// files with the exact errors, and the draw primitives over the GUI atlas.

#include "client/fonts/menu_font.hpp"
#include "client/fonts/menu_draw.hpp"
#include "client/fonts/tests/fixture_batch.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/gui/tests/fixture_resources.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace client::fonts {
namespace {

using gui::testing::FakeResources;

const std::string font_path = "assets/minecraft/font/default.json";

std::string providers(std::string_view list) {
    return fmt::format(R"({{"providers":[{}]}})", list);
}

// A 16 × 16 page of 2 × 2 cells: "a" shows 3 columns, "b" nothing, "c" all 8.
std::string page16() {
    return testing::png_of(16, 16, [](std::uint32_t x, std::uint32_t y) {
        const std::uint32_t cell = (y / 8) * 2 + x / 8, ix = x % 8;
        if (cell == 0) return ix < 3 ? 0xFFFFFFFFu : 0u;
        if (cell == 2) return 0xFFFFFFFFu;
        return 0u;
    });
}

std::string bitmap(int height, int ascent, std::string_view rows = R"("ab","cd")",
                   std::string_view extra = "") {
    return fmt::format(R"({{"type":"bitmap","file":"font/p.png","height":{},"ascent":{},
                            "chars":[{}]{}}})",
                       height, ascent, rows, extra);
}

struct Built {
    tl::expected<gui::MenuFont, FontError> font;
    gui::GuiAtlas atlas;
};

Built build(const FakeResources& files) {
    Built out{tl::unexpected(FontError{}), {}};
    out.font = create_menu_font(files, out.atlas);
    return out;
}

FakeResources files_with(std::string_view definition) {
    FakeResources files;
    files.put(font_path, definition);
    files.put("assets/minecraft/textures/font/p.png", page16());
    return files;
}

TEST(MenuFont, GlyphTableKeepsTheFirstGlyphAndItsLimit) {
    gui::MenuFont font;
    add_menu_glyph(font, U'a', {0, 0, 1, 1, 1, 1, 0, 3});
    add_menu_glyph(font, U'a', {0, 0, 1, 1, 1, 1, 0, 9});
    add_menu_glyph(font, 0x1F600, {0, 0, 1, 1, 1, 1, 0, 5});
    EXPECT_EQ(gui::menu_glyph(font, U'a').advance, 3);
    EXPECT_EQ(gui::glyph_index(font, 0x1F600), 1);
    EXPECT_EQ(gui::glyph_index(font, 0x1F601), gui::no_menu_glyph);
    EXPECT_EQ(font.page_slots.size(), 1u);
    for (char32_t c = 0x100; font.glyphs.size() < 0xFFFF; ++c) add_menu_glyph(font, c, {});
    add_menu_glyph(font, U'b', {});
    EXPECT_EQ(font.glyphs.size(), 0xFFFFu);
    EXPECT_EQ(gui::glyph_index(font, U'b'), gui::no_menu_glyph);
}

TEST(MenuFont, BitmapPagesAndSpacesBecomeGlyphs) {
    struct Case {
        std::string definition;
        std::vector<std::pair<char32_t, gui::MenuGlyph>> glyphs;
    };
    const gui::MenuGlyph a8{0, 0, 3, 8, 3, 8, 0, 4};
    const std::vector<Case> cases = {
        {providers(bitmap(8, 7)),
         {{U'a', a8}, {U'b', {8, 0, 8, 8, 0, 8, 0, 1}}, {U'c', {0, 8, 8, 16, 8, 8, 0, 9}}}},
        {providers(bitmap(16, 14)), {{U'a', {0, 0, 3, 8, 6, 16, -7, 7}}}},
        {providers(bitmap(16, 16)), {{U'a', {0, 0, 3, 8, 6, 16, -9, 7}}}},
        {providers(R"({"type":"space","advances":{"a":4.5,"xy":2,"":7}},)" + bitmap(8, 7)),
         {{U'a', {0, 0, 0, 0, 0, 0, 0, 4.5f}},
          {U'x', {0, 0, 0, 0, 0, 0, 0, 2}},
          {U'c', {0, 8, 8, 16, 8, 8, 0, 9}}}},
        {providers(bitmap(8, 7, R"("a\u0000","ca")") + "," + bitmap(8, 7)),
         {{U'a', a8}, {U'b', {24, 0, 24, 8, 0, 8, 0, 1}}}},  // b from the second page
        {providers(bitmap(8, 7, R"("xx","xx")", R"(,"filter":{"uniform":true})") + "," +
                   bitmap(8, 7, R"("ab","cd")", R"(,"filter":{"uniform":false})") +
                   R"(,{"type":"ttf","file":"x.ttf"},{"type":"legacy_unicode"})"),
         {{U'a', a8}}},
        {providers(R"({"type":"bitmap","file":"font/absent.png","ascent":7,"chars":["q"]},)" +
                   bitmap(8, 7)),
         {{U'a', a8}}},
        {R"([[)" + bitmap(8, 7) + "]]", {{U'a', a8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        Built built = build(files_with(c.definition));
        ASSERT_TRUE(built.font) << built.font.error().display();
        // The box is placed after the white patch that the atlas starts with
        // elsewhere; here it is the atlas's first image, the page the next.
        for (const auto& [cp, expected] : c.glyphs) {
            gui::MenuGlyph g = gui::menu_glyph(*built.font, cp);
            g.u0 -= 5, g.u1 -= 5;  // the page lies right of the 5-texel box
            if (expected.width == 0 && expected.height == 0) g.u0 = g.u1 = 0;
            EXPECT_EQ(g.u0, expected.u0) << char(cp);
            EXPECT_EQ(g.v0, expected.v0) << char(cp);
            EXPECT_EQ(g.u1, expected.u1) << char(cp);
            EXPECT_EQ(g.v1, expected.v1) << char(cp);
            EXPECT_EQ(g.width, expected.width) << char(cp);
            EXPECT_EQ(g.height, expected.height) << char(cp);
            EXPECT_EQ(g.y_offset, expected.y_offset) << char(cp);
            EXPECT_EQ(g.advance, expected.advance) << char(cp);
        }
        EXPECT_EQ(gui::menu_glyph(*built.font, U'Z').advance, 6);  // the box
        EXPECT_EQ(built.font->fallback.u0, 0);
    }
}

// A pack's page at 2 to 32 times the game's resolution (4096 texels wide
// at 32) goes into the GUI atlas fitted as the chat's pages are, for the
// window's largest GUI scale: the game's widths and advances, its texels
// each repeated a whole number of times. At 11 and 13 times a cell (88 and
// 104 texels wide) passes the menu font's share of the atlas (64 a cell of
// 16 columns), and only the game's own size divides the scale.
TEST(MenuFont, APageAtAnyResolutionGoesInFitted) {
    const std::string page_path = "assets/minecraft/textures/font/p.png";
    for (testing::SheetScale c : testing::sheet_scales) {
        SCOPED_TRACE(fmt::format("{}x, cells {} high", c.scale, c.cell_height));
        if (c.scale == 11 || c.scale == 13) c.kept = 1;
        testing::FakeLayers files;
        files.put(font_path,
                  providers(testing::sheet_provider("font/p.png", c.first_utf8, c.cell_height)));
        files.put(page_path, testing::glyph_sheet(16, 1, c.cell_height, 1));
        if (c.scale > 1)
            files.put(page_path, testing::glyph_sheet(16, 1, c.cell_height, c.scale), 1);
        Built built{tl::unexpected(FontError{}), {}};
        built.font = create_menu_font(files, built.atlas, nullptr, testing::sheet_gui_scale);
        ASSERT_TRUE(built.font) << built.font.error().display();
        const gui::MenuGlyph g = gui::menu_glyph(*built.font, c.first);
        EXPECT_EQ(g.width, 5);
        EXPECT_EQ(g.advance, 6);
        EXPECT_EQ(g.height, static_cast<float>(c.cell_height));
        EXPECT_EQ(g.y_offset, c.cell_height == 8 ? 0 : -3);
        EXPECT_EQ(g.u1 - g.u0, static_cast<float>(5 * c.kept));
        EXPECT_EQ(g.v1 - g.v0, static_cast<float>(c.cell_height * c.kept));
        EXPECT_EQ(gui::menu_glyph(*built.font, U'c').advance, 9);

        ASSERT_EQ(built.atlas.pending.size(), 2u);  // the box, the page
        const gui::AtlasRegion& page = built.atlas.pending[1];
        ASSERT_EQ(page.width, 16 * 8 * c.kept);
        ASSERT_EQ(page.height, c.cell_height * c.kept);
        EXPECT_EQ(testing::texels_unlike_sheet(page.pixels, page.width, page.height, c.kept,
                                               c.cell_height),
                  0u);
    }
}

// A pack's page at 16 times the game's resolution for a 3840 × 2160
// window (GUI scale 9) goes in by a factor of its scale, within its share
// of the atlas: at 8 times, not at the 16 the scale would take, so the
// sprites keep their room.
TEST(MenuFont, APageForALargeWindowKeepsToItsShareOfTheAtlas) {
    const std::string page_path = "assets/minecraft/textures/font/p.png";
    testing::FakeLayers files;
    files.put(font_path, providers(testing::sheet_provider("font/p.png", "a", 8)));
    files.put(page_path, testing::glyph_sheet(16, 1, 8, 1));
    files.put(page_path, testing::glyph_sheet(16, 1, 8, 16), 1);
    gui::GuiAtlas atlas;
    const auto font = create_menu_font(files, atlas, nullptr, 9);
    ASSERT_TRUE(font) << font.error().display();
    EXPECT_EQ(gui::menu_glyph(*font, U'a').u1 - gui::menu_glyph(*font, U'a').u0, 5.0f * 8);
    ASSERT_EQ(atlas.pending.size(), 2u);  // the box, the page
    const gui::AtlasRegion& page = atlas.pending[1];
    ASSERT_EQ(page.width, menu_page_width);
    ASSERT_EQ(page.height, 8u * 8);
    EXPECT_EQ(testing::texels_unlike_sheet(page.pixels, page.width, page.height, 8, 8), 0u);
}

// A pack's pages that the atlas cannot take even fitted (four that each
// take their whole share of it, beside the box) cost the pack's font; the
// jar's, built instead, keeps every character it has, its Turkish letters
// among them.
TEST(MenuFont, PagesTooLargeForTheAtlasKeepTheJarsLetters) {
    const std::string definition = providers(testing::sheet_provider("font/p.png", "a", 8) + "," +
                                             testing::sheet_provider("font/t.png", "ş", 12));
    FakeResources jar;
    jar.put(font_path, definition);
    jar.put("assets/minecraft/textures/font/p.png", testing::glyph_sheet(16, 1, 8, 1));
    jar.put("assets/minecraft/textures/font/t.png", testing::glyph_sheet(16, 1, 12, 1));
    FakeResources pack = jar;
    std::string large;
    for (int i = 0; i < 4; ++i) large += testing::sheet_provider("font/large.png", "a", 8) + ",";
    pack.put(font_path, providers(large + testing::sheet_provider("font/t.png", "ş", 12)), true);
    pack.put(
        "assets/minecraft/textures/font/large.png",
        testing::png_of(menu_page_width, menu_page_height, [](auto, auto) { return 0xFFFFFFFFu; }),
        true);
    std::FILE* warnings = std::tmpfile();
    gui::GuiAtlas atlas;
    // A window whose GUI scale keeps the pages' cells at their size.
    const auto font = create_menu_font(pack, atlas, jar, warnings, menu_page_height / 8);
    std::rewind(warnings);
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, warnings), nullptr);
    std::fclose(warnings);
    EXPECT_NE(std::string(line).find(
                  fmt::format("atlasa sığmıyor ({} × {})", menu_page_width, menu_page_height)),
              std::string::npos)
        << line;
    ASSERT_TRUE(font) << font.error().display();
    for (const char32_t letter : {U'a', U'ş', U'c'}) {
        const gui::MenuGlyph& g = gui::menu_glyph(*font, letter);
        EXPECT_EQ(g.width, letter == U'c' ? 8 : 5);
        EXPECT_NE(gui::glyph_index(*font, letter), gui::no_menu_glyph);
    }
    EXPECT_EQ(gui::menu_glyph(*font, U'ş').height, 12);
}

// The texels of the jar's pages of 2 × 16 cells of 8 × 8.
std::uint32_t page_texel(std::uint32_t x, std::uint32_t y) {
    return (x * 31 + y * 17) % 3 == 0 ? 0xFFFFFFFFu : 0u;
}

// A pack's page of those cells at 48 × 48 texels: an artist's drawing of
// its own (`block` 1), or the jar's scaled 6 times by nearest neighbour.
std::string large_page(std::uint32_t block) {
    return testing::png_of(2 * 48, 16 * 48, [&](std::uint32_t x, std::uint32_t y) {
        return page_texel(x / block, y / block);
    });
}

std::string page_provider(std::string_view file, char32_t first) {
    std::string rows;
    for (std::uint32_t r = 0; r < 16; ++r)
        rows += fmt::format(R"({}"\u{:04X}\u{:04X}")", r == 0 ? "" : ",",
                            std::uint32_t(first + 2 * r), std::uint32_t(first + 2 * r + 1));
    return fmt::format(R"({{"type":"bitmap","file":"{}","height":8,"ascent":7,"chars":[{}]}})",
                       file, rows);
}

// The pages p and q of the jar, and over them the pack's `pack_page`.
testing::FakeLayers large_pages(const std::string& pack_page) {
    testing::FakeLayers files;
    files.put(font_path, providers(page_provider("font/p.png", 0x100) + "," +
                                   page_provider("font/q.png", 0x200)));
    for (const char* name : {"p", "q"}) {
        const std::string path = fmt::format("assets/minecraft/textures/font/{}.png", name);
        files.put(path, testing::png_of(2 * 8, 16 * 8, page_texel));
        files.put(path, pack_page, 1);
    }
    return files;
}

// Two pages of 2 × 16 cells of 48 × 48 texels, drawn 8 pixels high: their
// share of the atlas takes cells 40 texels high, which the menus draw more
// of from GUI scale 6. An artist's drawing, its texels no blocks, loses
// texels there, said once for both pages; the jar's page scaled 6 times by
// nearest neighbour is kept at twice the jar's, whole texels, so nothing
// is said at any scale; at GUI scale 5 and below nothing is lost.
TEST(MenuFont, APageItsShareOfTheAtlasLosesTexelsOfIsSaidOnce) {
    const std::string lost =
        "Uyarı: Yazı tipi sayfası assets/minecraft/textures/font/p.png karakterlerini (48 × 48) "
        "menülerde 48 piksel yüksekliğinde gösterebilecekken arayüz atlasındaki payına "
        "(1024 × 640) ancak karakter başına 40 × 40 boyutunda sığıyor; o boyutta çiziliyor.\n";
    struct Case {
        bool drawn;
        std::uint32_t gui_scale;
        std::uint32_t kept;
    };
    for (const Case& c : std::vector<Case>{{true, 1, 8},
                                           {true, 5, 40},
                                           {true, 6, 40},
                                           {true, 9, 40},
                                           {false, 5, 24},
                                           {false, 9, 24}}) {
        SCOPED_TRACE(fmt::format("{}, GUI scale {}", c.drawn ? "drawn" : "scaled", c.gui_scale));
        const testing::FakeLayers files = large_pages(large_page(c.drawn ? 1 : 6));
        const resources::testing::CapturedFile warnings;
        gui::GuiAtlas atlas;
        const auto font = create_menu_font(files, atlas, files, warnings.file, c.gui_scale);
        ASSERT_TRUE(font) << font.error().display();
        ASSERT_EQ(atlas.pending.size(), 3u);  // the box, the pages
        EXPECT_EQ(atlas.pending[1].height, 16 * c.kept);
        const bool loses = c.drawn && c.gui_scale >= 6;
        EXPECT_EQ(warnings.text(), loses ? lost : "");
    }
}

// The pages kept for GUI scale 2 (cells of 16 × 16) answer what a larger
// scale loses: the artist's drawing loses texels at 4, where the menus
// show 32 of its 48; the jar's page scaled 6 times, kept at twice the
// jar's, keeps whole texels of it at every scale.
TEST(MenuFont, ItsPagesAnswerWhatALargerScaleLoses) {
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "scaled");
        const testing::FakeLayers files = large_pages(large_page(drawn ? 1 : 6));
        gui::GuiAtlas atlas;
        std::vector<KeptGlyphPage> pages;
        const auto font = create_menu_font(files, atlas, nullptr, 2, &pages);
        ASSERT_TRUE(font) << font.error().display();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].kept_cell, (resources::ImageSize{16, 16}));
        for (const KeptGlyphPage& page : pages) {
            EXPECT_FALSE(glyph_page_loss(page, 2)) << page.path;
            const auto loss = glyph_page_loss(page, 4);
            if (!drawn) {
                EXPECT_FALSE(loss) << page.path;
                continue;
            }
            ASSERT_TRUE(loss) << page.path;
            EXPECT_EQ(loss->path, page.path);
            EXPECT_EQ(loss->file, (resources::ImageSize{48, 48}));
            EXPECT_EQ(loss->shown, (resources::ImageSize{32, 32}));
            EXPECT_EQ(loss->kept, (resources::ImageSize{16, 16}));
        }
    }
}

TEST(MenuFont, FaultsStopTheBuildWithTheirMessage) {
    const std::string p = font_path;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {providers(bitmap(8, 7, R"("ab","c")")),
         p + ": font/p.png sayfasının karakter satırları eşit uzunlukta değil."},
        {providers(bitmap(8, 7, "")),
         p + ": font/p.png sayfasının karakter satırları eşit uzunlukta değil."},
        {providers(bitmap(8, 7, R"("","")")),
         p + ": font/p.png sayfasının karakter satırları eşit uzunlukta değil."},
        {providers(bitmap(8, 9)), p + ": font/p.png sayfasında ascent (9) height'tan büyük."},
        {providers(R"({"type":"bitmap","file":"font/p.png","ascent":7,
                      "chars":["abcdefghijklmnopq"]})"),
         "assets/minecraft/textures/font/p.png: resim karakter sayfası için çok küçük."},
        {providers(R"({"type":"space","advances":{" ":4}})"),
         "Oyunun yazı tipi okunamadı: " + p + " hiçbir karakter sayfası vermedi."},
        {providers(bitmap(8, 7, R"("\u0000b","\u0000d")")),
         "Oyunun yazı tipi okunamadı: " + p + " hiçbir karakter sayfası vermedi."},
        {providers(bitmap(8, 7, R"("ab","cd")", R"(,"filter":{"uniform":1})")),
         "Oyunun dosyası (" + p +
             ") okunamadı: invalid type: integer `1`, expected a boolean at line 2 column 71"},
        {providers(R"({"file":"x"})"),
         "Oyunun dosyası (" + p + ") okunamadı: missing field `type` at line 1 column 26"},
        {providers(bitmap(8, 7)) + " x",
         "Oyunun dosyası (" + p + ") okunamadı: trailing characters at line 2 column 52"},
        {"\xEF\xBB\xBF" + providers(bitmap(8, 7)),
         "Oyunun dosyası (" + p + ") okunamadı: expected value at line 1 column 1"},
    };
    for (const auto& [definition, message] : cases) {
        SCOPED_TRACE(definition);
        Built built = build(files_with(definition));
        ASSERT_FALSE(built.font);
        EXPECT_EQ(built.font.error().display(), message);
    }
    FakeResources empty;
    EXPECT_EQ(build(empty).font.error().display(),
              "Oyunun dosyalarında assets/minecraft/font/default.json yok.");
    FakeResources undecodable = files_with(providers(bitmap(8, 7)));
    undecodable.put("assets/minecraft/textures/font/p.png", "not a png");
    EXPECT_EQ(build(undecodable)
                  .font.error()
                  .display()
                  .rfind("Oyunun dosyası (assets/minecraft/textures/font/p.png) okunamadı: ", 0),
              0u);
    // The missing box itself does not fit.
    gui::GuiAtlas full;
    full.packer.fill();
    EXPECT_EQ(create_menu_font(files_with(providers(bitmap(8, 7))), full).error().display(),
              "Arayüz dokusu atlasa sığmıyor (5 × 8).");
}

// A pack's default font that gives no page (it only names itself, it nests
// past the reader's limit, its page is one pixel) costs the pack's font:
// the jar's is built instead, over an atlas without the failed one's pages,
// with one warning.
TEST(MenuFont, APacksFontThatGivesNoPagesFallsBackToTheJars) {
    const FakeResources jar = files_with(providers(bitmap(8, 7)));
    for (const std::string& definition :
         {providers(R"({"type":"reference","id":"minecraft:default"})"),
          std::string(100000, '[') + std::string(100000, ']'), providers(bitmap(8, 7))}) {
        FakeResources pack = files_with(definition);
        pack.put("assets/minecraft/textures/font/p.png",
                 testing::png_of(1, 1, [](auto, auto) { return 0xFFFFFFFFu; }));
        std::FILE* warnings = std::tmpfile();
        gui::GuiAtlas atlas;
        const auto font = create_menu_font(pack, atlas, jar, warnings);
        ASSERT_TRUE(font) << font.error().display();
        EXPECT_NE(gui::glyph_index(*font, U'c'), gui::no_menu_glyph);
        EXPECT_EQ(atlas.pending.size(), 2u);  // the jar's box and page only
        std::rewind(warnings);
        char line[512] = {};
        ASSERT_NE(std::fgets(line, sizeof line, warnings), nullptr);
        EXPECT_EQ(std::string(line).rfind("Uyarı: paketin yazı tipi kullanılamıyor, oyunun kendi "
                                          "yazı tipi kullanılıyor (",
                                          0),
                  0u)
            << line;
        EXPECT_EQ(std::fgets(line, sizeof line, warnings), nullptr);
        std::fclose(warnings);
    }
}

// A font that references itself, or two that reference each other, are read
// once each: the page goes into the atlas once.
TEST(MenuFont, ReferenceCyclesReadEachFileOnce) {
    FakeResources files =
        files_with(providers(R"({"type":"reference","id":"minecraft:default"},)" + bitmap(8, 7) +
                             R"(,{"type":"reference","id":"other"},
                                                   {"type":"reference","id":"missing"})"));
    files.put("assets/minecraft/font/other.json",
              providers(R"({"type":"reference","id":"default"},{"type":"space","advances":{"z":3}},
                           {"type":"reference","id":"other"})"));
    Built built = build(files);
    ASSERT_TRUE(built.font) << built.font.error().display();
    EXPECT_EQ(built.atlas.pending.size(), 2u);  // the box and the page
    EXPECT_EQ(gui::menu_glyph(*built.font, U'z').advance, 3);

    // A chain of distinct files is cut at depth 8.
    FakeResources chain =
        files_with(providers(bitmap(8, 7) + R"(,{"type":"reference","id":"f1"})"));
    for (int i = 1; i <= 10; ++i)
        chain.put(fmt::format("assets/minecraft/font/f{}.json", i),
                  providers(fmt::format(R"({{"type":"space","advances":{{"{}":{}}}}},
                                          {{"type":"reference","id":"f{}"}})",
                                        char('0' + i % 10), i, i + 1)));
    Built cut = build(chain);
    ASSERT_TRUE(cut.font);
    EXPECT_EQ(gui::menu_glyph(*cut.font, U'8').advance, 8);  // f8, depth 8
    EXPECT_EQ(gui::menu_glyph(*cut.font, U'9').advance, 6);  // f9 is not read: the box
}

using Recorded = testing::RecordedBatch;

TEST(MenuDraw, FillsAndStretchedSprites) {
    Recorded r;
    r.batch.solid_uv = {1, 1, 1, 1};
    fill_menu_rect(r.batch, 10, 8, 2, 4, 0xFF123456);
    fill_menu_rect(r.batch, 0, 0, 5, 5, 0x00FFFFFF);
    fill_menu_rect(r.batch, 3, 0, 3, 5, 0xFFFFFFFF);
    ASSERT_EQ(r.out.size(), 1u);
    const auto q = r.at(0);
    EXPECT_EQ(q.x0, 2);
    EXPECT_EQ(q.y1, 8);
    EXPECT_EQ(q.u0, 1);
    EXPECT_EQ((std::array<int, 4>{r.out[0].colour[0], r.out[0].colour[1], r.out[0].colour[2],
                                  r.out[0].colour[3]}),
              (std::array<int, 4>{0x12, 0x34, 0x56, 0xFF}));

    GuiAtlasSprite icon = GuiAtlasSprite::stretched({100, 1280, 48, 48});
    gui_blit_sprite(r.batch, icon, 4, 4, 16, 16, 0xFFFFFFFF);
    const auto s = r.at(1);
    EXPECT_EQ((std::array<float, 4>{s.u0, s.v0, s.u1, s.v1}),
              (std::array<float, 4>{100, 1280, 148, 1328}));
    EXPECT_EQ(s.x1, 20);
}

TEST(MenuDraw, NineSliceAndTilePieces) {
    GuiAtlasSprite button;
    button.kind = gui::ScalingKind::NineSlice;
    button.width = 200, button.height = 20;
    button.border_left = button.border_top = button.border_right = button.border_bottom = 3;
    button.atlas_x = 10, button.atlas_y = 50, button.atlas_width = 200, button.atlas_height = 20;

    struct Case {
        std::int32_t w, h;
        std::vector<Recorded::Quad> quads;
    };
    const std::vector<Case> cases = {
        {200, 20, {{0, 0, 200, 20, 10, 50, 210, 70}}},
        {100,
         20,
         {{0, 0, 3, 20, 10, 50, 13, 70},
          {3, 0, 97, 20, 13, 50, 107, 70},
          {97, 0, 100, 20, 207, 50, 210, 70}}},
        {4, 20, {{0, 0, 2, 20, 10, 50, 12, 70}, {2, 0, 4, 20, 208, 50, 210, 70}}},
        {200,
         30,
         {{0, 0, 200, 3, 10, 50, 210, 53},
          {0, 3, 200, 17, 10, 53, 210, 67},
          {0, 17, 200, 27, 10, 53, 210, 63},
          {0, 27, 200, 30, 10, 67, 210, 70}}},
        {0, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} x {}", c.w, c.h));
        Recorded r;
        gui_blit_sprite(r.batch, button, 0, 0, c.w, c.h, 0xFFFFFFFF);
        ASSERT_EQ(r.out.size(), c.quads.size());
        for (std::size_t i = 0; i < c.quads.size(); ++i) {
            const auto got = r.at(i), want = c.quads[i];
            EXPECT_EQ((std::array<float, 8>{got.x0, got.y0, got.x1, got.y1, got.u0, got.v0, got.u1,
                                            got.v1}),
                      (std::array<float, 8>{want.x0, want.y0, want.x1, want.y1, want.u0, want.v0,
                                            want.u1, want.v1}))
                << i;
        }
    }

    // Stretching the inner part: one inner piece over the whole inner source.
    button.stretch_inner = true;
    Recorded stretched;
    gui_blit_sprite(stretched.batch, button, 0, 0, 100, 20, 0xFFFFFFFF);
    ASSERT_EQ(stretched.out.size(), 3u);
    EXPECT_EQ(stretched.at(1).u1, 207);

    // A 16 × 16 tile over 40 × 20: columns of 16, 16, 8, rows of 16 and 4.
    GuiAtlasSprite tile;
    tile.kind = gui::ScalingKind::Tile;
    tile.width = tile.height = 16;
    tile.atlas_x = 0, tile.atlas_y = 0, tile.atlas_width = 32, tile.atlas_height = 32;
    Recorded tiled;
    gui_blit_sprite(tiled.batch, tile, 0, 0, 40, 20, 0xFFFFFFFF);
    ASSERT_EQ(tiled.out.size(), 6u);
    const auto last = tiled.at(5);
    EXPECT_EQ((std::array<float, 4>{last.x0, last.y0, last.x1, last.y1}),
              (std::array<float, 4>{32, 16, 40, 20}));
    EXPECT_EQ((std::array<float, 2>{last.u1, last.v1}), (std::array<float, 2>{16, 8}));
    EXPECT_EQ(tiled.at(1).y0, 16);  // column by column
    gui_blit_tiled(tiled.batch, tile, 0, 0, 40, 20, 0, 16, 0xFFFFFFFF);
    EXPECT_EQ(tiled.out.size(), 6u);
}

// A pack's texture 4 or 8 times the jar's, with the jar's metadata (its
// sizes the sprite's own on screen): nine-sliced, tiled and stretched it
// covers the same pixels, each piece over the same share of the texture.
TEST(MenuDraw, LargerTexturesDrawTheSameRectangles) {
    const auto draw = [](std::uint32_t scale) {
        GuiAtlasSprite button;
        button.kind = gui::ScalingKind::NineSlice;
        button.width = 200, button.height = 20;
        button.border_left = button.border_top = button.border_right = button.border_bottom = 3;
        GuiAtlasSprite tile;
        tile.kind = gui::ScalingKind::Tile;
        tile.width = tile.height = 16;
        GuiAtlasSprite bar;
        const std::array<std::pair<GuiAtlasSprite*, std::array<std::uint32_t, 2>>, 3> sprites{
            {{&button, {200, 20}}, {&tile, {16, 16}}, {&bar, {182, 22}}}};
        Recorded r;
        std::vector<std::array<float, 8>> out;
        for (const auto& [sprite, size] : sprites) {
            sprite->atlas_x = 10, sprite->atlas_y = 50;
            sprite->atlas_width = size[0] * scale, sprite->atlas_height = size[1] * scale;
            const std::size_t first = r.out.size();
            gui_blit_sprite(r.batch, *sprite, 5, 7, 150, 30, 0xFFFFFFFF);
            // Texels as shares of the sprite's rectangle.
            const auto su = [&](float u) {
                return (u - 10) / static_cast<float>(sprite->atlas_width);
            };
            const auto sv = [&](float v) {
                return (v - 50) / static_cast<float>(sprite->atlas_height);
            };
            for (std::size_t i = first; i < r.out.size(); ++i) {
                const auto q = r.at(i);
                out.push_back({q.x0, q.y0, q.x1, q.y1, su(q.u0), sv(q.v0), su(q.u1), sv(q.v1)});
            }
        }
        return out;
    };
    const auto jar = draw(1);
    ASSERT_GT(jar.size(), 12u);
    for (const std::uint32_t scale : {4u, 8u}) {
        const auto pack = draw(scale);
        ASSERT_EQ(pack.size(), jar.size()) << scale;
        for (std::size_t i = 0; i < jar.size(); ++i)
            for (std::size_t k = 0; k < 8; ++k)
                EXPECT_NEAR(pack[i][k], jar[i][k], 1e-5) << scale << " " << i << " " << k;
    }
}

}  // namespace
}  // namespace client::fonts
