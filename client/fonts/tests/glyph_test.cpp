// Glyph lookup over space, bitmap and outline providers, the cache, and the
// random glyphs of obfuscated text.

#include "client/fonts/glyph_fit.hpp"
#include "client/fonts/glyph_lookup.hpp"
#include "client/fonts/outline_face.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>

namespace client::fonts {
namespace {

using testing::FakeLayers;

const std::string font_path = "assets/minecraft/font/default.json";
const std::string page_path = "assets/minecraft/textures/font/page.png";

std::string providers(std::string_view list) {
    return fmt::format(R"({{"providers":[{}]}})", list);
}

// A page of 2 × 2 cells of `cell` texels: "a" is opaque in the first five
// columns of its cell, "b" is empty, "c" is opaque all over.
std::string page_png(std::uint32_t cell) {
    return testing::png_of(cell * 2, cell * 2, [&](std::uint32_t x, std::uint32_t y) {
        const std::uint32_t cx = x / cell, cy = y / cell, ix = x % cell;
        if (cx == 0 && cy == 0) return ix < 5 * cell / 8 ? 0xFF0000FFu : 0u;
        if (cx == 0 && cy == 1) return 0x00FF00FFu;
        return 0u;
    });
}

std::string bitmap_provider(int height, int ascent, std::string_view file = "font/page.png") {
    return fmt::format(R"({{"type":"bitmap","file":"{}","height":{},"ascent":{},
                            "chars":["ab","c\u0000"]}})",
                       file, height, ascent);
}

TEST(GlyphLookup, SpaceAdvancesAndBitmapCellsMeasuredFromAlpha) {
    FakeLayers files;
    files.put(font_path,
              providers(R"({"type":"space","advances":{" ":4,"b":2.5}},)" + bitmap_provider(8, 7) +
                        "," + R"({"type":"space","advances":{"a":9}})"));
    files.put(page_path, page_png(8));
    FontStore store = new_font_store();
    const std::size_t uploads_before = store.atlas.uploads.size();

    const FontGlyph space = glyph_for_char(store, files, "minecraft:default", U' ');
    EXPECT_EQ(space.kind, FontGlyph::Kind::Empty);
    EXPECT_EQ(space.advance, 4.0f);
    EXPECT_EQ(glyph_for_char(store, files, "minecraft:default", U'b').advance, 2.5f);

    const FontGlyph a = glyph_for_char(store, files, "minecraft:default", U'a');
    EXPECT_EQ(a.kind, FontGlyph::Kind::Image);
    EXPECT_EQ(a.advance, 6.0f);  // five texels wide at scale 1, plus one
    EXPECT_EQ(a.quad, (GlyphRect{0, 8, 0, 8}));
    ASSERT_EQ(store.atlas.uploads.size(), uploads_before + 1);
    const GlyphUpload& cell = store.atlas.uploads.back();
    EXPECT_EQ(cell.w, 8u);
    EXPECT_EQ(cell.pixels[3], 0xFF);                // (0, 0) opaque
    EXPECT_EQ(cell.pixels[5 * 4 + 3], 0x00);        // (5, 0) clear
    EXPECT_EQ(cell.pixels[(7 * 8 + 4) * 4], 0xFF);  // (4, 7) red

    const FontGlyph c = glyph_for_char(store, files, "minecraft:default", U'c');
    EXPECT_EQ(c.advance, 9.0f);

    // Nothing supplies "z": the missing glyph, cached like any other.
    const FontGlyph z = glyph_for_char(store, files, "minecraft:default", U'z');
    EXPECT_TRUE(z.same_as(store.missing_glyph));
    EXPECT_EQ(store.fonts.at("minecraft:default").glyphs.count(U'z'), 1u);
    glyph_for_char(store, files, "minecraft:default", U'a');
    EXPECT_EQ(files.reads[page_path], 1);
    EXPECT_EQ(files.reads[font_path], 1);
}

TEST(GlyphLookup, APageLoadedLaterGivesItsGlyphsOnceItArrivesAndAFailedOneNone) {
    FakeLayers files;
    files.put(font_path,
              providers(bitmap_provider(8, 7) + "," + bitmap_provider(8, 7, "font/other.png")));
    auto [to_jobs, jobs] = platform::rt::channel<resources::ImageJob>();
    resources::ImageLoader loader(std::move(to_jobs));
    FontStore store = new_font_store();
    store.loader = &loader;
    const auto glyph = [&](char32_t c) {
        return glyph_for_char(store, files, "minecraft:default", c);
    };

    // While the page loads its characters show nothing, take no room and
    // are not kept; the page is asked for once.
    const FontGlyph waiting = glyph(U'a');
    EXPECT_EQ(waiting.kind, FontGlyph::Kind::Empty);
    EXPECT_EQ(waiting.advance, 0.0f);
    EXPECT_EQ(glyph(U'c').advance, 0.0f);
    EXPECT_EQ(store.fonts.at("minecraft:default").glyphs.count(U'a'), 0u);
    EXPECT_EQ(files.reads.count(page_path), 0u);
    auto page = jobs.try_take();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->request.path, page_path);
    EXPECT_FALSE(jobs.try_take());
    EXPECT_FALSE(take_font_pages(store));

    // The first page fails: the second provider's is asked for, as a
    // lookup without that page always did.
    resources::LoadedImage failed;
    failed.tag = page->request.tag;
    failed.outcome = resources::ImageOutcome::Failed;
    ASSERT_TRUE(page->answer.send(std::move(failed)));
    EXPECT_TRUE(take_font_pages(store));
    EXPECT_EQ(glyph(U'a').advance, 0.0f);
    auto other = jobs.try_take();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->request.path, "assets/minecraft/textures/font/other.png");
    auto decoded = resources::decode_png_rgba8(resources::testing::to_bytes(page_png(8)));
    ASSERT_TRUE(decoded);
    resources::LoadedImage loaded;
    loaded.tag = other->request.tag;
    loaded.outcome = resources::ImageOutcome::Loaded;
    loaded.image = std::make_shared<const RgbaImage>(std::move(*decoded));
    ASSERT_TRUE(other->answer.send(std::move(loaded)));
    EXPECT_TRUE(take_font_pages(store));

    const FontGlyph a = glyph(U'a');
    EXPECT_EQ(a.kind, FontGlyph::Kind::Image);
    EXPECT_EQ(a.advance, 6.0f);
    EXPECT_EQ(glyph(U'c').advance, 9.0f);
    EXPECT_EQ(store.fonts.at("minecraft:default").glyphs.count(U'a'), 1u);
    EXPECT_FALSE(jobs.try_take());
}

// A lookup that asks for one page takes the answers already waiting; a
// page it took that way is still told of by the next take, so that what
// was laid out without it is laid out again.
TEST(GlyphLookup, APageTakenByAnotherPagesLookupIsStillToldOf) {
    FakeLayers files;
    files.put(font_path, providers(bitmap_provider(8, 7) + "," +
                                   R"({"type":"bitmap","file":"font/other.png","ascent":7,
                                       "chars":["xy"]})"));
    auto [to_jobs, jobs] = platform::rt::channel<resources::ImageJob>();
    resources::ImageLoader loader(std::move(to_jobs));
    FontStore store = new_font_store();
    store.loader = &loader;
    EXPECT_EQ(glyph_for_char(store, files, "minecraft:default", U'a').advance, 0.0f);
    auto page = jobs.try_take();
    ASSERT_TRUE(page);
    files.put(page_path, page_png(8));
    resources::run_image_job(files, std::move(*page));

    EXPECT_EQ(glyph_for_char(store, files, "minecraft:default", U'x').advance, 0.0f);
    EXPECT_TRUE(jobs.try_take());  // the other page, asked for
    EXPECT_TRUE(take_font_pages(store));
    EXPECT_FALSE(take_font_pages(store));
    EXPECT_EQ(glyph_for_char(store, files, "minecraft:default", U'a').advance, 6.0f);
}

TEST(GlyphLookup, BitmapScaleAscentAndPageSize) {
    struct Case {
        std::string provider;
        std::string page;
        float advance;   // of "a"
        GlyphRect quad;  // of "a"
    };
    const std::vector<Case> cases = {
        {bitmap_provider(16, 14), page_png(8), 11, {0, 16, -7, 9}},
        {bitmap_provider(8, 7), page_png(16), 6, {0, 8, 0, 8}},
        {bitmap_provider(16, 14), page_png(16), 11, {0, 16, -7, 9}},
        {bitmap_provider(8, 7, "font/missing.png"), page_png(8), 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        FakeLayers files;
        files.put(font_path, providers(c.provider + R"(,{"type":"space","advances":{"a":9}})"));
        files.put(page_path, c.page);
        FontStore store = new_font_store();
        const FontGlyph a = glyph_for_char(store, files, "minecraft:default", U'a');
        EXPECT_EQ(a.advance, c.advance);
        if (a.kind == FontGlyph::Kind::Image) {
            EXPECT_EQ(a.quad, c.quad);
            // The empty cell is drawn (nothing) one pixel wide.
            EXPECT_EQ(glyph_for_char(store, files, "minecraft:default", U'b').advance, 1.0f);
        }
    }
}

// A pack that draws the game's pages at 2 to 32 times their resolution by
// nearest neighbour gives the game's glyphs: the same widths, advances and
// quads, and cells fitted where the page is loaded to the fewest texels
// that still cover the screen pixels of the window's largest GUI scale,
// which are the game's texels each repeated a whole number of times at
// every scale, not only at powers of two; no cell of such a page is lost to
// the glyph atlas's page size.
TEST(GlyphLookup, APageAtAnyResolutionGivesTheGamesGlyphs) {
    for (const testing::SheetScale& c : testing::sheet_scales) {
        SCOPED_TRACE(fmt::format("{}x, cells {} high", c.scale, c.cell_height));
        FakeLayers files;
        files.put(font_path,
                  providers(testing::sheet_provider("font/page.png", c.first_utf8, c.cell_height)));
        files.put(page_path, testing::glyph_sheet(16, 1, c.cell_height, 1));
        if (c.scale > 1)
            files.put(page_path, testing::glyph_sheet(16, 1, c.cell_height, c.scale), 1);
        FontStore store = new_font_store(testing::sheet_gui_scale);
        const std::size_t uploads_before = store.atlas.uploads.size();

        const FontGlyph first = glyph_for_char(store, files, "minecraft:default", c.first);
        EXPECT_EQ(first.kind, FontGlyph::Kind::Image);
        EXPECT_EQ(first.advance, 6.0f);
        const float top = c.cell_height == 8 ? 0.0f : -3.0f;
        EXPECT_EQ(first.quad, (GlyphRect{0, 8, top, top + static_cast<float>(c.cell_height)}));
        EXPECT_EQ(glyph_for_char(store, files, "minecraft:default", U'b').advance, 1.0f);
        EXPECT_EQ(glyph_for_char(store, files, "minecraft:default", U'c').advance, 9.0f);

        // The page arrived fitted: the store keeps no more than it draws,
        // and knows how many times the game's its cells still are.
        const provider::Bitmap& bitmap = std::get<provider::Bitmap>(store.providers.at(0));
        const auto& page = bitmap.image.value;
        ASSERT_TRUE(page);
        EXPECT_EQ(bitmap.texel_multiple, c.kept);
        EXPECT_EQ(page->width, 16 * 8 * c.kept);
        EXPECT_EQ(page->height, c.cell_height * c.kept);
        ASSERT_EQ(store.atlas.uploads.size(), uploads_before + 3);
        const GlyphUpload& cell = store.atlas.uploads[uploads_before];
        ASSERT_EQ(cell.w, 8 * c.kept);
        ASSERT_EQ(cell.h, c.cell_height * c.kept);
        EXPECT_EQ(testing::texels_unlike_sheet(cell.pixels, cell.w, cell.h, c.kept, c.cell_height),
                  0u);
    }
}

// The pages arrived, kept for GUI scale 2 (cells of 16 × 16), answer what a
// larger scale loses: an artist's page at six times the game's loses texels
// at 4, where the screens show 32 of its 48; the game's page scaled six
// times by nearest neighbour, kept at twice the game's, keeps whole texels
// of it at every scale. A page still loading answers nothing.
TEST(GlyphLookup, ItsPagesAnswerWhatALargerScaleLoses) {
    const std::string drawn = testing::png_of(16 * 48, 48, [](std::uint32_t x, std::uint32_t y) {
        return ((x * 2654435761u) ^ (y * 40503u)) | 0xFFu;
    });
    for (const bool artist : {true, false}) {
        SCOPED_TRACE(artist ? "drawn" : "scaled");
        FakeLayers files;
        files.put(font_path, providers(testing::sheet_provider("font/page.png", "a", 8)));
        files.put(page_path, testing::glyph_sheet(16, 1, 8, 1));
        files.put(page_path, artist ? drawn : testing::glyph_sheet(16, 1, 8, 6), 1);
        FontStore store = new_font_store(2);
        std::vector<gui::TexelLoss> losses;
        add_glyph_page_losses(store, 4, losses);
        EXPECT_TRUE(losses.empty()) << "nothing arrived";
        (void)glyph_for_char(store, files, "minecraft:default", U'a');
        add_glyph_page_losses(store, 2, losses);
        EXPECT_TRUE(losses.empty());
        add_glyph_page_losses(store, 4, losses);
        if (!artist) {
            EXPECT_TRUE(losses.empty());
            continue;
        }
        ASSERT_EQ(losses.size(), 1u);
        EXPECT_EQ(losses[0].path, page_path);
        EXPECT_EQ(losses[0].file, (resources::ImageSize{48, 48}));
        EXPECT_EQ(losses[0].shown, (resources::ImageSize{32, 32}));
        EXPECT_EQ(losses[0].kept, (resources::ImageSize{16, 16}));
    }
}

// The size a page's cells are kept at: a page scaled from the jar's by a
// factor of its scale, to the fewest texels that still draw its glyphs at
// the window's largest GUI scale, within the largest cell its road takes
// (the glyph atlas's page, the menu font's share of the GUI atlas);
// another page at the smallest size that does, by no whole factor.
TEST(GlyphFit, TheCellsKeptByTheWindowsLargestGuiScale) {
    struct Case {
        resources::ImageSize page;
        std::int32_t height;
        std::optional<std::uint32_t> multiple;
        std::uint32_t gui_scale;
        resources::ImageSize cell;
        resources::ImageSize most{256, 256};  // the largest cell the road takes
    };
    const std::vector<Case> cases = {
        {{640, 40}, 8, 5, 3, {40, 40}},    // 8 texels are too few, 40 / 5 is all there is
        {{640, 40}, 8, 5, 1, {8, 8}},      // the game's own texels
        {{1280, 80}, 8, 10, 3, {40, 40}},  // 80 / 2
        {{1280, 80}, 8, 10, 9, {80, 80}},  // 40 would be too few for 72
        {{1280, 80}, 8, 1, 1, {80, 80}},   // the jar's own page
        {{640, 40}, 8, std::nullopt, 3, {24, 24}},
        {{640, 40}, 8, std::nullopt, 1, {8, 8}},
        {{4096, 384}, 12, 32, 30, {128, 192}},         // the page side before the GUI scale
        {{4096, 384}, 12, 32, 9, {128, 192}},          // 192 / 2 would be too few for 108
        {{15, 8}, 8, 2, 3, {15, 8}},                   // no grid of 16 columns: as it is
        {{2048, 128}, 8, 16, 9, {64, 64}, {64, 640}},  // 128 would be enough, 64 is taken
        {{4096, 256}, 8, std::nullopt, 9, {64, 64}, {64, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} x {}, {} high, {}x, GUI scale {}", c.page.width, c.page.height,
                                 c.height, c.multiple.value_or(0), c.gui_scale));
        EXPECT_EQ(kept_glyph_cell(c.page, {16, 1, c.height}, c.multiple, c.gui_scale, c.most),
                  c.cell);
    }
}

// Cells shrunk by no whole factor each keep to their own cell: a glyph's
// texels do not bleed into its neighbour's.
TEST(GlyphFit, CellsShrinkOneByOne) {
    RgbaImage page{80, 40, std::vector<std::uint8_t>(80 * 40 * 4, 0)};
    for (std::uint32_t y = 0; y < 40; ++y)
        for (std::uint32_t x = 0; x < 40; ++x)
            std::fill_n(&page.pixels[(std::size_t{y} * 80 + x) * 4], 4, std::uint8_t{0xFF});
    const GlyphGrid grid{2, 1, 8};
    fit_glyph_page(page, grid, {24, 24});
    ASSERT_EQ(page.width, 48u);
    ASSERT_EQ(page.height, 24u);
    for (std::uint32_t y = 0; y < 24; ++y)
        for (std::uint32_t x = 0; x < 48; ++x)
            ASSERT_EQ(page.pixels[(std::size_t{y} * 48 + x) * 4 + 3], x < 24 ? 0xFF : 0)
                << x << ", " << y;
    // A page kept by a factor of its scale still is the jar's scaled.
    EXPECT_EQ(kept_texel_multiple({80, 40}, {48, 24}, grid, std::nullopt), std::nullopt);
    EXPECT_EQ(kept_texel_multiple({1280, 80}, {640, 40}, {16, 1, 8}, 10), 5u);
    EXPECT_EQ(kept_texel_multiple({1280, 80}, {384, 24}, {16, 1, 8}, 10), std::nullopt);
    EXPECT_EQ(kept_texel_multiple({1280, 80}, {1280, 80}, {16, 1, 8}, 10), 10u);
}

// 16 columns over a page 127 texels wide give cells of 7 texels; a page
// narrower than its grid supplies nothing, and the next provider answers.
TEST(GlyphLookup, PageNarrowerThanItsGridIsUnavailable) {
    for (const std::uint32_t width : {127u, 15u}) {
        FakeLayers files;
        files.put(font_path, providers(R"({"type":"bitmap","file":"font/page.png","ascent":7,
                                          "chars":["abcdefghijklmnop"]},
                                         {"type":"space","advances":{"p":3}})"));
        files.put(page_path, testing::png_of(width, 8, [](std::uint32_t x, std::uint32_t) {
                      return x == 111 || x == 126 ? 0xFFFFFFFFu : 0u;
                  }));
        FontStore store = new_font_store();
        const FontGlyph p = glyph_for_char(store, files, "minecraft:default", U'p');
        if (width == 127) {
            EXPECT_EQ(p.advance, 8.0f) << "texel 111 is the last column of the cell";
            EXPECT_EQ(p.quad.right, 7.0f);
        } else {
            EXPECT_EQ(p.kind, FontGlyph::Kind::Empty);
            EXPECT_EQ(p.advance, 3.0f);
        }
    }
}

TEST(GlyphLookup, OutlineGlyphsAtTheProvidersSize) {
    FakeLayers files;
    files.put("assets/minecraft/font/sans.ttf", testing::test_ttf());
    files.put(font_path, providers(R"({"type":"ttf","file":"sans.ttf","skip":"B"},
                                     {"type":"ttf","file":"sans.ttf","size":11,"oversample":2,
                                      "shift":[0.5,1]},
                                     {"type":"ttf","file":"missing.ttf"})"));
    FontStore store = new_font_store();
    const FontGlyph a = glyph_for_char(store, files, "minecraft:default", U'A');
    const auto& first = std::get<provider::Outline>(store.providers[0]);
    ASSERT_NE(first.face.value, nullptr);
    const OutlineFace& face = *first.face.value;
    ASSERT_EQ(face.units_per_em(), 2048);  // DejaVu Sans
    ASSERT_EQ(face.advance(face.glyph_index(U'A')), 1401);
    EXPECT_EQ(a.kind, FontGlyph::Kind::Image);
    EXPECT_EQ(a.advance, 8.0f);      // round(1401 × 11 / 2048)
    EXPECT_GT(a.quad.bottom, 6.5f);  // sits on the baseline at y = 7
    EXPECT_LT(a.quad.top, 0.0f);
    const GlyphUpload& image = store.atlas.uploads.back();
    EXPECT_EQ(image.w, static_cast<std::uint32_t>(a.quad.right - a.quad.left));
    const auto lit = std::count_if(image.pixels.begin(), image.pixels.end(),
                                   [](std::uint8_t v) { return v > 128; });
    EXPECT_GT(lit, 40);

    // The space has no outline: only its advance, round(651 × 11 / 2048).
    const FontGlyph space = glyph_for_char(store, files, "minecraft:default", U' ');
    EXPECT_EQ(space.kind, FontGlyph::Kind::Empty);
    EXPECT_EQ(space.advance, 3.0f);

    // "B" is skipped by the first provider: the second draws it at 22 px,
    // its image twice the size of its quad, shifted by (1, 2) texels.
    const FontGlyph b = glyph_for_char(store, files, "minecraft:default", U'B');
    const GlyphUpload& big = store.atlas.uploads.back();
    EXPECT_EQ(b.advance, 7.5f);  // round(1405 × 22 / 2048) / 2
    EXPECT_FLOAT_EQ(b.quad.right - b.quad.left, static_cast<float>(big.w) / 2);
    EXPECT_FLOAT_EQ(b.quad.bottom - b.quad.top, static_cast<float>(big.h) / 2);
    EXPECT_GE(big.h, 16u);

    // A code point the face lacks goes on to the next provider, whose file
    // is missing: the missing glyph.
    EXPECT_TRUE(
        glyph_for_char(store, files, "minecraft:default", U'\uE000').same_as(store.missing_glyph));
    EXPECT_EQ(files.reads["assets/minecraft/font/missing.ttf"], 1);
    glyph_for_char(store, files, "minecraft:default", U'\uE001');
    EXPECT_EQ(files.reads["assets/minecraft/font/missing.ttf"], 1);
    EXPECT_EQ(files.reads["assets/minecraft/font/sans.ttf"], 2);  // once per provider
}

// A glyph of a font loaded in font units by FreeType itself; `ttf` must
// outlive it.
struct FreeTypeGlyph {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    FreeTypeGlyph(const std::string& ttf, char32_t c) {
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(ttf.data()),
                                     static_cast<FT_Long>(ttf.size()), 0, &face),
                  0);
        EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, c),
                                FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP),
                  0);
    }
    ~FreeTypeGlyph() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FreeTypeGlyph(const FreeTypeGlyph&) = delete;
    FreeTypeGlyph& operator=(const FreeTypeGlyph&) = delete;

    FT_Outline& outline() { return face->glyph->outline; }
    FT_BBox box() {
        FT_BBox out;
        FT_Outline_Get_CBox(&outline(), &out);
        return out;
    }
};

// FreeType's own bitmap of an outline placed as OutlineFace::outline places
// it, for comparison with the coverage rasteriser.
std::vector<std::uint8_t> freetype_bitmap(const std::string& ttf, char32_t c, double f, double x,
                                          double y, std::uint32_t w, std::uint32_t h) {
    FreeTypeGlyph glyph(ttf, c);
    FT_Outline& outline = glyph.outline();
    const FT_BBox box = glyph.box();
    const double fx = x - std::trunc(x), fy = y - std::trunc(y);
    const double left = std::floor(static_cast<double>(box.xMin) * f + fx);
    const double bottom = std::ceil(-static_cast<double>(box.yMin) * f + fy);
    // Into the bitmap's frame (y up from its bottom edge), in 26.6 fixed point.
    for (short i = 0; i < outline.n_points; ++i) {
        FT_Vector& p = outline.points[i];
        p.x = std::lround((static_cast<double>(p.x) * f + fx - left) * 64);
        p.y = std::lround((static_cast<double>(p.y) * f - fy + bottom) * 64);
    }
    std::vector<std::uint8_t> grey(std::size_t{w} * h, 0);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = h;
    bitmap.width = w;
    bitmap.pitch = static_cast<int>(w);
    bitmap.buffer = grey.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    EXPECT_EQ(FT_Outline_Get_Bitmap(glyph.library, &outline, &bitmap), 0);
    return grey;
}

// Outline glyphs are drawn by the coverage rasteriser from FreeType's
// outline: their coverage is FreeType's own, up to the two rasterisers'
// flattening of the curves (FreeType's is the coarser), for straight and
// curved glyphs, holes and a fractional position.
TEST(GlyphLookup, OutlineCoverageMatchesFreeType) {
    const std::string ttf = testing::test_ttf();
    OutlineLibrary library;
    const auto face = OutlineFace::load(library, std::vector<std::uint8_t>(ttf.begin(), ttf.end()));
    ASSERT_NE(face, nullptr);
    for (const char32_t c : {U'A', U'g', U'\u015F', U'@', U'8'}) {
        for (const double px : {12.0, 40.0}) {
            const double f = px / face->units_per_em();
            const auto outline = face->outline(face->glyph_index(c), f, 0.25, 0.5);
            ASSERT_TRUE(outline);
            ASSERT_GT(outline->width, 0u);
            const std::vector<std::uint8_t> pixels =
                outline->draw({outline->width, outline->height});
            const auto reference =
                freetype_bitmap(ttf, c, f, 0.25, 0.5, outline->width, outline->height);
            ASSERT_EQ(pixels.size(), reference.size() * 4);
            int worst = 0;
            double total = 0, sum = 0;
            for (std::size_t i = 0; i < reference.size(); ++i) {
                const std::uint8_t* texel = &pixels[i * 4];
                EXPECT_TRUE(texel[0] == texel[1] && texel[1] == texel[2] && texel[2] == texel[3]);
                const int d = std::abs(int{texel[3]} - int{reference[i]});
                worst = std::max(worst, d);
                total += d;
                sum += reference[i];
            }
            const auto code = static_cast<std::uint32_t>(c);
            EXPECT_GT(sum, 0) << code;
            EXPECT_LE(worst, 24) << code << " at " << px << " px";
            EXPECT_LE(total / static_cast<double>(reference.size()), 4.0)
                << code << " at " << px << " px";
        }
    }
}

// How much of an image is inked: its mean coverage, 0..1, of every
// `stride`-th byte.
double ink(const std::vector<std::uint8_t>& bytes, std::size_t stride) {
    double sum = 0;
    for (std::size_t i = stride - 1; i < bytes.size(); i += stride) sum += bytes[i];
    return bytes.empty()
               ? 0
               : sum * static_cast<double>(stride) / 255 / static_cast<double>(bytes.size());
}

// A glyph past a page's side, as a pack's TrueType font drawn at a high
// oversample gives its widest letters, is rasterised at the size the page
// takes: over the quad the full-size glyph covers, its image the glyph's
// (inked as much as the full-size one, to its edges), and the console says
// the full size and the size drawn, once. A font that claims a huge size
// costs an image of a page's side, no more.
TEST(GlyphLookup, AnOutlineGlyphPastAPageIsDrawnSmallerOverItsFullQuad) {
    const std::string ttf = testing::test_ttf();
    FakeLayers files;
    files.put("assets/minecraft/font/sans.ttf", ttf);
    files.put(font_path,
              providers(R"({"type":"ttf","file":"sans.ttf","size":11,"oversample":30})"));
    files.put("assets/minecraft/font/huge.json",
              providers(R"({"type":"ttf","file":"sans.ttf","size":100000})"));
    FontStore store = new_font_store();
    ::testing::internal::CaptureStderr();
    const FontGlyph wide = glyph_for_char(store, files, "minecraft:default", U'W');
    const GlyphUpload drawn = store.atlas.uploads.back();
    glyph_for_char(store, files, "minecraft:default", U'M');
    const FontGlyph huge = glyph_for_char(store, files, "minecraft:huge", U'W');
    const GlyphUpload huge_drawn = store.atlas.uploads.back();
    const std::string said = ::testing::internal::GetCapturedStderr();

    // The full-size glyph's pixel bounds by FreeType, at 330 pixels an em.
    FreeTypeGlyph glyph(ttf, U'W');
    const FT_BBox box = glyph.box();
    const double f = 330.0 / 2048;
    const double left = std::floor(static_cast<double>(box.xMin) * f);
    const double right = std::ceil(static_cast<double>(box.xMax) * f);
    const double top = std::floor(-static_cast<double>(box.yMax) * f);
    const double bottom = std::ceil(-static_cast<double>(box.yMin) * f);
    const auto full_w = static_cast<std::uint32_t>(right - left);
    const auto full_h = static_cast<std::uint32_t>(bottom - top);
    ASSERT_GT(full_w, glyph_page_size);
    ASSERT_LT(full_h, glyph_page_size);

    ASSERT_EQ(wide.kind, FontGlyph::Kind::Image);
    EXPECT_FLOAT_EQ(wide.quad.left, static_cast<float>(left / 30));
    EXPECT_FLOAT_EQ(wide.quad.right, static_cast<float>(right / 30));
    EXPECT_FLOAT_EQ(wide.quad.top, static_cast<float>(7 + top / 30));
    EXPECT_FLOAT_EQ(wide.quad.bottom, static_cast<float>(7 + bottom / 30));
    // The whole page's side wide, as tall as keeps the glyph's aspect.
    EXPECT_EQ(drawn.w, glyph_page_size);
    EXPECT_EQ(drawn.h, (full_h * glyph_page_size + full_w / 2) / full_w);
    EXPECT_FLOAT_EQ(wide.uv.right - wide.uv.left, (static_cast<float>(drawn.w) - 0.02f) / 256);
    const double full_ink = ink(freetype_bitmap(ttf, U'W', f, 0, 0, full_w, full_h), 1);
    EXPECT_NEAR(ink(drawn.pixels, 4), full_ink, 0.02);
    // W's outer strokes reach both sides of its bounds.
    const auto column_ink = [&](std::uint32_t x) {
        int sum = 0;
        for (std::uint32_t y = 0; y < drawn.h; ++y) sum += drawn.pixels[(y * drawn.w + x) * 4 + 3];
        return sum;
    };
    EXPECT_GT(column_ink(0), 0);
    EXPECT_GT(column_ink(drawn.w - 1), 0);

    ASSERT_EQ(huge.kind, FontGlyph::Kind::Image);
    EXPECT_NEAR(huge.quad.right - huge.quad.left,
                static_cast<double>(box.xMax - box.xMin) * 100000 / 2048, 2);
    EXPECT_EQ(huge_drawn.w, glyph_page_size);
    EXPECT_LE(huge_drawn.h, glyph_page_size);
    EXPECT_NEAR(ink(huge_drawn.pixels, 4), full_ink, 0.02);

    EXPECT_EQ(said, fmt::format("Uyarı: {} × {} boyutundaki karakter görüntüsü 256 × 256 "
                                "boyutundaki karakter atlası sayfasına ancak {} × {} boyutunda "
                                "sığıyor; o boyutta çiziliyor, sayfadan büyük sonrakiler de "
                                "küçültülerek.\n",
                                full_w, full_h, drawn.w, drawn.h));
}

TEST(GlyphLookup, ObfuscatedTextPicksFromTheBucketOfTheSameWidth) {
    FakeLayers files;
    files.put(font_path, providers(R"({"type":"space","advances":{"c":2.75,"a":2.5,"b":3,"d":5}},
                                     {"type":"bitmap","file":"font/missing.png","ascent":7,
                                      "chars":["xy"]},
                                     {"type":"space","advances":{"a":7}})"));
    FontStore store = new_font_store();
    auto pick = [&](std::int32_t key, std::uint32_t random) {
        return random_glyph_same_width(store, files, "minecraft:default", key, random);
    };
    // Width key 3 holds a (2.5), b (3) and c (2.75), in code point order;
    // the later provider's "a" is shadowed.
    EXPECT_EQ(pick(3, 7).advance, 3.0f);  // 7 mod 3 = 1: b
    EXPECT_EQ(pick(3, 0).advance, 2.5f);
    EXPECT_EQ(pick(3, 2).advance, 2.75f);
    EXPECT_EQ(pick(5, 123).advance, 5.0f);  // d alone
    // x and y have no page image: left out; no bucket for 8.
    EXPECT_TRUE(pick(8, 0).same_as(store.missing_glyph));
    EXPECT_EQ(store.fonts.at("minecraft:default").width_buckets->size(), 2u);
}

}  // namespace
}  // namespace client::fonts
