// Font definitions read from every layer into the provider table, and the
// glyph atlas's packing.

#include "client/fonts/font_store.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include <fmt/format.h>

namespace client::fonts {
namespace {

using testing::FakeLayers;

const std::string font_path = "assets/minecraft/font/default.json";

std::string providers(std::string_view list) {
    return fmt::format(R"({{"providers":[{}]}})", list);
}

TEST(FontDefinitions, TopmostLayerFirstAndEachCopyOnce) {
    FakeLayers files;
    files.put(font_path, providers(R"({"type":"space","advances":{"a":1}})"), 0);
    files.put(font_path, "\xEF\xBB\xBF" + providers(R"({"type":"space","advances":{"b":2}},
                                          {"type":"space","advances":{"c":3}})"),
              1);
    FontStore store = new_font_store();
    const FontEntry& entry = ensure_font_entry(store, files, "minecraft:default");
    ASSERT_EQ(entry.providers.size(), 3u);
    auto advance_of = [&](std::size_t i, char32_t c) {
        return std::get<provider::Space>(store.providers[entry.providers[i]]).advances.at(c);
    };
    EXPECT_EQ(advance_of(0, U'b'), 2);  // the pack's copy, in its own order
    EXPECT_EQ(advance_of(1, U'c'), 3);
    EXPECT_EQ(advance_of(2, U'a'), 1);  // then the jar's

    // An id is read once; "default" is another key for the same file.
    ensure_font_entry(store, files, "minecraft:default");
    EXPECT_EQ(files.reads[font_path], 1);
    ensure_font_entry(store, files, "default");
    EXPECT_EQ(files.reads[font_path], 2);

    ensure_font_entry(store, files, "minecraft:absent");
    ensure_font_entry(store, files, "minecraft:absent");
    EXPECT_TRUE(store.fonts.at("minecraft:absent").providers.empty());
    EXPECT_EQ(files.reads["assets/minecraft/font/absent.json"], 1);
}

// One provider per case; `check` sees it when it is kept.
struct ProviderCase {
    std::string json;
    bool kept;
    std::function<void(const FontProvider&)> check = [](const FontProvider&) {};
};

const provider::Bitmap& bitmap(const FontProvider& p) {
    return std::get<provider::Bitmap>(p);
}
const provider::Outline& outline(const FontProvider& p) {
    return std::get<provider::Outline>(p);
}

TEST(FontDefinitions, ProviderFieldsAndWhatDropsAProvider) {
    const std::string page = R"("type":"bitmap","file":"font/a.png")";
    const std::vector<ProviderCase> cases = {
        {fmt::format(R"({{{},"ascent":7,"chars":["ab"]}})", page), true,
         [](const FontProvider& p) {
             EXPECT_EQ(bitmap(p).file, "minecraft:font/a.png");
             EXPECT_EQ(bitmap(p).height, 8);
             EXPECT_EQ(bitmap(p).columns, 2u);
         }},
        {fmt::format(R"({{{},"ascent":7,"height":8.5,"chars":["a"]}})", page), true,
         [](const FontProvider& p) { EXPECT_EQ(bitmap(p).height, 8); }},
        {fmt::format(R"({{{},"ascent":-4,"height":-3,"chars":["a"]}})", page), true,
         [](const FontProvider& p) { EXPECT_EQ(bitmap(p).height, -3); }},
        {fmt::format(R"({{{},"ascent":4294967303,"height":4294967304,"chars":["a"]}})", page), true,
         [](const FontProvider& p) { EXPECT_EQ(bitmap(p).ascent, 7); }},
        {fmt::format(R"({{{},"ascent":7.0,"chars":["a"]}})", page), false},
        {fmt::format(R"({{{},"ascent":9223372036854775808,"chars":["a"]}})", page), false},
        {fmt::format(R"({{{},"ascent":8,"chars":["a"]}})", page), true},
        {fmt::format(R"({{{},"ascent":9,"chars":["a"]}})", page), false},
        {fmt::format(R"({{{},"ascent":7,"chars":["ab","c"]}})", page), false},
        {fmt::format(R"({{{},"ascent":7,"chars":[]}})", page), false},
        {fmt::format(R"({{{},"ascent":7,"chars":["",""]}})", page), false},
        {fmt::format(R"({{{},"ascent":7,"chars":["a",1]}})", page), false},
        {fmt::format(R"({{{},"ascent":7,"chars":["a\u0000b","xyx"]}})", page), true,
         [](const FontProvider& p) {
             const auto& chars = bitmap(p).chars;
             EXPECT_EQ(chars.at(U'a'), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
             EXPECT_EQ(chars.at(U'b'), (std::pair<std::uint64_t, std::uint64_t>{0, 2}));
             EXPECT_EQ(chars.at(U'x'), (std::pair<std::uint64_t, std::uint64_t>{1, 2}));
             EXPECT_EQ(chars.count(U'\0'), 0u);
         }},
        {fmt::format(R"({{{},"ascent":7,"chars":["a"],"filter":{{"uniform":true}}}})", page),
         false},
        {fmt::format(R"({{{},"ascent":7,"chars":["a"],"filter":{{"uniform":false,"jp":false}}}})",
                     page),
         true},
        {fmt::format(R"({{{},"ascent":7,"chars":["a"],"filter":{{"uniform":1}}}})", page), false},
        {fmt::format(R"({{{},"ascent":7,"chars":["a"],"filter":"uniform"}})", page), true},
        {R"({"type":"space","advances":{" ":4,"ab":2,"c":"x","d":1.5}})", true,
         [](const FontProvider& p) {
             const auto& a = std::get<provider::Space>(p).advances;
             EXPECT_EQ(a.size(), 2u);
             EXPECT_EQ(a.at(U' '), 4.0f);
             EXPECT_EQ(a.at(U'd'), 1.5f);
         }},
        {R"({"type":"space"})", true,
         [](const FontProvider& p) { EXPECT_TRUE(std::get<provider::Space>(p).advances.empty()); }},
        {R"({"type":"ttf","file":"x.ttf"})", true,
         [](const FontProvider& p) {
             EXPECT_EQ(outline(p).file, "minecraft:x.ttf");
             EXPECT_EQ(outline(p).size, 11.0f);
             EXPECT_EQ(outline(p).oversample, 1.0f);
         }},
        {R"({"type":"ttf","file":"x.ttf","shift":[2],"size":9,"oversample":2})", true,
         [](const FontProvider& p) {
             EXPECT_EQ(outline(p).shift_x, 0.0f);
             EXPECT_EQ(outline(p).size, 9.0f);
             EXPECT_EQ(outline(p).oversample, 2.0f);
         }},
        {R"({"type":"ttf","file":"x.ttf","shift":[1.5,"y"],"skip":["ab",3,"c"]})", true,
         [](const FontProvider& p) {
             EXPECT_EQ(outline(p).shift_x, 1.5f);
             EXPECT_EQ(outline(p).shift_y, 0.0f);
             EXPECT_EQ(outline(p).skip, (std::unordered_set<char32_t>{U'a', U'b', U'c'}));
         }},
        {R"({"type":"ttf"})", false},
        {R"({"type":"Bitmap"})", false},
        {R"({"type":"legacy_unicode","sizes":"x"})", false},
        {R"({"file":"x.ttf"})", false},
        {R"("bitmap")", false},
    };
    for (const ProviderCase& c : cases) {
        SCOPED_TRACE(c.json);
        FakeLayers files;
        // The provider between two spaces: the ones around it still count.
        files.put(font_path,
                  providers(fmt::format(R"({{"type":"space"}},{},{{"type":"space"}})", c.json)));
        FontStore store = new_font_store();
        const auto& list = ensure_font_entry(store, files, "minecraft:default").providers;
        ASSERT_EQ(list.size(), c.kept ? 3u : 2u);
        if (c.kept) c.check(store.providers[list[1]]);
    }
}

TEST(FontDefinitions, BrokenCopiesAndTopLevelsContributeNothing) {
    for (const std::string text :
         {"[]", R"({"providers":{}})", "{\"providers\":[1,", "{}", "{\"providers\":[]} x"}) {
        FakeLayers files;
        files.put(font_path, text, 0);
        files.put(font_path, providers(R"({"type":"space"})"), 1);
        FontStore store = new_font_store();
        EXPECT_EQ(ensure_font_entry(store, files, "minecraft:default").providers.size(), 1u)
            << text;
    }
}

// References that name their own font or each other are read once each and
// add each provider once; a chain of distinct fonts ends at depth 16.
TEST(FontDefinitions, ReferenceCyclesEndAtTheFirstRepeat) {
    FakeLayers files;
    files.put(font_path, providers(R"({"type":"reference","id":"minecraft:default"},
                                      {"type":"space"},{"type":"reference","id":"other"},
                                      {"type":"reference","id":"default"})"));
    files.put("assets/minecraft/font/other.json",
              providers(R"({"type":"reference","id":"minecraft:default"},
                           {"type":"space"},{"type":"reference","id":"other"})"));
    FontStore store = new_font_store();
    const auto& list = ensure_font_entry(store, files, "minecraft:default").providers;
    EXPECT_EQ(list, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(store.providers.size(), 2u);
    EXPECT_EQ(files.reads[font_path], 1);
    EXPECT_EQ(files.reads["assets/minecraft/font/other.json"], 1);

    // Each file references the next one twice: every level is read once
    // and the list holds each provider once.
    FakeLayers fan;
    for (int i = 0; i < 20; ++i)
        fan.put(fmt::format("assets/minecraft/font/f{}.json", i),
                providers(fmt::format(R"({{"type":"reference","id":"f{0}"}},{{"type":"space"}},
                                        {{"type":"reference","id":"f{0}"}})",
                                      i + 1)));
    FontStore chain = new_font_store();
    const auto& levels = ensure_font_entry(chain, fan, "minecraft:f0").providers;
    EXPECT_EQ(levels.size(), 17u);  // f0 at depth 0 to f16 at depth 16
    EXPECT_EQ(fan.reads["assets/minecraft/font/f16.json"], 1);
    EXPECT_EQ(fan.reads.count("assets/minecraft/font/f17.json"), 0u);
    EXPECT_EQ(levels.front(), 0u);  // the deepest level is read, and comes, first
    EXPECT_EQ(levels.back(), 16u);
}

TEST(GlyphAtlas, PackerPlacesFirstFitWithAGap) {
    FontStore store = new_font_store();
    EXPECT_FLOAT_EQ(store.missing_glyph.uv.left, 0.01f / 256);
    EXPECT_FLOAT_EQ(store.missing_glyph.uv.right, 4.99f / 256);
    EXPECT_FLOAT_EQ(store.missing_glyph.uv.top, 0.01f / 256);
    EXPECT_FLOAT_EQ(store.missing_glyph.uv.bottom, 7.99f / 256);
    EXPECT_EQ(store.missing_glyph.advance, 6.0f);
    EXPECT_FLOAT_EQ(store.white_glyph.uv.top, 9.01f / 256);
    EXPECT_FLOAT_EQ(store.white_glyph.uv.left, 0.01f / 256);
    ASSERT_EQ(store.atlas.uploads.size(), 2u);
    EXPECT_EQ(store.atlas.uploads[1].pixels, missing_glyph_image(false));

    struct Case {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
        std::vector<std::optional<PackPosition>> at;
    };
    const std::vector<Case> cases = {
        {{{8, 8}, {8, 8}}, {PackPosition{0, 0}, PackPosition{9, 0}}},
        {{{256, 256}, {1, 1}}, {PackPosition{0, 0}, std::nullopt}},
        {{{257, 1}}, {std::nullopt}},
        {{{100, 10}, {10, 20}, {10, 5}},
         {PackPosition{0, 0}, PackPosition{0, 11}, PackPosition{101, 0}}},
    };
    for (const Case& c : cases) {
        PackNode root = PackNode::root();
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_EQ(packer_insert(root, c.sizes[i].first, c.sizes[i].second), c.at[i]) << i;
    }
}

TEST(GlyphAtlas, NewPagesOnlyWhenNoPageTakesTheImage) {
    GlyphAtlas atlas;
    auto place = [&](std::uint32_t w, std::uint32_t h) {
        return alloc_glyph_slot(atlas, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 7), w, h,
                                {});
    };
    ASSERT_TRUE(place(256, 240));
    const auto big = place(16, 16);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->page, 1);
    const auto small = place(5, 8);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->page, 0);
    EXPECT_FLOAT_EQ(small->uv.top, 241.01f / 256);
    EXPECT_EQ(atlas.pages.size(), 2u);
    ASSERT_TRUE(place(0, 3));  // a slot, but nothing to upload
    EXPECT_EQ(atlas.uploads.size(), 3u);
    EXPECT_EQ(atlas.uploads[1].page, 1);
    EXPECT_EQ(atlas.uploads[1].pixels.size(), 16u * 16 * 4);
}

// Every page at the bound full but for a strip of `rows` rows at its foot.
void fill_pages_but_for(GlyphAtlas& atlas, std::uint32_t rows) {
    atlas.pages.clear();
    atlas.pages.resize(glyph_page_bound);
    for (PackNode& page : atlas.pages) {
        page = PackNode::root();
        ASSERT_TRUE(packer_insert(page, glyph_page_size, glyph_page_size - rows - 1));
    }
}

// A glyph image larger than a page, or without room once the pages reach
// their bound, is drawn smaller over the same quad, each cause said once:
// one that is not a game's glyph scaled at the largest size that has room.
TEST(GlyphAtlas, AGlyphWithoutRoomIsDrawnSmaller) {
    GlyphAtlas atlas;
    const resources::testing::CapturedFile warnings;
    auto place = [&](std::uint32_t w, std::uint32_t h) {
        return alloc_glyph_slot(atlas, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 7), w, h,
                                {0, 8, -1, 7}, std::nullopt, warnings.file);
    };
    const auto wide = place(300, 2);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->quad, (GlyphRect{0, 8, -1, 7}));
    EXPECT_FLOAT_EQ(wide->uv.right, 255.99f / 256);
    EXPECT_EQ(atlas.uploads.back().w, 256u);
    EXPECT_EQ(atlas.uploads.back().pixels, std::vector<std::uint8_t>(256 * 2 * 4, 7));
    ASSERT_TRUE(place(512, 512));
    EXPECT_EQ(atlas.uploads.back().w, 256u);
    EXPECT_EQ(atlas.pages.size(), 2u);

    // Every page at the bound full but for its last five rows: a 16 x 16
    // glyph is drawn at 5 x 5 on the first, and no page is added.
    fill_pages_but_for(atlas, 5);
    const auto small = place(16, 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->page, 0);
    EXPECT_EQ(atlas.pages.size(), glyph_page_bound);
    EXPECT_EQ(atlas.uploads.back().w, 5u);
    EXPECT_EQ(atlas.uploads.back().y, 251u);
    ASSERT_TRUE(place(16, 16));

    EXPECT_EQ(warnings.text(),
              "Uyarı: 300 × 2 boyutundaki karakter görüntüsü 256 × 256 boyutundaki karakter "
              "atlası sayfasına ancak 256 × 2 boyutunda sığıyor; o boyutta çiziliyor, sayfadan "
              "büyük sonrakiler de küçültülerek.\n"
              "Uyarı: Karakter atlasının 1024 sayfası (256 × 256) dolu; 16 × 16 boyutundaki "
              "karakter görüntüsü 5 × 5 boyutunda çiziliyor, yer bulamayan sonrakiler de "
              "küçültülerek.\n");
}

// A cell of a page that draws the game's 8 x 8 glyph k times larger by
// nearest neighbour, without room at its size, is drawn smaller by a factor
// of k: at the largest multiple of the game's glyph the 40 rows left take,
// which are the game's texels, each a whole square, so nothing is said of
// it; one that is no game glyph scaled is said. Halving would keep whole
// texels only where k is a power of two (a 5 times glyph of 40 texels
// drawn at 20, two and a half texels to each of the game's).
TEST(GlyphAtlas, AGameGlyphAtAnyScaleIsDrawnSmallerByAFactorOfItsScale) {
    RgbaImage game{8, 8, {}};
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            game.pixels.insert(
                game.pixels.end(),
                {static_cast<std::uint8_t>(30 * x), static_cast<std::uint8_t>(30 * y), 100,
                 static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 255)});
    const auto scaled = [&](std::uint32_t k) {
        return resources::testing::nearest_scaled(game, k).pixels;
    };
    // The game's colours where a texel shows; a clear one keeps no colour.
    const auto shown = [](std::vector<std::uint8_t> pixels) {
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i + 3] == 0) std::fill_n(&pixels[i], 3, std::uint8_t{0});
        return pixels;
    };
    struct Case {
        std::uint32_t scale, kept;
    };
    const std::vector<Case> cases = {
        {2, 2},  {3, 3},  {4, 4},  {5, 5},  {6, 3},  {7, 1},  {8, 4},  {9, 3},
        {10, 5}, {11, 1}, {12, 4}, {13, 1}, {14, 2}, {15, 5}, {16, 4}, {32, 4},
    };
    GlyphAtlas atlas;
    const resources::testing::CapturedFile warnings;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} times", c.scale));
        fill_pages_but_for(atlas, 40);
        atlas.uploads.clear();
        const std::uint32_t side = 8 * c.scale;
        ASSERT_TRUE(
            alloc_glyph_slot(atlas, scaled(c.scale), side, side, {}, c.scale, warnings.file));
        ASSERT_EQ(atlas.uploads.size(), 1u);
        const GlyphUpload& up = atlas.uploads.front();
        ASSERT_EQ(up.w, 8 * c.kept);
        ASSERT_EQ(up.h, 8 * c.kept);
        EXPECT_EQ(shown(up.pixels), shown(scaled(c.kept)));
    }
    // The screen loses none of the game's texels: nothing is said.
    EXPECT_EQ(warnings.text(), "");

    // Not a game's glyph scaled: as large as the room, which is said.
    fill_pages_but_for(atlas, 40);
    atlas.uploads.clear();
    ASSERT_TRUE(alloc_glyph_slot(atlas, std::vector<std::uint8_t>(50 * 50 * 4, 7), 50, 50, {},
                                 std::nullopt, warnings.file));
    EXPECT_EQ(atlas.uploads.front().w, 40u);
    EXPECT_NE(warnings.text().find("40 × 40 boyutunda"), std::string::npos) << warnings.text();
}

}  // namespace
}  // namespace client::fonts
