/*
 * Turns command lines and launcher folders into a start configuration and checks what was chosen
 * and what was written on the console. Most tests build a throwaway folder with Root, pass its
 * environment and the options from args() to prepare_startup, and compare the resulting paths,
 * settings and known pack. Warnings go to a Captured stream, so an empty text is as much a result
 * as a full one. The last two tests cover the step after that: the lines for bake warnings, and
 * the packs left over once baking has tried them.
 */
#include "client/shell/startup.hpp"

#include "client/resources/tests/fixtures.hpp"
#include "client/shell/client_main.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace client::shell {
namespace {

namespace fs = std::filesystem;

// A console stream kept in memory. The order of the members matters: file is opened with the
// addresses of data and size, so both must be initialised before it, or their initialisers would
// overwrite what the stream set. A copy would close and free the same stream twice, so pass the
// file pointer on instead.
struct Captured {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    ~Captured() {
        // The stream still writes to data and size while closing, so the buffer is freed after it.
        std::fclose(file);
        std::free(data);
    }
    std::string text() {
        // data and size are valid once the stream has been flushed, so text() can be called while
        // the file is still open.
        std::fflush(file);
        return std::string(data, size);
    }
};

struct Root {
    fs::path path;
    Root() {
        // The counter keeps roots within one process apart, the process id those of test runs side
        // by side.
        static int counter = 0;
        path =
            fs::temp_directory_path() / fmt::format("quenk-startup-{}-{}", ::getpid(), counter++);
        // Process ids are reused, so a run that ended early may have left a folder of this name
        // behind.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Root() { fs::remove_all(path); }
    // Writes a file below the root, creating the folders on the way, and returns its full path.
    // The default text is enough wherever a test needs the file just to exist, such as the jars
    // given to prepare_startup.
    fs::path file(const fs::path& relative, std::string_view text = "x") const {
        const auto p = path / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path cache() const { return resources::texture_pack_cache_dir(path); }
    // Sets the launcher folder itself, the first value, which is used as it stands. The second is
    // a base folder to which ".quenk" is added, as LauncherRoot shows.
    Environment env() const { return Environment{path.string(), std::nullopt}; }
};

// Puts the address and the player name in front of the options under test. If the parser returns
// anything but ClientArgs, std::get throws and the test fails there.
ClientArgs args(std::vector<std::string> more = {}) {
    std::vector<std::string> all = {"--adres", "127.0.0.1", "--ad", "Oyuncu"};
    all.insert(all.end(), more.begin(), more.end());
    return std::get<ClientArgs>(parse_client_args(all));
}

const std::string no_cache_warning =
    "Uyarı: launcher'ın önbelleğinde doku paketi yok; silahlar ve QUENK sesleri olmadan açılıyor "
    "(launcher'la oyunu bir kez açın ya da --paket ile verin).\n";

TEST(Startup, LauncherRoot) {
    // An empty first value counts as unset and falls through to the second; with both set, the
    // first wins.
    EXPECT_EQ(find_launcher_root({std::string(""), std::string("/a")}), fs::path("/a/.quenk"));
    EXPECT_EQ(find_launcher_root({std::string("/q"), std::string("/a")}), fs::path("/q"));
    EXPECT_EQ(find_launcher_root({}), std::nullopt);
}

TEST(Startup, WithoutRootOrJar) {
    Captured err;
    auto s = prepare_startup(args(), Environment{}, err.file);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().display(), "Launcher klasörü bulunamadı; oyunun jar'ını --jar ile verin.");
    // The pack warning is written although the start then fails for want of a jar, so the two are
    // reported independently.
    EXPECT_EQ(err.text(), no_cache_warning);
}

TEST(Startup, FindsTheLaunchersFiles) {
    Root root;
    const auto jar = root.file("versions/26.2/26.2.jar");
    fs::create_directories(root.path / "assets");
    // Upper case on purpose: the file is found under this name, while the known pack's hash below
    // is in lower case.
    const std::string hash(40, 'A');
    const auto older = root.file(
        fs::path("instance/downloads/4bb54932-2bad-3bef-a1ac-182470b85ddb") / std::string(40, 'b'));
    const auto newest = root.cache() / hash;
    root.file(fs::relative(newest, root.path));
    // Launcher working files are never a pack, however new.
    for (const char* junk : {"state.json", "incoming.zip", "x.part"})
        root.file(fs::relative(root.cache() / junk, root.path));
    fs::create_directories(root.cache() / std::string(40, 'c'));
    // The times are set by hand because files written this quickly may share one. The pack in the
    // cache is 10 s newer than the older one and the working files 20 s newer, so a choice by time
    // alone would take a working file.
    const auto t = fs::last_write_time(older);
    fs::last_write_time(newest, t + std::chrono::seconds(10));
    for (const char* junk : {"state.json", "incoming.zip", "x.part"})
        fs::last_write_time(root.cache() / junk, t + std::chrono::seconds(20));

    Captured err;
    auto s = prepare_startup(args({"--oturum", "tok.json"}), root.env(), err.file);
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(s->config.client_jar, jar);
    EXPECT_EQ(s->config.packs, std::vector<fs::path>{newest});
    EXPECT_EQ(s->config.asset_store, root.path / "assets");
    EXPECT_EQ(s->config.settings_path, root.path / "client" / "options.json");
    EXPECT_EQ(s->net.skins_dir, root.path / "assets" / "skins");
    EXPECT_EQ(s->net.session_file, fs::path("tok.json"));
    ASSERT_TRUE(s->net.known_pack);
    EXPECT_EQ(s->net.known_pack->hash, std::string(40, 'a'));
    EXPECT_EQ(s->net.address, "127.0.0.1");
    // The settings path is filled in, but preparing the start does not create its folder.
    EXPECT_FALSE(fs::exists(root.path / "client"));

    // The same file given by hand is the same known pack; ".zip" names none.
    auto given = prepare_startup(args({"--paket", newest.string()}), root.env(), err.file);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->net.known_pack, s->net.known_pack);
    const auto zip = root.file("p/" + std::string(40, 'd') + ".zip");
    // The first pack alone would be known, as just shown. With the zip after it there is no known
    // pack, and the packs keep the order in which they were given.
    auto zipped = prepare_startup(args({"--paket", newest.string(), "--paket", zip.string()}),
                                  root.env(), err.file);
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->config.packs.back(), zip);
    EXPECT_FALSE(zipped->net.known_pack);
}

TEST(Startup, FatalChecks) {
    Root root;
    const auto jar = root.file("c.jar");
    const auto pack = root.file("a.zip");
    Captured err;
    // The root exists but is a directory, which does not count as a pack. The usable pack after it
    // does not rescue the start, since packs given by hand must all be there.
    auto dir_pack = prepare_startup(
        args({"--jar", jar.string(), "--paket", root.path.string(), "--paket", pack.string()}),
        root.env(), err.file);
    ASSERT_FALSE(dir_pack);
    EXPECT_EQ(dir_pack.error().display(), "Doku paketi yok: " + root.path.string());

    // The same rule for the jar: an existing directory is reported as a missing jar.
    auto no_jar =
        prepare_startup(args({"--jar", root.path.string(), "--paket-yok"}), root.env(), err.file);
    ASSERT_FALSE(no_jar);
    EXPECT_EQ(no_jar.error().display(),
              "Oyunun jar'ı yok: " + root.path.string() +
                  ". Launcher'la oyunu bir kez kurun ya da --jar ile yolunu verin.");
    EXPECT_EQ(err.text(), "");  // --paket-yok with no cache warns of nothing
}

TEST(Startup, SettingsAndOverrides) {
    Root root;
    const auto jar = root.file("c.jar");
    Captured overridden;
    // 200 and 1 come out as the nearest allowed values, 110 and 2. With --ayarlar-yok there is no
    // settings path, so nothing can be saved to the launcher's file. The warnings go to a stream
    // of their own, because the text of the second start is compared below.
    auto off = prepare_startup(args({"--jar", jar.string(), "--paket-yok", "--ayarlar-yok", "--fov",
                                     "200", "--gorus", "1"}),
                               root.env(), overridden.file);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->config.settings.fov, 110.0f);
    EXPECT_EQ(off->config.settings.render_distance, 2);
    EXPECT_FALSE(off->config.settings_path);

    Captured err;

    // A settings file that does not parse is not fatal: its path is kept, the defaults are used,
    // and the command line's options are still applied on top.
    const auto bad = root.file("client/options.json", "{oops");
    auto broken = prepare_startup(
        args({"--jar", jar.string(), "--paket-yok", "--sessiz", "--vsync"}), root.env(), err.file);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->config.settings_path, bad);
    EXPECT_TRUE(broken->config.settings.vsync);
    EXPECT_EQ(broken->config.settings.volumes.gains[0], 0.0f);
    // The start and the end are compared and the reason between them is left open, as it comes
    // from the parser.
    const std::string text = err.text();
    EXPECT_TRUE(text.starts_with("Uyarı: Ayar dosyası (" + bad.string() + ") okunamadı: ")) << text;
    EXPECT_TRUE(text.ends_with("; varsayılan ayarlarla açılıyor.\n")) << text;
}

// A launch value outside the settings' range is used as far as the range
// allows, with one warning naming the value used; one inside it is quiet.
TEST(Startup, OutOfRangeLaunchValuesWarnOnceWithTheValueUsed) {
    Root root;
    const auto jar = root.file("c.jar");
    struct Case {
        std::vector<std::string> options;
        float fov;
        std::uint8_t distance;
        std::string warning;
    };
    // 70 and 12 are the defaults, so they show which option a row leaves alone. Both ends of the
    // range belong to it: 32 is quiet. "nan" has no nearest end and falls back to the default 70.
    // The last row shows that the warning prints the parsed number, 1000 for "1e3", and that the
    // field of view is reported before the view distance.
    const std::vector<Case> cases = {
        {{"--gorus", "99"}, 70, 32, "Uyarı: --gorus 99 2–32 aralığında değil; 32 kullanılıyor.\n"},
        {{"--gorus", "0"}, 70, 2, "Uyarı: --gorus 0 2–32 aralığında değil; 2 kullanılıyor.\n"},
        {{"--gorus", "32"}, 70, 32, ""},
        {{"--fov", "500"},
         110,
         12,
         "Uyarı: --fov 500 30–110 aralığında değil; 110 kullanılıyor.\n"},
        {{"--fov", "-5.5"},
         30,
         12,
         "Uyarı: --fov -5.5 30–110 aralığında değil; 30 kullanılıyor.\n"},
        {{"--fov", "nan"}, 70, 12, "Uyarı: --fov nan 30–110 aralığında değil; 70 kullanılıyor.\n"},
        {{"--fov", "90.5"}, 90.5f, 12, ""},
        {{"--fov", "1e3", "--gorus", "200"},
         110,
         32,
         "Uyarı: --fov 1000 30–110 aralığında değil; 110 kullanılıyor.\n"
         "Uyarı: --gorus 200 2–32 aralığında değil; 32 kullanılıyor.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.options, " ")));
        // Without --ayarlar-yok a settings file could replace the defaults the rows count on, and
        // without --paket-yok the empty cache would add a warning.
        std::vector<std::string> options = {"--jar", jar.string(), "--paket-yok", "--ayarlar-yok"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        Captured err;
        auto started = prepare_startup(args(options), root.env(), err.file);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->config.settings.fov, c.fov);
        EXPECT_EQ(started->config.settings.render_distance, c.distance);
        EXPECT_EQ(err.text(), c.warning);
    }
}

TEST(Startup, BakeWarningLines) {
    BakeWarnings w;
    // Seven names in reverse order: the line gives the full count but lists the first five in
    // sorted order and ends with an ellipsis. The five textures below are the limit case, listed
    // in full without one.
    w.unreadable_models = {"g", "f", "e", "d", "c", "b", "a"};
    w.unreadable_textures = {"e", "d", "c", "b", "a"};
    w.broken_pack_files = {"Oyun dosyası assets/minecraft/blockstates/stone.json okunamadı: x"};
    w.model_loops = {"minecraft:a -> minecraft:b -> minecraft:a"};
    // A model file refused for its elements gives its own line, as it is.
    w.refused_models = {{"assets/minecraft/models/block/x.json", "Uyarı: x refused"}};
    w.block_textures_shrunk_to = 64;
    // The whole list is compared, so the order of the lines counts too: the refused model comes
    // before the loop, although it is filled in after it.
    EXPECT_EQ(
        bake_warning_lines(w),
        (std::vector<std::string>{
            "Uyarı: 7 model okunamadı: a, b, c, d, e, …", "Uyarı: 5 doku okunamadı: a, b, c, d, e",
            "Uyarı: doku paketindeki bir dosya okunamadı, bloğu düz renkle çizilecek: Oyun "
            "dosyası assets/minecraft/blockstates/stone.json okunamadı: x",
            "Uyarı: x refused",
            "Uyarı: modelde döngü var, döngü çizilmeyecek: minecraft:a -> minecraft:b -> "
            "minecraft:a",
            "Uyarı: blok dokuları kendi boyutlarıyla blok atlasına sığmıyor; her biri en çok "
            "64x64 çizilecek"}));
}

// A pack that cannot be used at all is left out with one warning naming it,
// and the start goes on with the jar and the packs that can be; a launcher
// that keeps a server's pack would otherwise stop every start on it.
TEST(Startup, APackThatCannotBeUsedIsLeftOutWithOneWarning) {
    Root root;
    namespace t = resources::testing;
    t::ZipWriter jar;
    // One texture is all this jar holds, and it is enough for baking to succeed.
    jar.add("assets/minecraft/textures/block/stone.png", t::solid_png(16, 16));
    t::write_file(root.path / "client.jar", jar.finish());
    // Two ways of being unusable: unparsed is a proper archive whose pack.mcmeta is broken JSON,
    // while yazi.zip is not an archive at all.
    t::ZipWriter good, unparsed;
    good.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"iyi"}})");
    good.add("assets/minecraft/textures/block/dirt.png", t::solid_png(16, 16));
    unparsed.add("pack.mcmeta", "{");
    t::write_file(root.path / "iyi.zip", good.finish());
    t::write_file(root.path / "bozuk.zip", unparsed.finish());
    root.file("yazi.zip", "not an archive");

    ClientConfig config(root.path / "client.jar");
    // The good pack stands between the two bad ones, so one has to be dropped from the front and
    // one from the back without losing it.
    config.packs = {root.path / "yazi.zip", root.path / "iyi.zip", root.path / "bozuk.zip"};
    Captured err;
    // The packs are taken out of config itself, which is why it is checked after the call.
    auto models = bake_client_models(config, err.file);
    ASSERT_TRUE(models) << models.error().display();
    EXPECT_EQ(config.packs, std::vector<fs::path>{root.path / "iyi.zip"});
    const std::string text = err.text();
    for (const std::string_view name : {"yazi.zip", "bozuk.zip"}) {
        const std::string line = fmt::format("Uyarı: {} doku paketi kullanılamıyor", name);
        const auto at = text.find(line);
        EXPECT_NE(at, std::string::npos) << text;
        // Searching on from just behind the first match shows that the warning came once. If there
        // was no match, at + 1 wraps to 0 and the search covers the whole text, so the check above
        // is the one that fails.
        EXPECT_EQ(text.find(line, at + 1), std::string::npos) << text;
    }
    EXPECT_EQ(text.find("iyi.zip"), std::string::npos) << text;
}

}  // namespace
}  // namespace client::shell
