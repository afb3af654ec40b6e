/*
 * Compares the launcher's configuration, embedded page files and icon group with the values they
 * must have. The page tests draw on two sources: app_configuration supplies the policy and
 * page_assets the file table, and wv::serve joins them with the script hashes into one response.
 * One of them also needs the source tree at run time, found through QUENK_SOURCE_DIR. The icon
 * tests read the real group, then hand-built damaged ones.
 */
#include "app/shell/config.hpp"
#include "app/shell/icon.hpp"
#include "app/shell/page_assets.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace wv = platform::webview;

namespace {

// Expected back unchanged as updater.pubkey, so its text is free to change.
constexpr std::string_view kKey = "RWQ-test-key";

// The stream-buffer iterators copy raw bytes and skip no whitespace. A file that cannot be opened
// gives an empty vector, so it shows up as a byte mismatch, not as an error of its own.
std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(Config, WindowAndSecurityAsTheLauncherShipsThem) {
    const auto config = app_shell::app_configuration(kKey);
    EXPECT_EQ(config.version, "0.2.1");
    EXPECT_EQ(config.semver.minor, 2u);
    EXPECT_EQ(config.window.label, "main");
    EXPECT_EQ(config.window.title, "QUENK Launcher");
    EXPECT_EQ(config.window.width, 1280);
    EXPECT_EQ(config.window.height, 720);
    EXPECT_EQ(config.window.min_width, 960);
    EXPECT_EQ(config.window.min_height, 540);
    EXPECT_FALSE(config.window.decorations);
    EXPECT_EQ(config.window.background.r, 26);
    EXPECT_EQ(config.window.background.g, 22);
    EXPECT_EQ(config.window.background.b, 17);
    EXPECT_TRUE(config.updater.endpoints.empty());
    EXPECT_EQ(config.updater.pubkey, kKey);

    const auto& caps = config.capabilities;
    for (const char* op :
         {"window.minimize", "window.close", "window.toggle_maximize", "window.start_dragging",
          "window.internal_toggle_maximize", "window.is_maximized"}) {
        EXPECT_TRUE(wv::permits(caps, "main", true, op)) << op;
    }
    for (const char* op :
         {"window.set_title", "window.set_size", "window.set_decorations", "updater.check"}) {
        EXPECT_FALSE(wv::permits(caps, "main", true, op)) << op;
    }
    // An operation granted above is refused as soon as either the flag or the window label
    // differs.
    EXPECT_FALSE(wv::permits(caps, "main", false, "window.minimize"));
    EXPECT_FALSE(wv::permits(caps, "other", true, "window.minimize"));
}

TEST(PageAssets, EveryPageFileIsCompiledInAndDecodesToItsBytes) {
    const char* source = std::getenv("QUENK_SOURCE_DIR");
    // Must stop the test here: building a std::string from a null pointer further down would be
    // undefined.
    ASSERT_NE(source, nullptr);
    const auto table = app_shell::page_assets();
    // The loop below walks only the table, so a page file left out of it is noticed by this count
    // alone.
    ASSERT_EQ(table.entries().size(), QUENK_PAGE_FILE_COUNT);
    std::set<std::string_view> keys;
    for (const auto& asset : table.entries()) {
        keys.insert(asset.key);
        auto bytes = table.get(asset.key);
        ASSERT_TRUE(bytes) << asset.key;
        EXPECT_EQ(bytes->size(), asset.decoded_size) << asset.key;
        // Keys begin with a slash, so "/index.html" is read from <source>/app/ui/index.html.
        EXPECT_EQ(*bytes, read_file(std::string(source) + "/app/ui" + std::string(asset.key)))
            << asset.key;
    }
    EXPECT_TRUE(keys.count("/index.html") && keys.count("/assets/guns.js") &&
                keys.count("/assets/sahne.jpg"));
    EXPECT_FALSE(keys.count("/package.json"));
}

TEST(PageAssets, ThePageIsServedWithThePolicyAndTheBridgeHash) {
    const auto config = app_shell::app_configuration(kKey);
    const std::vector<std::string> hashes{std::string(wv::bridge_script_hash())};
    auto page = wv::serve(app_shell::page_assets(), "/", config.policy, hashes);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->key, "/index.html");
    EXPECT_EQ(*page->policy,
              "default-src 'self'; connect-src ipc:; img-src 'self' data:; style-src 'self' "
              "'unsafe-inline'; script-src 'self' " +
                  hashes[0]);
    // An unknown path still gets a response, and its type is HTML although the request ends in
    // .js.
    auto missing = wv::serve(app_shell::page_assets(), "/nope.js", config.policy, hashes);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->mime, "text/html");
    // A trailing slash does not hide the file: the script is still found and typed as one.
    auto script = wv::serve(app_shell::page_assets(), "/main.js/", config.policy, hashes);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->mime, "text/javascript");
}

TEST(Icon, TheGroupHoldsFourteenSizesAndTheLargeSizeIsPicked) {
    const auto group = app_shell::application_icon();
    std::vector<unsigned> sizes;
    for (const auto& image : group) sizes.push_back(image.size);
    // Comparing vectors fixes the order as well as the set of sizes.
    EXPECT_EQ(sizes,
              (std::vector<unsigned>{16, 20, 24, 30, 32, 36, 40, 48, 60, 64, 72, 80, 96, 256}));
    // An exact size wins, 0 stands for 32, 50 goes up to the next size, 60, and 512 falls back to
    // the largest, 256.
    EXPECT_EQ(app_shell::pick_icon(group, 48)->size, 48u);
    EXPECT_EQ(app_shell::pick_icon(group, 0)->size, 32u);
    EXPECT_EQ(app_shell::pick_icon(group, 50)->size, 60u);
    EXPECT_EQ(app_shell::pick_icon(group, 512)->size, 256u);
    EXPECT_EQ(app_shell::pick_icon({}, 32), nullptr);
}

TEST(Icon, DamagedGroupsYieldOnlyTheirSoundEntries) {
    std::vector<std::uint8_t> ico = {0, 0, 1, 0, 2, 0};
    // Entry 1 points past the end; entry 2 holds a PNG signature.
    const std::uint8_t entries[32] = {16, 16, 0, 0, 1, 0, 32, 0, 100, 0, 0, 0, 38, 0, 0, 0,
                                      32, 32, 0, 0, 1, 0, 32, 0, 8,   0, 0, 0, 38, 0, 0, 0};
    // The data begins at 6 + 2 * 16 = 38, the offset both entries name. With 8 bytes of data the
    // file ends at 46: entry 1 would reach 138, entry 2 ends exactly at 46.
    ico.insert(ico.end(), entries, entries + 32);
    const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ico.insert(ico.end(), png, png + 8);
    auto group = app_shell::read_icon_group(ico);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].size, 32u);
    // The header announces 65535 entries and none follow, so the count must be checked against the
    // bytes present.
    std::vector<std::uint8_t> claims_many = {0, 0, 1, 0, 0xff, 0xff};
    EXPECT_TRUE(app_shell::read_icon_group(claims_many).empty());
}
