// A launcher root as the launcher leaves it: the client jar with its version
// description, the asset store and the texture-pack cache, read through the
// whole resource stack into the block atlas.
#include "client/resources/atlas.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/pack_cache.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

namespace fs = std::filesystem;
using testing::solid_png;
using testing::to_string;
using testing::write_file;
using testing::ZipWriter;
using Rgb = std::array<std::uint8_t, 3>;

// One pass through every source of files. Each path is planted in several places with different
// contents or colours, so the value read back tells which layer won.
TEST(EndToEnd, LauncherRootThroughTheLayersIntoTheAtlas) {
    testing::TempDir root;
    const fs::path jar = root / "versions/26.2/26.2.jar";
    const std::string tex = "assets/minecraft/textures/block/";
    write_file(jar,
               ZipWriter()
                   .add("version.json",
                        R"({"id":"26.2","pack_version":{"resource_major":88,"resource_minor":0}})")
                   .add("assets/minecraft/sounds.json", R"({"jar":1})", true)
                   .add(tex + "stone.png", solid_png(16, 16, 1, 1, 1))
                   .add(tex + "dirt.png", solid_png(16, 16, 2, 2, 2), true)
                   .add("net/Game.class", "code")
                   .finish());
    // Both an index id and an older "assets" name are given, and the id must win. The index "old"
    // lists no objects, so choosing it would lose the language file.
    write_file(root / "versions/26.2/26.2.json",
               R"({"assetIndex":{"id":"29","url":"x"},"assets":"old"})");
    write_file(
        root / "assets/indexes/29.json",
        R"({"objects":{"minecraft/sounds.json":{"hash":"5a5a"},"minecraft/lang/tr_tr.json":{"hash":"C0FFEE"}}})");
    write_file(root / "assets/indexes/old.json", R"({"objects":{}})");
    // An object lies in a folder named by the first two characters of its hash: 5a5a is at
    // 5a/5a5a, and C0FFEE at C0/C0FFEE with its case kept.
    write_file(root / "assets/objects/5a/5a5a", R"({"store":1})");
    write_file(root / "assets/objects/C0/C0FFEE", R"({"menu.quit":"Çık"})");

    const fs::path cache = texture_pack_cache_dir(root.path());
    // Forty hex digits in mixed case: labels and the warning keep the file name as it is, while
    // the known pack's hash comes back in lower case.
    const std::string hash = "0123456789ABCDEFabcdef0123456789abcdef01";
    write_file(cache / "older-download", "stale");
    // Set back an hour so that the pack written next is clearly the newest, whatever the
    // resolution of the file clock.
    fs::last_write_time(cache / "older-download",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The jar states resource version 88.0. "applying" covers 70 to 99.0 and is used; "future"
    // starts at 88.1 and misses by one minor version; "unranged" gives no range, so it is dropped
    // with a warning.
    write_file(cache / hash,
               ZipWriter()
                   .add("pack.mcmeta", R"({"pack":{"description":"server"},"overlays":{"entries":[
                        {"directory":"applying","min_format":70,"max_format":[99,0]},
                        {"directory":"future","min_format":[88,1],"max_format":99},
                        {"directory":"unranged"}]}})")
                   .add("assets/minecraft/sounds.json", R"({"pack":1})")
                   .add("applying/assets/minecraft/sounds.json", R"({"overlay":1})", true)
                   .add(tex + "stone.png", solid_png(16, 16, 10, 0, 0))
                   .add("applying/" + tex + "stone.png", solid_png(16, 16, 0, 20, 0), true)
                   .add("future/" + tex + "stone.png", solid_png(16, 16, 0, 0, 30))
                   .add("unranged/" + tex + "dirt.png", solid_png(16, 16, 40, 0, 0))
                   .add("assets/quenk/sounds.json", R"({"quenk":1})")
                   .finish());

    const auto pack = newest_cached_pack(cache);
    ASSERT_TRUE(pack);
    EXPECT_EQ(*pack, cache / hash);
    const std::vector<fs::path> packs{*pack};
    const auto known = known_pack_of(packs);
    ASSERT_TRUE(known);
    EXPECT_EQ(known->hash, "0123456789abcdefabcdef0123456789abcdef01");
    EXPECT_EQ(known->id, server_pack_id);

    ::testing::internal::CaptureStderr();
    LayerIndexCache shared;
    // Standard error is captured just around this build, so the comparison below also proves that
    // "unranged" gives the sole warning and "future" is skipped silently.
    auto layers = build_resource_layers({jar, packs, root / "assets", &shared});
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(layers) << layers.error().display();
    EXPECT_EQ(warnings, fmt::format("Uyarı: {} paketindeki `unranged` katmanının biçim aralığı "
                                    "yok; katman kullanılmıyor.\n",
                                    hash));
    // Layers run from lowest to highest priority, an overlay right after its own pack.
    EXPECT_EQ(layers->index().layer_labels,
              (std::vector<std::string>{"varlık deposu (29)", "jar (26.2.jar)", "paket " + hash,
                                        "paket " + hash + " › applying"}));

    // Overlay over pack over jar; the store only where nothing covers it.
    auto all = layers->read_resource_all_layers("assets/minecraft/sounds.json");
    ASSERT_TRUE(all);
    // Four files were planted for this path but two come back: the overlay hides its pack's base
    // copy, and the jar hides the store's.
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].label, "jar (26.2.jar)");
    EXPECT_EQ(to_string((*all)[0].bytes), R"({"jar":1})");
    EXPECT_EQ((*all)[1].label, "paket " + hash + " › applying");
    EXPECT_EQ(to_string((*all)[1].bytes), R"({"overlay":1})");
    auto lang = layers->read_resource("assets/minecraft/lang/tr_tr.json");
    ASSERT_TRUE(lang && *lang);
    EXPECT_EQ(to_string(**lang), R"({"menu.quit":"Çık"})");
    EXPECT_EQ(layers->resource_namespaces(), (std::vector<std::string>{"minecraft", "quenk"}));

    BlockAtlas atlas = new_block_atlas();
    // One id has a namespace and the other has none; both must find textures under
    // assets/minecraft.
    const auto stone = load_atlas_sprites(atlas, *layers, "minecraft:block/stone");
    const auto dirt = load_atlas_sprites(atlas, *layers, "block/dirt");
    EXPECT_TRUE(atlas.failed_textures.empty());
    // Stone starts at x 32, not 0, and dirt follows in the same row at 32 + 16 = 48.
    EXPECT_EQ(atlas.sprites[stone], (AtlasSprite{32, 0, 16, 16, SpriteAlphaClass::Opaque}));
    EXPECT_EQ(atlas.sprites[dirt], (AtlasSprite{48, 0, 16, 16, SpriteAlphaClass::Opaque}));
    auto colour = [&](std::uint32_t x, std::uint32_t y) {
        // Four bytes a texel, rows atlas_width texels long; alpha is left out of the comparison.
        const std::uint8_t* p = &atlas.pixels[(std::size_t{y} * atlas_width + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(colour(32, 0), (Rgb{0, 20, 0}));  // the applying overlay's stone
    // x 63 is 48 + 15, the last column of dirt. The colour 2, 2, 2 also shows that the dropped
    // "unranged" overlay did not supply its 40, 0, 0.
    EXPECT_EQ(colour(63, 15), (Rgb{2, 2, 2}));  // the jar's dirt
    // The atlas is moved from here, so every check on its sprites and pixels has to come before.
    const AtlasImage image = build_atlas_mipmaps(std::move(atlas));
    EXPECT_EQ(image.height, 16u);
    // Level 1 is half the size, so stone's left edge at x 32 is now at 16, four bytes a texel.
    const std::uint8_t* mip = &image.levels[1][16 * 4];
    EXPECT_EQ((Rgb{mip[0], mip[1], mip[2]}), (Rgb{0, 20, 0}));

    // A second consumer gets its own files over the same index.
    auto second = build_resource_layers({jar, packs, root / "assets", &shared});
    ASSERT_TRUE(second);
    // Pointers are compared, not contents: an equal index built a second time would fail.
    EXPECT_EQ(second->shared_index().get(), layers->shared_index().get());
}

TEST(PackCache, ItsFolderIsTheOneTheLauncherNamesAfterThePacksId) {
    EXPECT_EQ(texture_pack_cache_dir(fs::path("/kök")),
              fs::path("/kök/instance/downloads/4bb54932-2bad-3bef-a1ac-182470b85ddb"));
    // The folder name above without its dashes, split in two: the first 16 hex digits are the high
    // half, the last 16 the low half.
    EXPECT_EQ(server_pack_id.most_significant(), 0x4bb549322bad3befull);
    EXPECT_EQ(server_pack_id.least_significant(), 0xa1ac182470b85ddbull);
}

TEST(PackCache, KnownPackNames) {
    struct Case {
        const char* name;
        bool known;
    };
    // A known name is exactly 40 hex digits in either case. The failing names have an extension,
    // one digit too few (39), and a "g" among the digits.
    for (const Case& c : std::vector<Case>{{"0123456789abcdef0123456789abcdef01234567", true},
                                           {"0123456789ABCDEF0123456789ABCDEF01234567", true},
                                           {"0123456789abcdef0123456789abcdef01234567.zip", false},
                                           {"0123456789abcdef0123456789abcdef0123456", false},
                                           {"g123456789abcdef0123456789abcdef01234567", false}}) {
        // The unknown name comes first, so the search has to go on past it. The test creates
        // neither path, leaving just the name to judge by.
        const std::vector<fs::path> packs{fs::path("/a") / "other", fs::path("/c") / c.name};
        EXPECT_EQ(known_pack_of(packs).has_value(), c.known) << c.name;
    }
    EXPECT_FALSE(known_pack_of({}));
    testing::TempDir dir;
    // A cache folder that does not exist means no pack, not an error.
    EXPECT_FALSE(newest_cached_pack(dir / "missing"));
    fs::create_directories(dir / "only-a-directory");
    // A link that leads to a directory must be passed over just like the directory itself.
    fs::create_symlink(dir / "only-a-directory", dir / "link");
    EXPECT_FALSE(newest_cached_pack(dir.path()));
}

}  // namespace
}  // namespace client::resources
