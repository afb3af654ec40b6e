/*
 * Checks how the index of an asset store is chosen and parsed. The version description next to the
 * client jar may name an index under indexes/; failing that, the most recently modified one is
 * used. The result carries the index id and its assets, or an error that names the folder or file
 * at fault.
 */
#include "client/resources/asset_index.hpp"

#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

// Doubled braces are literal braces to fmt: a and 01 give
// {"objects":{"a":{"hash":"01","size":1}}}. Nothing is escaped, so the arguments must be plain
// JSON string content.
std::string index_with(std::string_view name, std::string_view hash) {
    return fmt::format(R"({{"objects":{{"{}":{{"hash":"{}","size":1}}}}}})", name, hash);
}

// Sets the time outright, so that which file is newest does not hang on the order or speed of the
// writes.
void set_age(const fs::path& p, int seconds_ago) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

// A store with an older index "old" and a newer index "new", and a jar path
// whose version description is `version` (none when empty).
struct Store {
    TempDir dir;
    fs::path store = dir / "assets";
    fs::path jar = dir / "versions/26.2/26.2.jar";

    explicit Store(std::string_view version) {
        write_file(store / "indexes/29.json", index_with("minecraft/sounds.json", "ab12"));
        write_file(store / "indexes/old.json", index_with("a", "01"));
        write_file(store / "indexes/new.json", index_with("b", "02"));
        // 29 is the oldest, so a result of 29 has to come from the version description and not
        // from the newest-file rule.
        set_age(store / "indexes/29.json", 300);
        set_age(store / "indexes/old.json", 200);
        set_age(store / "indexes/new.json", 100);
        if (!version.empty()) write_file(dir / "versions/26.2/26.2.json", version);
    }
    std::string chosen() {
        auto r = read_asset_store_index(store, jar);
        return r ? r->id : r.error().display();
    }
};

TEST(AssetIndex, ChoosingTheIndexFile) {
    struct Case {
        const char* version;
        const char* id;
    };
    // A usable id in either field wins over the newest file. An id of the wrong type spoils the
    // whole description, so the valid assets beside it is not used. Ids with a slash or colon, an
    // empty id and one without a file fall back to new, as does a missing or unreadable
    // description.
    const std::vector<Case> cases = {
        {R"({"assetIndex":{"id":"29"}})", "29"},
        {R"({"assets":"29"})", "29"},
        {R"({"assetIndex":{"id":29},"assets":"29"})", "new"},
        {R"({"assetIndex":{"id":"a/b"}})", "new"},
        {R"({"assetIndex":{"id":"a:b"}})", "new"},
        {R"({"assetIndex":{"id":""}})", "new"},
        {R"({"assetIndex":{"id":"missing"}})", "new"},
        {R"({"assets":"old"})", "old"},
        {"not json", "new"},
        {"[]", "new"},
        {"", "new"},
    };
    for (const Case& c : cases) {
        Store s(c.version);
        EXPECT_EQ(s.chosen(), c.id) << c.version;
    }
}

TEST(AssetIndex, RecordsInNameOrderWithObjectPaths) {
    TempDir dir;
    // The names are written out of order to show the sorting. An object's path is the first two
    // characters of its hash, a slash and the whole hash, case kept: ABCDEF01 becomes AB/ABCDEF01.
    write_file(
        dir / "indexes/1.json",
        R"({"objects":{"minecraft/sounds.json":{"hash":"ABCDEF01"},"icons/a.png":{"hash":"12"}},"extra":1})");
    auto r = read_asset_store_index(dir.path(), dir / "client.jar");
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->id, "1");
    ASSERT_EQ(r->assets.size(), 2u);
    EXPECT_EQ(r->assets[0].resource_path, "assets/icons/a.png");
    EXPECT_EQ(r->assets[0].object_path, "12/12");
    EXPECT_EQ(r->assets[1].resource_path, "assets/minecraft/sounds.json");
    EXPECT_EQ(r->assets[1].object_path, "AB/ABCDEF01");

    write_file(dir / "indexes/1.json", R"({"objects":{}})");
    auto empty = read_asset_store_index(dir.path(), dir / "client.jar");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->assets.empty());
}

TEST(AssetIndex, HashesMustBeHexadecimal) {
    // The hash becomes a path below the store, so other characters than hexadecimal digits are
    // refused, as are "a" and the empty string, too short for the two-character folder.
    for (const char* hash : {"a", "0g", "../../../etc/passwd", "ab/cd", ""}) {
        TempDir dir;
        write_file(dir / "indexes/1.json", index_with("x", hash));
        auto r = read_asset_store_index(dir.path(), dir / "c.jar");
        ASSERT_FALSE(r) << hash;
        EXPECT_EQ(r.error().display(),
                  fmt::format("Varlık dizini ({}) okunamadı: `x` için geçersiz özet: {}",
                              (dir / "indexes/1.json").string(), hash));
    }
}

TEST(AssetIndex, Failures) {
    TempDir dir;
    auto no_dir = read_asset_store_index(dir.path(), dir / "c.jar");
    ASSERT_FALSE(no_dir);
    ASSERT_NE(no_dir.error().as<ResourceError::Io>(), nullptr);
    EXPECT_EQ(no_dir.error().as<ResourceError::Io>()->path, dir / "indexes");

    // None of these counts as an index: the extension must be lower case, ".json" has no name
    // before it, notes.txt is another type and x.json is a folder.
    write_file(dir / "indexes/INDEX.JSON", "{}");
    write_file(dir / "indexes/.json", "{}");
    write_file(dir / "indexes/notes.txt", "{}");
    fs::create_directories(dir / "indexes/x.json");
    auto none = read_asset_store_index(dir.path(), dir / "c.jar");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().display(),
              fmt::format("Varlık deposunda dizin yok: {}", (dir / "indexes").string()));

    // Now there is one index to parse. Column 18 is the brace closing the empty record of a, where
    // hash is found missing.
    write_file(dir / "indexes/bad.json", R"({"objects":{"a":{}}})");
    auto bad = read_asset_store_index(dir.path(), dir / "c.jar");
    ASSERT_FALSE(bad);
    const auto* p = bad.error().as<ResourceError::Parse>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->what, fmt::format("Varlık dizini ({})", (dir / "indexes/bad.json").string()));
    EXPECT_TRUE(std::holds_alternative<platform::json::Error>(p->detail));
    EXPECT_EQ(p->detail_text(), "missing field `hash` at line 1 column 18");
}

}  // namespace
}  // namespace client::resources
