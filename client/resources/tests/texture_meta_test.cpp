#include "client/resources/texture_meta.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

TEST(TextureMeta, AcceptedAndRefused) {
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
            ASSERT_TRUE(meta) << text << ": " << meta.error().display();
            EXPECT_EQ(*meta, *expected) << text;
        } else {
            EXPECT_FALSE(meta) << text;
        }
    }
    EXPECT_EQ(read_texture_meta("[]").error().message,
              "invalid length 0, expected struct TextureMeta with 1 element");
    EXPECT_EQ(read_texture_meta("[[8]]").error().message,
              "invalid length 1, expected struct AnimationMeta with 2 elements");
}

}  // namespace
}  // namespace client::resources
