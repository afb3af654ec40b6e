/*
 * Follows a texture's ".mcmeta" text from parsing to the cut image. The first test fixes which
 * JSON read_texture_meta() takes and how two refusals are worded, the second which frame size
 * first_frame_size() draws from that text, and the third which pixels cut_first_frame() keeps. A
 * refused text is an error in the first step but only means "whole image" in the second.
 */
#include "client/resources/texture_meta.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

TEST(TextureMeta, AcceptedAndRefused) {
    // nullopt marks a text that must be refused. A struct may also be written as an array of its
    // fields in order, so [[8,null]] is an animation of width 8 and no height, and such an array
    // must have the exact length. Unknown keys are passed over, a doubled key is not, and
    // 4294967295 is the largest extent that fits.
    const std::pair<const char*, std::optional<TextureMeta>> cases[] = {
        {"{}", TextureMeta{}},
        {R"({"animation":null})", TextureMeta{}},
        {R"({"animation":{}})", TextureMeta{AnimationMeta{}}},
        {R"({"animation":{"width":8}})", TextureMeta{AnimationMeta{8, std::nullopt}}},
        {R"({"animation":{"width":0,"height":4294967295}})",
         TextureMeta{AnimationMeta{0, 4294967295u}}},
        {R"({"animation":{"frametime":2,"frames":[0,{"index":1,"time":3}],"interpolate":true},
             "villager":{"hat":"full"}})",
         TextureMeta{AnimationMeta{}}},
        {R"([[8,null]])", TextureMeta{AnimationMeta{8, std::nullopt}}},
        {R"([null])", TextureMeta{}},
        {R"({"animation":{"width":-1}})", std::nullopt},
        {R"({"animation":{"width":2.5}})", std::nullopt},
        {R"({"animation":{"height":4294967296}})", std::nullopt},
        {R"({"animation":{},"animation":{}})", std::nullopt},
        {R"([])", std::nullopt},
        {R"([null,null])", std::nullopt},
        {R"([[8]])", std::nullopt},
        {R"({} {})", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        auto meta = read_texture_meta(text);
        if (expected) {
            // The streamed text is evaluated only when the assertion fails, so error() is not
            // called on a result that holds a value.
            ASSERT_TRUE(meta) << text << ": " << meta.error().display();
            EXPECT_EQ(*meta, *expected) << text;
        } else {
            EXPECT_FALSE(meta) << text;
        }
    }
    // The wording is compared exactly. The length is counted per struct: the outer array stands
    // for TextureMeta, the inner one for AnimationMeta.
    EXPECT_EQ(read_texture_meta("[]").error().message,
              "invalid length 0, expected struct TextureMeta with 1 element");
    EXPECT_EQ(read_texture_meta("[[8]]").error().message,
              "invalid length 1, expected struct AnimationMeta with 2 elements");
}

TEST(TextureMeta, FirstFrameOfAStrip) {
    struct Case {
        std::uint32_t w, h;
        std::optional<std::string_view> meta;
        FrameSize frame;
    };
    // An extent the file leaves out is the image's shorter side, so 16 x 64 with width 8 gives 8 x
    // 16. One it does give is held between 1 and the image's own: 0 becomes 1, and 100 x 100
    // becomes 16 x 64.
    const Case cases[] = {
        {16, 64, std::nullopt, {16, 64}},
        {16, 64, R"({})", {16, 64}},
        {16, 64, R"({"animation":{}})", {16, 16}},
        {64, 16, R"({"animation":{}})", {16, 16}},
        {16, 64, R"({"animation":{"width":8}})", {8, 16}},
        {16, 64, R"({"animation":{"width":0,"height":32}})", {1, 32}},
        {16, 64, R"({"animation":{"width":100,"height":100}})", {16, 64}},
        {16, 64, R"({"animation":{"width":-1}})", {16, 64}},
        {16, 64, R"({"animation":{"width":2.5}})", {16, 64}},
        {16, 64, "not json", {16, 64}},
        // A square image is whole whatever its file says.
        {32, 32, R"({"animation":{"width":8,"height":8}})", {32, 32}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_frame_size(c.w, c.h, c.meta), c.frame)
            << c.w << "x" << c.h << " " << c.meta.value_or("(none)");
}

TEST(TextureMeta, TheCutKeepsTheTopLeftPixels) {
    // 3 x 4, each pixel's red its index: a 2 x 2 frame keeps 0, 1, 3, 4.
    RgbaImage image{3, 4, {}};
    for (std::uint8_t i = 0; i < 12; ++i) image.pixels.insert(image.pixels.end(), {i, 0, 0, 255});
    cut_first_frame(image, R"({"animation":{"width":2,"height":2}})");
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 2u);
    // Stops the test here if the size is wrong, as the reads below go up to index 12.
    ASSERT_EQ(image.pixels.size(), 16u);
    EXPECT_EQ(image.pixels[0], 0);
    EXPECT_EQ(image.pixels[4], 1);
    // The second row's first pixel: 3 shows that the source's row width of 3 was used, where
    // packing by the frame's width would leave 2.
    EXPECT_EQ(image.pixels[8], 3);
    EXPECT_EQ(image.pixels[12], 4);
}

}  // namespace
}  // namespace client::resources
