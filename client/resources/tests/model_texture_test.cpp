/*
 * Runs a table of JSON texts through read_raw_texture and compares each result with the row's
 * expected sprite entry, or with raw_texture_mismatch where the row holds none. The text is parsed
 * first and must parse, so a refusal comes from the shape of the value and not from its syntax.
 */
#include "client/resources/model_texture.hpp"

#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

namespace json = platform::json;

TEST(ModelTexture, Forms) {
    struct Case {
        const char* json;
        std::optional<SpriteEntry> entry;
    };
    // A bare string means a sprite without forced translucency, and unknown members such as
    // `other` are passed over.
    const std::vector<Case> cases = {
        {R"("block/stone")", SpriteEntry{"block/stone", false}},
        {R"({"sprite":"block/glass"})", SpriteEntry{"block/glass", false}},
        {R"({"sprite":"#side","force_translucent":true,"other":[1,{"x":2}]})",
         SpriteEntry{"#side", true}},
        {R"({"force_translucent":true})", std::nullopt},
        {R"({"sprite":"a","sprite":"a"})", std::nullopt},
        {R"({"sprite":"a","force_translucent":false,"force_translucent":false})", std::nullopt},
        {R"({"sprite":"a","force_translucent":1})", std::nullopt},
        {R"({"sprite":5})", std::nullopt},
        {R"(["block/stone"])", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        // KeepAll lets a repeated key through the parser, so the rows with `sprite` or
        // `force_translucent` twice are refused by read_raw_texture itself, even though both
        // values agree.
        auto value = json::parse(c.json, {.duplicate_keys = json::DuplicateKeys::KeepAll});
        ASSERT_TRUE(value) << c.json;
        auto entry = read_raw_texture(*value);
        if (c.entry) {
            ASSERT_TRUE(entry) << c.json;
            EXPECT_EQ(*entry, *c.entry) << c.json;
        } else {
            ASSERT_FALSE(entry) << c.json;
            EXPECT_EQ(entry.error(), raw_texture_mismatch) << c.json;
        }
    }
}

}  // namespace
}  // namespace client::resources
