// Item names: a custom name first, then the packs' languages, then the id
// in title case.

#include "client/fonts/item_names.hpp"
#include "client/fonts/item_icons.hpp"
#include "client/fonts/tests/fixture_files.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace client::fonts {
namespace {

using testing::FakeLayers;

// Looks up display names for a run of item ids through one shared cache over in-memory language
// files, then checks the title-casing helper by itself. A custom name wins; otherwise a key built
// from the id is sought in the language tables, Turkish ahead of English, and an id found in none
// is turned into words. The cache keeps the tables it has read, so the read count depends on the
// lookups made before it.
TEST(ItemNames, CustomNameLanguagesAndTitleCase) {
    FakeLayers files;
    files.put("assets/minecraft/lang/en_us.json",
              R"j({"block.minecraft.oak_planks":"Oak Planks","item.minecraft.bread":"Bread",
                  "item.example.tools.big_hammer":"Big Hammer (en)","item.":"short",
                  "item.minecraft.apple":7,"tag.minecraft.x":"no"})j");
    files.put("assets/minecraft/lang/tr_tr.json", R"({"item.minecraft.bread":"Ekmek"})");
    files.put("assets/example/lang/tr_tr.json", R"({"item.example.saw":"Testere"})");
    files.put("assets/other/lang/en_us.json", R"(["not", "an object"])");
    ItemIconCache cache;
    cache.reader = &files;
    // Each call gets a new slot but shares the cache. The custom name stays optional because
    // absent and empty give different results below.
    auto name = [&](std::string id, std::optional<std::string> custom = std::nullopt) {
        ItemSlotView slot;
        slot.item_id = std::move(id);
        slot.custom_name = std::move(custom);
        return item_display_name(cache, slot);
    };
    EXPECT_EQ(name("minecraft:diamond_sword"), "Diamond Sword");
    EXPECT_EQ(name("oak_planks"), "Oak Planks");
    EXPECT_EQ(name("minecraft:bread"), "Ekmek");
    // The slash becomes a dot in the key, item.example.tools.big_hammer, which stands in the
    // minecraft file although the id's namespace is example.
    EXPECT_EQ(name("example:tools/big_hammer"), "Big Hammer (en)");  // the minecraft table first
    EXPECT_EQ(name("example:saw"), "Testere");
    EXPECT_EQ(name("example:tools/big_anvil"), "Big Anvil");
    EXPECT_EQ(name("other:a/__x__"), "X");
    // The table holds the number 7 here; a value that is no string counts as absent.
    EXPECT_EQ(name("minecraft:apple"), "Apple");
    EXPECT_EQ(name("minecraft:stick", ""), "");
    EXPECT_EQ(name("minecraft:stick", "Değnek"), "Değnek");
    EXPECT_EQ(files.reads["assets/minecraft/lang/tr_tr.json"], 1);
    // Ids of ever new namespaces: the tables start over at the limit.
    for (std::size_t i = 0; i <= max_icon_cache_keys; ++i) name(fmt::format("ns{}:thing", i));
    EXPECT_LE(cache.name_tables.size(), max_icon_cache_keys);
    EXPECT_EQ(name("minecraft:bread"), "Ekmek");

    files.put("assets/minecraft/lang/tr_tr.json", R"({"item.minecraft.oak_planks":"Meşe"})");
    // A new cache is needed to see the replaced file, since the old one may still hold the table
    // it read earlier.
    ItemIconCache fresh;
    fresh.reader = &files;
    ItemSlotView planks;
    planks.item_id = "minecraft:oak_planks";
    EXPECT_EQ(item_display_name(fresh, planks), "Meşe");  // the item key before the block key

    // Upper-casing works on whole UTF-8 characters and may change their number: the first letter
    // of the third case becomes SS.
    for (const auto& [path, title] :
         std::vector<std::pair<std::string, std::string>>{{"_", ""},
                                                          {"a__b", "A B"},
                                                          {"\xC3\x9F"
                                                           "ig",
                                                           "SSig"},
                                                          {"\xC3\xA7ift_ok",
                                                           "\xC3\x87"
                                                           "ift Ok"},
                                                          {"iron_ingot", "Iron Ingot"}})
        EXPECT_EQ(title_case_id(path), title) << path;
}

}  // namespace
}  // namespace client::fonts
