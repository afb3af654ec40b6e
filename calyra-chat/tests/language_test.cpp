/*
 * Checks how a language table is parsed from JSON, searched by key and rejected when malformed,
 * then how the built-in table answers get_translation. Parsed tables are local to their test,
 * while the built-in one is reached through language_table() and read from several threads at
 * once.
 */
#include "calyra-chat/language.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace calyra_chat {
namespace {

constexpr std::string_view kTable = R"({
  "b.key": "B",
  "a": "first",
  "multi": "line\none",
  "esc": "caf\u00e9 %s",
  "b.key": "B again",
  "zz": "last"
} )";

TEST(LanguageTable, LookupsAreExact) {
    auto table = LanguageTable::parse(kTable);
    ASSERT_TRUE(table) << table.error().display();
    EXPECT_EQ(table->size(), 5u);
    EXPECT_EQ(table->find("a"), "first");
    EXPECT_EQ(table->find("zz"), "last");
    EXPECT_EQ(table->find("b.key"), "B again");
    EXPECT_EQ(table->find("multi"), "line\none");
    EXPECT_EQ(table->find("esc"), "caf\xC3\xA9 %s");
    // Near misses: a prefix, a longer key, another case, and keys sorting before the first and
    // after the last entry.
    for (std::string_view absent : {"", "A", "b", "b.keyx", "zzz", "0"})
        EXPECT_FALSE(table->find(absent)) << absent;
    for (std::size_t i = 1; i < table->size(); ++i)
        EXPECT_LT(table->entries()[i - 1].key, table->entries()[i].key);
    auto empty = LanguageTable::parse("{}");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->find(""));
}

TEST(LanguageTable, MalformedFiles) {
    struct Case {
        std::string_view json;
        ChatError::Kind kind;
        std::string_view display;
    };
    const Case cases[] = {
        {R"({"a": 1})", ChatError::Kind::LanguageTextNotString,
         R"(the text of "a" is not a string)"},
        {R"(["a"])", ChatError::Kind::LanguageNotObject, "the language file is not a JSON object"},
        {R"({"a": "b"} x)", ChatError::Kind::LanguageJson,
         "trailing characters at line 1 column 12"},
    };
    for (const Case& c : cases) {
        auto r = LanguageTable::parse(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_EQ(r.error().kind, c.kind) << c.json;
        EXPECT_EQ(r.error().display(), c.display) << c.json;
    }
}

TEST(LanguageTable, BuiltInTable) {
    std::optional<std::string_view> seen[4];
    std::vector<std::thread> threads;
    // Each thread writes its own slot, and the slots are read only after every join.
    for (auto& s : seen) threads.emplace_back([&s] { s = get_translation("chat.type.text"); });
    for (auto& t : threads) t.join();
    for (const auto& s : seen) EXPECT_EQ(s, "<%s> %s");
    EXPECT_EQ(language_table().size(), 7886u);
    EXPECT_EQ(get_translation("multiplayer.disconnect.kicked"), "Kicked by an operator");
    EXPECT_EQ(get_translation(language_table().entries().front().key),
              language_table().entries().front().text);
    EXPECT_FALSE(get_translation("CHAT.TYPE.TEXT"));
}

}  // namespace
}  // namespace calyra_chat
