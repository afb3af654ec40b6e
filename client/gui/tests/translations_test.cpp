// The translation table: placeholders rewritten, language files read
// leniently, and English under Turkish across the packs' layers.

#include "client/gui/translations.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <map>

namespace client::gui {
namespace {

using resources::ResourceError;

TEST(Translations, EnglishUnderTurkishAndPlaceholders) {
    // Precision and conversion letter go while the argument index stays: "%1$.2f" becomes "%1$s".
    // The escaped "%%" must come through unchanged.
    EXPECT_EQ(rewrite_placeholders("%d, %1$.2f ve %%"), "%s, %1$s ve %%");
    // Widths and precisions are dropped and multi-digit indexes kept ("%12$d" to "%12$s"). What is
    // not a number conversion, such as "%x", "%D" or a lone "%", passes unchanged, and the UTF-8
    // bytes next to a placeholder stay whole.
    for (const auto& [in, out] :
         std::vector<std::pair<std::string, std::string>>{{"%5d", "%s"},
                                                          {"%.2f", "%s"},
                                                          {"%s", "%s"},
                                                          {"%1$s", "%1$s"},
                                                          {"%x", "%x"},
                                                          {"%", "%"},
                                                          {"100%", "100%"},
                                                          {"%D", "%D"},
                                                          {"%12$d", "%12$s"},
                                                          {"ş%dğ", "ş%sğ"}})
        EXPECT_EQ(rewrite_placeholders(in), out) << in;

    TranslationTable t;
    EXPECT_TRUE(read_language_file(R"({"a": true, "b": 2, "c": 1.5, "d": null, "e": [1],
                                       "f": -3, "g": 2.0})",
                                   t));
    // Comparing the whole table also shows that null and the array left no entry. Numbers keep
    // their written form, so 2.0 stays "2.0".
    EXPECT_EQ(
        t, (TranslationTable{{"a", "true"}, {"b", "2"}, {"c", "1.5"}, {"f", "-3"}, {"g", "2.0"}}));
    // A UTF-8 byte order mark before the object and whitespace after it are accepted.
    EXPECT_TRUE(read_language_file("\xEF\xBB\xBF{\"k\": \"v\"} \r\n", t));
    EXPECT_EQ(t.at("k"), "v");
    // Anything else after the closing brace fails the read, and so does a root that is not an
    // object. The "v" checked afterwards shows that the failed read did not store its "w".
    EXPECT_FALSE(read_language_file(R"({"k": "w"} x)", t));
    EXPECT_FALSE(read_language_file(R"(["k"])", t));
    EXPECT_EQ(t.at("k"), "v");

    struct Layers final : resources::ResourceReader {
        std::map<std::string, std::vector<std::string>> copies;
        tl::expected<std::optional<resources::Bytes>, ResourceError> read(
            std::string_view) const override {
            // Finds no file by a single read, so the entries checked below can only come from
            // read_every_layer.
            return std::optional<resources::Bytes>{};
        }
        tl::expected<std::vector<resources::Bytes>, ResourceError> read_every_layer(
            std::string_view path) const override {
            std::vector<resources::Bytes> out;
            // A path without copies gives an empty list and no error, as for the pack namespace's
            // English file.
            if (auto it = copies.find(std::string(path)); it != copies.end())
                for (const auto& c : it->second) out.push_back(resources::testing::to_bytes(c));
            return out;
        }
        std::vector<std::string> namespaces() const override { return {"minecraft", "pack"}; }
    } layers;
    layers.copies["assets/minecraft/lang/en_us.json"] = {R"({"jar": "Jar", "only": "Only"})",
                                                         R"({"packonly": "Pack"})"};
    // The second Turkish copy is not JSON; the first one's entry must still count.
    layers.copies["assets/minecraft/lang/tr_tr.json"] = {R"({"jar": "Kavanoz"})", "{bozuk"};
    layers.copies["assets/pack/lang/tr_tr.json"] = {R"({"x": "%d adet"})"};
    const TranslationTable table = load_translation_table(layers);
    // Both languages have "jar" and the Turkish text wins; "only" has no Turkish text and keeps
    // the English one.
    EXPECT_EQ(table.at("jar"), "Kavanoz");
    EXPECT_EQ(table.at("only"), "Only");
    EXPECT_EQ(table.at("packonly"), "Pack");
    EXPECT_EQ(table.at("x"), "%s adet");
    const LanguageLookup lookup = language_lookup(std::make_shared<const TranslationTable>(table));
    EXPECT_EQ(*lookup("jar"), "Kavanoz");
    // An unknown key gives a null pointer, not an empty text.
    EXPECT_EQ(lookup("none"), nullptr);
}

}  // namespace
}  // namespace client::gui
