/*
 * Builds stacks of resource layers from jars, zip packs and an asset store written into a
 * temporary directory, then checks which copy of a path is served. Layers run from bottom to top:
 * the store, the jar, then the packs in the order given, each followed by its accepted overlays,
 * and the highest layer holding a path wins. Tests read through the stack or look at its index,
 * whose labels and groups show how the layers were formed. Some pass a cache, through which
 * several stacks share one index, its warnings and the budget of a pack.
 */
#include "client/resources/layers.hpp"

#include "client/resources/tests/fixtures.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace client::resources {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::to_string;
using testing::write_file;
using testing::ZipWriter;

// Folds the three results of a read into one string, so a failure, a missing path and contents can
// all be compared with plain equality.
std::string read_text(const ResourceLayers& layers, std::string_view path) {
    auto r = layers.read_resource(path);
    if (!r) return "error: " + r.error().display();
    if (!*r) return "absent";
    return to_string(**r);
}

// Gives "label=contents" from the lowest layer to the highest. A failed read is recorded as a test
// failure and yields an empty list.
std::vector<std::string> all_layers(const ResourceLayers& layers, std::string_view path) {
    std::vector<std::string> out;
    auto r = layers.read_resource_all_layers(path);
    EXPECT_TRUE(r);
    if (r)
        for (const auto& [label, bytes] : *r) out.push_back(label + "=" + to_string(bytes));
    return out;
}

// At client format 80, "on" and "empty" cover the format and "off" starts too late at 90. "empty"
// has no files in the pack and still becomes a layer.
const std::string overlay_mcmeta = R"({"overlays":{"entries":[
    {"directory":"on","min_format":70,"max_format":99},
    {"directory":"off","min_format":90,"max_format":99},
    {"directory":"empty","min_format":70,"max_format":99}]}})";

TEST(Layers, LaterLayersWinAndEachPackGivesOneCopy) {
    TempDir dir;
    // The version.json entry sets the client's pack format to 80.0, which decides the overlays
    // taken from one.zip. The two "cases" names differ in case alone and must stay separate files.
    write_file(dir / "client.jar",
               ZipWriter()
                   .add("assets/minecraft/sounds.json", "jar")
                   .add("assets/minecraft/only-jar.txt", "j")
                   .add("assets/minecraft/Upper.txt", "jar upper")
                   .add("assets/minecraft/cases.txt", "lower")
                   .add("assets/minecraft/CASES.txt", "upper")
                   .add("net/Main.class", "code")
                   .add("net/Main.CLASS", "not code")
                   .add("version.json", R"({"pack_version":{"resource_major":80}})")
                   .finish());
    // Besides the three copies of sounds.json, the pack holds names that must not enter the index:
    // one with a capital, one with a space, one with an empty namespace, one that stops at the
    // namespace and one outside assets.
    write_file(dir / "one.zip", ZipWriter()
                                    .add("pack.mcmeta", overlay_mcmeta)
                                    .add("assets/minecraft/sounds.json", "one", true)
                                    .add("on/assets/minecraft/sounds.json", "one-on")
                                    .add("off/assets/minecraft/sounds.json", "one-off")
                                    .add("assets/minecraft/Upper.txt", "pack upper")
                                    .add("assets/minecraft", "namespace only")
                                    .add("assets//x.txt", "empty namespace")
                                    .add("assets/minecraft/a b.txt", "space")
                                    .add("README.txt", "root file")
                                    .finish());
    write_file(dir / "two.zip", ZipWriter().add("assets/minecraft/sounds.json", "two").finish());

    auto layers =
        build_resource_layers({dir / "client.jar", {dir / "one.zip", dir / "two.zip"}, {}});
    ASSERT_TRUE(layers) << layers.error().display();
    const LayerIndex& index = layers->index();
    EXPECT_EQ(index.client_pack_format, (PackFormat{80, 0}));
    // A layer's position here is the number that find_resource() reports. The refused overlay
    // "off" leaves no gap.
    EXPECT_EQ(index.layer_labels,
              (std::vector<std::string>{"jar (client.jar)", "paket one.zip", "paket one.zip › on",
                                        "paket one.zip › empty", "paket two.zip"}));
    // A pack shares one group with its overlays. Reading all layers gives one copy per group, the
    // highest, so "one-on" stands for one.zip and its base copy "one" is not listed.
    EXPECT_EQ(index.layer_groups, (std::vector<std::uint16_t>{0, 1, 1, 1, 2}));
    EXPECT_FALSE(index.asset_objects_dir);

    EXPECT_EQ(read_text(*layers, "assets/minecraft/sounds.json"), "two");
    EXPECT_EQ(all_layers(*layers, "assets/minecraft/sounds.json"),
              (std::vector<std::string>{"jar (client.jar)=jar", "paket one.zip › on=one-on",
                                        "paket two.zip=two"}));
    EXPECT_EQ(read_text(*layers, "assets/minecraft/only-jar.txt"), "j");
    EXPECT_EQ(layers->find_resource("assets/minecraft/only-jar.txt")->layer, 0);
    // Pack names with upper case, spaces or no namespace are invisible; the jar's are not.
    EXPECT_EQ(read_text(*layers, "assets/minecraft/Upper.txt"), "jar upper");
    EXPECT_EQ(read_text(*layers, "assets/minecraft/a b.txt"), "absent");
    EXPECT_EQ(read_text(*layers, "assets//x.txt"), "absent");
    EXPECT_EQ(read_text(*layers, "assets/minecraft"), "absent");
    EXPECT_EQ(read_text(*layers, "README.txt"), "absent");
    EXPECT_EQ(read_text(*layers, "assets/minecraft/cases.txt"), "lower");
    EXPECT_EQ(read_text(*layers, "assets/minecraft/CASES.txt"), "upper");
    // Class files are left out of the jar by an extension match that minds case, so Main.CLASS is
    // kept.
    EXPECT_EQ(read_text(*layers, "net/Main.class"), "absent");
    EXPECT_EQ(read_text(*layers, "net/Main.CLASS"), "not code");
    EXPECT_EQ(read_text(*layers, "version.json"), R"({"pack_version":{"resource_major":80}})");
    EXPECT_TRUE(layers->find_resource_all_layers("nothing").empty());
    // "net" is a folder in the jar but not a namespace, since it does not lie under assets.
    EXPECT_EQ(layers->resource_namespaces(), std::vector<std::string>{"minecraft"});
}

TEST(Layers, OverlaysFollowTheClientFormatAndTheirListing) {
    TempDir dir;
    // Without version.json the client format is 88.0.
    write_file(dir / "client.jar", ZipWriter().add("assets/minecraft/x.txt", "jar").finish());
    // Both edges of a range are tried at 88.0: a maximum of 88 still includes it, while a minimum
    // of 88.1 is just above it and shuts "new" out. "d" is listed twice, and both entries accept
    // the format, so it gets two layers with the same label.
    write_file(dir / "pack.zip", ZipWriter()
                                     .add("pack.mcmeta", R"({"overlays":{"entries":[
                        {"directory":"d","min_format":70,"max_format":88},
                        {"directory":"new","min_format":[88,1],"max_format":99},
                        {"directory":"d","min_format":70,"max_format":99}]}})")
                                     .add("d/assets/minecraft/x.txt", "d")
                                     .add("new/assets/minecraft/x.txt", "new")
                                     .finish());
    auto layers = build_resource_layers({dir / "client.jar", {dir / "pack.zip"}, {}});
    ASSERT_TRUE(layers) << layers.error().display();
    EXPECT_EQ(layers->index().layer_labels,
              (std::vector<std::string>{"jar (client.jar)", "paket pack.zip", "paket pack.zip › d",
                                        "paket pack.zip › d"}));
    // A directory accepted twice takes its files into the second listing's layer.
    EXPECT_EQ(layers->find_resource("assets/minecraft/x.txt")->layer, 3);
}

TEST(Layers, PackWithoutMetadataIsOneLayer) {
    TempDir dir;
    write_file(dir / "client.jar", ZipWriter().add("a.txt", "jar").finish());
    // With no pack.mcmeta nothing declares "on" as an overlay, so its file is just a path outside
    // assets and cannot be found under the stripped name.
    write_file(dir / "pack.zip", ZipWriter().add("on/assets/minecraft/x.txt", "x").finish());
    auto layers = build_resource_layers({dir / "client.jar", {dir / "pack.zip"}, {}});
    ASSERT_TRUE(layers);
    EXPECT_EQ(layers->index().layer_labels.size(), 2u);
    EXPECT_EQ(layers->find_resource("assets/minecraft/x.txt"), nullptr);
}

TEST(Layers, AssetStoreIsTheBottomLayerBelowTheJar) {
    TempDir dir;
    write_file(dir / "client.jar", ZipWriter().add("assets/minecraft/both.txt", "jar").finish());
    // Object names gain "assets/" in front, and the bytes lie under a folder named by the first
    // two characters of the hash: aa01 is objects/aa/aa01. The file for cc03 is not written, which
    // must not stop the build, as the failure belongs to the read.
    write_file(
        dir / "store/indexes/7.json",
        R"({"objects":{"minecraft/both.txt":{"hash":"aa01"},"minecraft/lang/tr_tr.json":{"hash":"bb02"},"realms/x.txt":{"hash":"cc03"}}})");
    write_file(dir / "store/objects/aa/aa01", "store");
    write_file(dir / "store/objects/bb/bb02", "türkçe");
    auto layers = build_resource_layers({dir / "client.jar", {}, dir / "store"});
    ASSERT_TRUE(layers) << layers.error().display();
    const LayerIndex& index = layers->index();
    EXPECT_EQ(index.layer_labels,
              (std::vector<std::string>{"varlık deposu (7)", "jar (client.jar)"}));
    // The store and the jar count as one group, so a path found in both is listed once, with the
    // jar's copy.
    EXPECT_EQ(index.layer_groups, (std::vector<std::uint16_t>{0, 0}));
    EXPECT_EQ(read_text(*layers, "assets/minecraft/both.txt"), "jar");
    EXPECT_EQ(all_layers(*layers, "assets/minecraft/both.txt"),
              std::vector<std::string>{"jar (client.jar)=jar"});
    EXPECT_EQ(read_text(*layers, "assets/minecraft/lang/tr_tr.json"), "türkçe");
    // "realms" is known from the store's index alone, although its one object cannot be read.
    EXPECT_EQ(layers->resource_namespaces(), (std::vector<std::string>{"minecraft", "realms"}));
    // An object the store lists but does not hold is an Io error naming the object file.
    auto missing = layers->read_resource("assets/realms/x.txt");
    ASSERT_FALSE(missing);
    ASSERT_NE(missing.error().as<ResourceError::Io>(), nullptr);
    EXPECT_EQ(missing.error().as<ResourceError::Io>()->path, dir / "store/objects/cc/cc03");
}

TEST(Layers, InstancesShareOneIndexUntilAnInputChanges) {
    TempDir dir;
    write_file(dir / "client.jar", ZipWriter().add("assets/minecraft/a.txt", "a").finish());
    write_file(dir / "pack.zip", ZipWriter().add("assets/minecraft/a.txt", "p").finish());
    LayerIndexCache cache;
    const LayerInputs inputs{dir / "client.jar", {dir / "pack.zip"}, {}, &cache};
    auto first = build_resource_layers(inputs);
    auto second = build_resource_layers(inputs);
    ASSERT_TRUE(first && second);
    // Compares addresses, not contents: both stacks must hold the very same index object.
    EXPECT_EQ(first->shared_index().get(), second->shared_index().get());
    EXPECT_EQ(read_text(*first, "assets/minecraft/a.txt"), "p");
    EXPECT_EQ(read_text(*second, "assets/minecraft/a.txt"), "p");
    // Without the cache a build has an index of its own.
    LayerInputs alone = inputs;
    alone.shared = nullptr;
    auto apart = build_resource_layers(alone);
    ASSERT_TRUE(apart);
    EXPECT_NE(apart->shared_index().get(), first->shared_index().get());

    // The pack keeps its path, so the inputs look the same by name; the cache has to notice that
    // the file behind the name has changed.
    write_file(dir / "pack.zip", ZipWriter().add("assets/minecraft/a.txt", "changed").finish());
    auto third = build_resource_layers(inputs);
    ASSERT_TRUE(third);
    EXPECT_NE(third->shared_index().get(), first->shared_index().get());
    EXPECT_EQ(read_text(*third, "assets/minecraft/a.txt"), "changed");

    // The cache keeps no index alive by itself.
    std::weak_ptr<const LayerIndex> weak = first->shared_index();
    *first = std::move(*third);
    second = tl::unexpected(resource_error_invalid(ResourceError::Invalid::Kind::TooManyPacks));
    EXPECT_TRUE(weak.expired());
}

TEST(Layers, BuildFailures) {
    TempDir dir;
    write_file(dir / "client.jar", ZipWriter().add("a", "b").finish());
    // This file serves below both as a pack and as the jar, and the error's text must name the
    // role it was opened in.
    write_file(dir / "broken.zip", "not an archive");
    // Valid JSON whose root is an array, so it gets past the parser and is refused for its shape.
    write_file(dir / "bad-meta.zip", ZipWriter().add("pack.mcmeta", "[]").finish());

    auto missing_pack = build_resource_layers({dir / "client.jar", {dir / "nope.zip"}, {}});
    ASSERT_FALSE(missing_pack);
    EXPECT_EQ(missing_pack.error().display(),
              fmt::format("Dosya işlemi başarısız: {}", (dir / "nope.zip").string()));

    auto broken = build_resource_layers({dir / "client.jar", {dir / "broken.zip"}, {}});
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().as<ResourceError::Parse>()->what,
              fmt::format("Doku paketi ({})", (dir / "broken.zip").string()));

    auto broken_jar = build_resource_layers({dir / "broken.zip", {}, {}});
    ASSERT_FALSE(broken_jar);
    EXPECT_EQ(broken_jar.error().as<ResourceError::Parse>()->what,
              fmt::format("Oyunun jar'ı ({})", (dir / "broken.zip").string()));

    auto bad_meta = build_resource_layers({dir / "client.jar", {dir / "bad-meta.zip"}, {}});
    ASSERT_FALSE(bad_meta);
    EXPECT_EQ(bad_meta.error().display(),
              fmt::format("{} içindeki pack.mcmeta okunamadı: dosyanın kökü bir nesne değil",
                          (dir / "bad-meta.zip").string()));

    // The store folder is never created; the error must name its indexes directory, not the store
    // itself.
    auto no_store = build_resource_layers({dir / "client.jar", {}, dir / "store"});
    ASSERT_FALSE(no_store);
    EXPECT_EQ(no_store.error().as<ResourceError::Io>()->path, dir / "store/indexes");
}

TEST(Layers, UnrangedOverlayIsWarnedAboutOnce) {
    TempDir dir;
    write_file(dir / "client.jar", ZipWriter().add("a", "b").finish());
    write_file(dir / "warn-pack.zip",
               ZipWriter()
                   .add("pack.mcmeta", R"({"overlays":{"entries":[{"directory":"plain"}]}})")
                   .add("plain/assets/minecraft/x.txt", "x")
                   .finish());
    const std::string warning =
        "Uyarı: warn-pack.zip paketindeki `plain` katmanının biçim aralığı yok; katman "
        "kullanılmıyor.\n";
    // Two indexes of one cache, from other inputs: the same warning once.
    LayerIndexCache cache;
    ::testing::internal::CaptureStderr();
    auto first = build_resource_layers({dir / "client.jar", {dir / "warn-pack.zip"}, {}, &cache});
    auto other_jar = dir / "other.jar";
    // A different jar keeps the second build from reusing the first index, so the pack is indexed
    // again. The warning must still appear once, which ties the memory of it to the cache and not
    // to an index.
    write_file(other_jar, ZipWriter().add("c", "d").finish());
    auto second = build_resource_layers({other_jar, {dir / "warn-pack.zip"}, {}, &cache});
    // The whole captured text is compared, so a second copy of the warning would fail here.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning);
    ASSERT_TRUE(first && second);
    // An overlay without a range is left out altogether; it is not treated as fitting any format.
    EXPECT_EQ(first->find_resource("assets/minecraft/x.txt"), nullptr);
    // A build of its own warns for itself.
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(build_resource_layers({other_jar, {dir / "warn-pack.zip"}, {}}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), warning);
}

TEST(Layers, ReadingEntriesTheInstanceCannotServe) {
    TempDir dir;
    write_file(dir / "client.jar", ZipWriter().add("a", "b").finish());
    auto layers = build_resource_layers({dir / "client.jar", {}, {}});
    ASSERT_TRUE(layers);
    // Entries made by hand, of a sort this stack's own index would not give: it has no asset
    // store, and the jar is its sole archive. Both must come back as errors that start with the
    // path asked for.
    IndexEntry object;
    object.kind = EntryKind::AssetObject;
    object.object_path = "aa/aa";
    EXPECT_EQ(layers->read_layer_entry("p", object).error().display(),
              "p: varlık deposu açık değil");
    IndexEntry far;
    far.archive = 3;
    EXPECT_EQ(layers->read_layer_entry("p", far).error().display(),
              "p: katmanın arşivi açık değil");
    // The stack has one layer, so 9 is out of range and gives a placeholder label.
    EXPECT_EQ(layers->layer_label(9), "?");
}

// The entries' bytes are a few; their claims in the central directory are
// what the budget is kept from, in the order the files are first read.
// Files no one reads, and those their kind's limit refuses, take none of
// it: the pack's sounds and a large file of no kind come first in the
// pack, and its textures are read all the same.
TEST(Layers, PackFilesBeyondThePackBudgetAreNotRead) {
    TempDir dir;
    write_file(dir / "client.jar",
               ZipWriter().add("assets/minecraft/textures/a.png", "jar").finish());
    constexpr std::uint64_t mib = 1 << 20;
    ZipWriter zip;
    // Stores one byte but claims the given size in the central directory, so a pack of several GiB
    // on paper stays tiny on disk.
    const auto claiming = [](std::string name, std::uint64_t size) {
        testing::ZipEntry e;
        e.name = std::move(name);
        e.data = "x";
        e.central_size = size;
        return e;
    };
    // These claim 10 * 60 = 600 MiB, more than the whole budget of 512. If they were charged when
    // the pack is indexed, no texture could be read.
    for (int i = 0; i < 10; ++i)
        zip.add(claiming(fmt::format("assets/minecraft/sounds/{}.ogg", i), 60 * mib));
    zip.add(claiming("assets/minecraft/sounds/big.ogg", 200 * mib));
    zip.add(claiming("assets/minecraft/textures/source.psd", 900 * mib));
    // Number 2 claims 100 MiB, the other ten 60 MiB each.
    for (int i = 0; i < 11; ++i)
        zip.add(claiming(fmt::format("assets/minecraft/textures/{}.png", i),
                         (i == 2 ? 100 : 60) * mib));
    write_file(dir / "big.zip", zip.finish());
    LayerIndexCache cache;
    auto layers = build_resource_layers({dir / "client.jar", {dir / "big.zip"}, {}, &cache});
    ASSERT_TRUE(layers) << layers.error().display();
    const std::string pack = (dir / "big.zip").string();
    // True for the budget's own message and nothing else. False does not mean that the read
    // worked: a file over the limit of its kind fails with another text.
    const auto refused = [&](const ResourceLayers& from, std::string_view path) {
        return read_text(from, path) == "error: " + pack + " içindeki " + std::string(path) +
                                            " okunamadı: paketin toplam boyut sınırı aşıldı";
    };
    ::testing::internal::CaptureStderr();
    // Eight textures of 60 MiB fit 512 MiB (the one of 100 MiB is over the
    // limit of its kind); the ninth read does not.
    for (int i = 0; i < 11; ++i) {
        const std::string path = fmt::format("assets/minecraft/textures/{}.png", i);
        // Textures 0, 1 and 3 to 8 take 8 * 60 = 480 MiB. Number 9 would bring that to 540, over
        // 512, and number 10 fails alike. Number 2 fails for its kind, charges nothing and so
        // counts as not refused.
        EXPECT_EQ(refused(*layers, path), i >= 9) << path;
    }
    // A file read once is read again; the stacks over one index share its
    // budget, which the textures have spent.
    EXPECT_FALSE(refused(*layers, "assets/minecraft/textures/0.png"));
    // This sound has not been read before, and its 60 MiB do not fit in the 32 MiB left. big.ogg
    // is stopped by the limit of its kind before the budget is asked, so it gives another error.
    EXPECT_TRUE(refused(*layers, "assets/minecraft/sounds/0.ogg"));
    EXPECT_FALSE(refused(*layers, "assets/minecraft/sounds/big.ogg"));
    auto other = build_resource_layers({dir / "client.jar", {dir / "big.zip"}, {}, &cache});
    ASSERT_TRUE(other) << other.error().display();
    // Texture 8 was charged through the first stack and is not charged again through this one;
    // texture 9 stays refused, since a new stack brings no new budget.
    EXPECT_FALSE(refused(*other, "assets/minecraft/textures/8.png"));
    EXPECT_TRUE(refused(*other, "assets/minecraft/textures/9.png"));
    // Several files were refused, through two stacks, and still there is one warning for the pack.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Uyarı: big.zip paketi 512 MiB toplam boyut sınırını aşıyor; sınırın ötesindeki "
              "dosyaları okunmuyor.\n");
}

TEST(Layers, ListingDirectories) {
    TempDir dir;
    // itemz.json begins with the same letters as the directory but does not lie in it, so a bare
    // prefix match would wrongly list it.
    write_file(dir / "client.jar", ZipWriter()
                                       .add("assets/minecraft/models/item/b.json", "1")
                                       .add("assets/minecraft/models/item/a.json", "2")
                                       .add("assets/minecraft/models/item/deep/c.json", "3")
                                       .add("assets/minecraft/models/item/x.png", "4")
                                       .add("assets/minecraft/models/itemz.json", "5")
                                       .finish());
    // A path held by two layers must be listed once.
    write_file(dir / "pack.zip",
               ZipWriter().add("assets/minecraft/models/item/a.json", "again").finish());
    auto layers = build_resource_layers({dir / "client.jar", {dir / "pack.zip"}, {}});
    ASSERT_TRUE(layers);
    // The list is in path order and reaches into subdirectories.
    const std::vector<std::string> json = {"assets/minecraft/models/item/a.json",
                                           "assets/minecraft/models/item/b.json",
                                           "assets/minecraft/models/item/deep/c.json"};
    // Slashes at the end of the directory, one or several, make no difference.
    for (const char* d : {"assets/minecraft/models/item", "assets/minecraft/models/item/",
                          "assets/minecraft/models/item//"})
        EXPECT_EQ(layers->list_resource_dir(d, ".json"), json) << d;
    // An empty suffix matches any name: a.json, b.json, deep/c.json and x.png make four.
    EXPECT_EQ(layers->list_resource_dir("assets/minecraft/models/item", "").size(), 4u);
    // An empty directory lists nothing instead of the whole index, and "//" comes to the same once
    // its slashes are dropped.
    EXPECT_TRUE(layers->list_resource_dir("", "").empty());
    EXPECT_TRUE(layers->list_resource_dir("//", "").empty());
}

TEST(ResourceIds, ParseAndAffix) {
    // The default namespace is added when there is no colon at all; a leading colon means an empty
    // namespace, which is kept as it is.
    EXPECT_EQ(resource_location_parse("stone"), "minecraft:stone");
    EXPECT_EQ(resource_location_parse(":stone"), ":stone");
    EXPECT_EQ(resource_location_parse("a:b:c"), "a:b:c");
    EXPECT_EQ(resource_location_affixed("textures", "block/stone", ".png"),
              "assets/minecraft/textures/block/stone.png");
    EXPECT_EQ(resource_location_affixed("textures", ":stone", ".png"),
              "assets//textures/stone.png");
    // The split is at the first colon: "a:b:c" has namespace "a" and path "b:c", and the second
    // colon stays in the path.
    EXPECT_EQ(resource_location_affixed("d", "a:b:c", ""), "assets/a/d/b:c");
}

}  // namespace
}  // namespace client::resources
