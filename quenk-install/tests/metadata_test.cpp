/*
 * Feeds small hand-written JSON texts to the metadata readers and pins down what they accept and
 * the exact error texts they give. Most version texts start from one minimal document, which a
 * helper extends with one more top-level field. The string readers are checked first, then the
 * file readers, which turn the same JSON failures into player-facing Turkish with the parser's
 * text kept for the log.
 */
#include "quenk-install/metadata.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

namespace {

using namespace quenk_install::mojang;
using quenk_common::LauncherError;

// Holds just the required fields, so a case that extends it fails or passes because of the added
// field alone.
const std::string kMinimal = R"({"mainClass": "m", "assetIndex": {"id": "29", "url": "u"},
    "downloads": {"client": {"url": "c"}}})";

// Puts the extra text just before the last brace, so it becomes a top-level member: `..."url":
// "c"}}` then `, "libraries": null` then `}`. This relies on kMinimal ending in its closing brace,
// with no space or newline after it.
std::string with(std::string_view extra) {
    std::string s = kMinimal;
    s.insert(s.size() - 1, std::string(", ") + std::string(extra));
    return s;
}

// An absent `type` reads as an empty string and a null `javaVersion` as no value. The action is
// accepted in its map form `{"allow": null}`, and the repeated feature `f` keeps its second value,
// false.
TEST(VersionJson, DefaultsOptionalsAndArguments) {
    auto v = read_version_json(
        with(R"("arguments": {"game": ["--a", {"rules": [{"action": {"allow": null},
        "os": {}, "features": {"f": true, "f": false}}], "value": ["x", "y"]}]}, "javaVersion": null)"));
    ASSERT_TRUE(v.has_value()) << v.error().display();
    EXPECT_EQ(v->type, "");
    EXPECT_TRUE(v->libraries.empty());
    EXPECT_FALSE(v->javaVersion.has_value());
    ASSERT_EQ(v->arguments->game.size(), 2u);
    EXPECT_EQ(std::get<std::string>(v->arguments->game[0].value), "--a");
    const auto& ruled = std::get<RuledArg>(v->arguments->game[1].value);
    EXPECT_EQ(ruled.rules[0].action, RuleAction::Allow);
    EXPECT_EQ(ruled.rules[0].features.at("f"), false);
    EXPECT_EQ(std::get<std::vector<std::string>>(ruled.value.value),
              (std::vector<std::string>{"x", "y"}));
    // An empty `arguments` object still counts as present, so the optional can be dereferenced
    // here.
    auto empty_args = read_version_json(with(R"("arguments": {})"));
    ASSERT_TRUE(empty_args.has_value());
    EXPECT_TRUE(empty_args->arguments->game.empty());
}

// Null is refused for `libraries` although it is fine for `javaVersion`, and a repeated struct
// field is an error although a repeated map key is not. With both `id` and `url` absent, `id` is
// the one reported. 4294967296 is 2^32, one more than a u32 holds.
TEST(VersionJson, ErrorTexts) {
    struct Case {
        std::string text;
        std::string message;  // the message before " at line"
    };
    std::vector<Case> cases = {
        {R"({"assetIndex": {"id": "1", "url": "u"}})", "missing field `mainClass`"},
        {with(R"("libraries": null)"), "invalid type: null, expected a sequence"},
        {with(R"("mainClass": "again")"), "duplicate field `mainClass`"},
        {R"({"mainClass": "m", "assetIndex": [], "downloads": {"client": {"url": "c"}}})",
         "invalid type: sequence, expected struct AssetIndexRef"},
        {R"({"mainClass": "m", "assetIndex": {"id": "1"}, "downloads": {"client": {"url": "c"}}})",
         "missing field `url`"},
        {R"({"mainClass": "m", "assetIndex": {}, "downloads": {"client": {"url": "c"}}})",
         "missing field `id`"},
        {with(R"("libraries": [{"name": "n", "size": -1}])"),
         "invalid value: integer `-1`, expected u64"},
        {with(R"("javaVersion": {"component": "c", "majorVersion": 4294967296})"),
         "invalid value: integer `4294967296`, expected u32"},
        {with(R"("arguments": {"game": [5]})"),
         "data did not match any variant of untagged enum ArgEntry"},
        {with(R"("arguments": {"game": [{"rules": []}]})"),
         "data did not match any variant of untagged enum ArgEntry"},
        {with(R"("arguments": {"jvm": [{"rules": [{"action": "maybe"}], "value": "v"}]})"),
         "data did not match any variant of untagged enum ArgEntry"},
        {kMinimal + " {}", "trailing characters"},
        {"", "EOF while parsing a value"},
    };
    for (const auto& c : cases) {
        auto v = read_version_json(c.text);
        ASSERT_FALSE(v.has_value()) << c.text;
        EXPECT_EQ(v.error().message, c.message) << c.text;
        EXPECT_TRUE(v.error().has_position()) << c.text;
    }
    // Read on its own, a bad action gets its specific message. Inside an argument entry the same
    // mistake yields the general "did not match any variant" text, as the case above shows.
    auto rule = json::from_json<Rule>(R"({"action": "maybe"})");
    ASSERT_FALSE(rule.has_value());
    EXPECT_EQ(rule.error().message, "unknown variant `maybe`, expected `allow` or `disallow`");
}

// 500 nested arrays pass under a field the reader skips, while nesting in a field it reads is
// accepted to level 127 and refused at 128.
TEST(VersionJson, DeepUnknownValuesAreSkippedButReadValuesHaveALimit) {
    std::string deep_unknown = with("\"extra\": " + std::string(500, '[') + std::string(500, ']'));
    EXPECT_TRUE(read_version_json(deep_unknown).has_value());
    // For 127 levels, six come from the fixed structure and 121 from brackets. A value below 6
    // would make the string length negative.
    auto nest = [](int levels) {
        // The document is level 1, libraries 2, the library 3, rules 4, the
        // rule 5, os 6, version 7..levels.
        std::string inner = std::string(levels - 6, '[') + std::string(levels - 6, ']');
        return with(
            R"("libraries": [{"name": "n", "rules": [{"action": "allow", "os": {"version": )" +
            inner + "}}]}]");
    };
    EXPECT_TRUE(read_version_json(nest(127)).has_value());
    auto too_deep = read_version_json(nest(128));
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error().message, "recursion limit exceeded");
}

// Objects come out ordered by name, not by place in the text: `b` is written first, yet `a` leads.
// The two `b` entries count once.
TEST(AssetIndex, SortedAndLaterDuplicateWins) {
    auto index = read_asset_index(R"({"objects": {"b": {"hash": "h2", "size": 2},
        "a": {"hash": "h1", "size": 1}, "b": {"hash": "h3", "size": 3}}})");
    ASSERT_TRUE(index.has_value());
    ASSERT_EQ(index->objects.size(), 2u);
    EXPECT_EQ(index->objects.begin()->first, "a");
    EXPECT_EQ(index->objects.at("b").hash, "h3");
}

// A file that cannot be opened is reported by its path, and the label passed in does not appear.
// Unreadable content instead names the kind of document.
TEST(MetadataFiles, ErrorsNameTheFileOrTheLabel) {
    quenk_testing::TempDir dir;
    auto missing = read_version_list_file(dir / "none.json", "Sürüm listesi");
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().is<LauncherError::File>());
    EXPECT_EQ(missing.error().display(), "Dosya işlemi başarısız: " + (dir / "none.json").string());

    quenk_testing::write_file(dir / "empty.json", "");
    auto empty = read_version_json_file(dir / "empty.json");
    ASSERT_FALSE(empty.has_value());
    // The player reads Turkish; the JSON reader's text follows in the log.
    EXPECT_EQ(empty.error().display(), "Sürüm tanımı okunamadı: içeriği bozuk ya da eksik");
    EXPECT_EQ(quenk_common::error_log_text(empty.error()),
              "Sürüm tanımı okunamadı: içeriği bozuk ya da eksik <- EOF while parsing a value at "
              "line 1 column 0");
    // The cached reader returns no value for a broken file as well as for an absent one, so a
    // caller can treat both as having no saved copy.
    EXPECT_FALSE(read_cached_version_json(dir / "empty.json").has_value());
    EXPECT_FALSE(read_cached_version_json(dir / "none.json").has_value());

    quenk_testing::write_file(dir / "list.json", "{}");
    EXPECT_EQ(read_version_list_file(dir / "list.json", "Sürüm listesi").error().log_detail(),
              "missing field `versions` at line 1 column 2");
    // The first bracket after the complete object is the 17th character, which is the column
    // reported.
    quenk_testing::write_file(dir / "index.json", R"({"objects": {}} [])");
    EXPECT_EQ(read_asset_index_file(dir / "index.json", "Asset listesi").error().log_detail(),
              "trailing characters at line 1 column 17");

    quenk_testing::write_file(dir / "v.json", kMinimal);
    EXPECT_EQ(read_cached_version_json(dir / "v.json"), read_version_json(kMinimal).value());
}

}  // namespace
