// The whole client on a virtual display in front of the test server's
// entity scene: two other players, a zombie, an armor stand, an opened
// chest with the flames of a small cloud on it and a text display; a
// screenshot shows the players' skins and name tags, the zombie, the text
// display, the items the players and the stand hold, the dropped stack, the
// flames over the world and the empty hand's arm; and stacks past the stack
// budget drawn as the missing model.

#include "client/pack_shaders/tests/fixture_pack.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/model_writer.hpp"
#include "client/resources/tests/scaled_pack.hpp"
#include "client/shell/tests/client_process.hpp"
#include "platform/os/process.hpp"
#include "testing/offline_client.hpp"
#include "testing/script_server.hpp"
#include "testing/thread_stats.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace client;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The test server's entity scene on mixed terrain, for longer than a test's
// own waits for its client.
const std::vector<std::string> scene_server_args{
    "--port",    "0",     "--play-seconds", "600", "--lifetime",    "630", "--keep-alive", "0.5",
    "--terrain", "mixed", "--radius",       "3",   "--entity-scene"};

// A pack for the scene that draws the zombie in a blue nothing else in the
// scene has: the stand-in jar's own zombie wears the default skins' teal
// shirt, which the screenshots count as the players'.
resources::testing::ZipWriter scene_pack() {
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack": {"pack_format": 64, "description": "deneme"}})");
    zip.add("assets/minecraft/textures/entity/zombie/zombie.png",
            resources::testing::solid_png(64, 64, 10, 10, 230));
    return zip;
}

// The client in front of the server's scene with the pack, for a scenario
// of four seconds; its console goes to client.txt in the server's folder.
tl::expected<platform::os::Process, platform::os::Error> start_client(
    const quenk_testing::ScriptServer& server, const fs::path& pack,
    std::vector<std::string> more_args = {}) {
    std::vector<std::string> args{"--paket", pack.string(), "--ayarlar-yok", "--senaryo",
                                  "bekle:4"};
    args.insert(args.end(), more_args.begin(), more_args.end());
    return platform::os::Process::spawn(
        client_tests::client_command(server.dir(), server.port(), args));
}

// The virtual display's picture, kept at `keep` as well.
std::optional<resources::RgbaImage> screenshot(const fs::path& path, const fs::path& keep) {
    if (std::system(fmt::format("import -window root '{}'", path.string()).c_str()) != 0)
        return std::nullopt;
    fs::copy_file(path, keep, fs::copy_options::overwrite_existing);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto shot = resources::decode_png_rgba8(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!shot) return std::nullopt;
    return std::move(*shot);
}

// Screenshots until `good` holds for one, the client ends, or two minutes
// have passed: what the client takes in after the join (models baked,
// textures and font pages loaded beside the frames) a loaded machine draws
// well after the scenario's end. The last shot either way.
template <class Check>
std::optional<resources::RgbaImage> screenshot_until(platform::os::Process& client,
                                                     const fs::path& dir, const fs::path& keep,
                                                     Check good) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (true) {
        auto shot = screenshot(dir / "shot.png", keep);
        const auto ended = client.try_wait();
        if (!shot || good(*shot) || !ended || *ended ||
            std::chrono::steady_clock::now() >= deadline)
            return shot;
    }
}

// The client in front of the server's scene with the pack `zip` holds, once
// its scenario has ended.
void start_pack_client(const quenk_testing::ScriptServer& server,
                       const resources::testing::ZipWriter& zip,
                       std::optional<platform::os::Process>& client,
                       std::vector<std::string> more_args = {}) {
    const fs::path pack = server.dir() / "pack.zip";
    std::ofstream(pack, std::ios::binary) << zip.finish();
    auto started = start_client(server, pack, std::move(more_args));
    ASSERT_TRUE(started) << started.error().display();
    client = std::move(*started);
    std::string out;
    ASSERT_NO_FATAL_FAILURE(
        client_tests::wait_for_scenario_end(*client, server.dir() / "client.txt", out));
}

// What asks the client for an FPS log in the server's folder.
std::vector<std::string> fps_log_args(const quenk_testing::ScriptServer& server) {
    return {"--fps-kayit", (server.dir() / "fps.csv").string()};
}

// The log's lines, one a second: seconds since the start, frames, the
// longest frame in milliseconds.
std::vector<std::string> fps_log_lines(const quenk_testing::ScriptServer& server) {
    std::ifstream log(server.dir() / "fps.csv");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

// The flames' orange.
bool flame_coloured(int r, int g, int b) {
    return r > 220 && g > 90 && g < 200 && b < 90;
}

TEST(ClientEntities, TheSceneShowsPlayersAndFlames) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server("game_server.py", scene_server_args);
    ASSERT_NE(server.port(), 0);
    const fs::path pack = server.dir() / "pack.zip";
    {
        resources::testing::ZipWriter zip = scene_pack();
        // Each carried item gets a flat model of one colour that nothing else
        // in the scene has.
        const struct {
            const char* name;
            std::uint8_t r, g, b;
        } items[] = {{"iron_sword", 230, 0, 230}, {"torch", 230, 0, 0}, {"diamond", 230, 230, 0}};
        // The usual hand and ground placements of a flat item.
        constexpr std::string_view display =
            R"("display":{"thirdperson_righthand":{"rotation":[0,-90,55],)"
            R"("translation":[0,4,0.5],"scale":[0.85,0.85,0.85]},)"
            R"("ground":{"translation":[0,2,0],"scale":[0.5,0.5,0.5]}})";
        for (const auto& item : items) {
            zip.add(fmt::format("assets/minecraft/items/{}.json", item.name),
                    fmt::format(R"({{"model":{{"type":"model","model":"minecraft:item/{}"}}}})",
                                item.name));
            zip.add(fmt::format("assets/minecraft/models/item/{}.json", item.name),
                    fmt::format(R"({{"parent":"builtin/generated",)"
                                R"("textures":{{"layer0":"minecraft:item/{}"}},{}}})",
                                item.name, display));
            zip.add(fmt::format("assets/minecraft/textures/item/{}.png", item.name),
                    resources::testing::solid_png(16, 16, item.r, item.g, item.b));
        }
        // Nor core shaders: the fixture's text shaders draw the name tags.
        for (const auto& [path, text] : shaders::testing::core_shader_pack().files)
            zip.add(path, text);
        std::ofstream(pack, std::ios::binary) << zip.finish();
    }

    auto client = start_client(server, pack);
    ASSERT_TRUE(client) << client.error().display();

    std::string out;
    ASSERT_NO_FATAL_FAILURE(
        client_tests::wait_for_scenario_end(*client, server.dir() / "client.txt", out));

    struct Seen {
        int shirt = 0, flame = 0, sword = 0, torch = 0, diamond = 0, arm = 0, zombie = 0, tags = 0,
            sign = 0;
        bool all() const {
            return shirt > 150 && flame > 150 && sword > 20 && torch > 10 && diamond > 10 &&
                   zombie > 150 && tags > 300 && sign > 100 && arm > 2000;
        }
    };
    const auto seen = [](const resources::RgbaImage& shot) {
        Seen n;
        for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
            const int r = shot.pixels[i], g = shot.pixels[i + 1], b = shot.pixels[i + 2];
            const std::size_t x = (i / 4) % shot.width, y = (i / 4) / shot.width;
            // The empty hand's bare arm, skin coloured, in the lower right.
            n.arm += x > shot.width * 2 / 3 && y > shot.height * 2 / 3 && r > 170 && r - g > 15 &&
                     g - b > 15 && b > 110;
            // The default skins' teal shirt.
            n.shirt += r < 60 && g > 130 && b > 130 && std::abs(g - b) < 40;
            n.flame += flame_coloured(r, g, b);
            // The items under the scene's light: only their brightness changes.
            n.sword += r > 80 && b > 80 && g < 30 && std::abs(r - b) < 30;
            n.torch += r > 80 && g < 30 && b < 30;
            n.diamond += r > 80 && g > 80 && b < 30 && std::abs(r - g) < 30;
            n.zombie += b > 80 && r < 30 && g < 30;
            // The players' name tags: white letters in the upper half, where
            // nothing else of the scene is that white.
            n.tags += y < shot.height / 2 && r >= 245 && g >= 245 && b >= 245;
            // The text display's pink letters, half opaque over its panel.
            n.sign += r > 150 && g > 90 && r - g > 30 && b - g > 40;
        }
        return n;
    };
    const fs::path shot_path = server.dir() / "shot.png";
    const auto shot = screenshot_until(*client, server.dir(), QUENK_ENTITY_SCREENSHOT,
                                       [&](const auto& s) { return seen(s).all(); });
    ASSERT_TRUE(shot);
    const Seen n = seen(*shot);
    EXPECT_GT(n.shirt, 150) << "no player in " << shot_path;
    EXPECT_GT(n.flame, 150) << "no flames in " << shot_path;
    EXPECT_GT(n.sword, 20) << "no held swords in " << shot_path;
    EXPECT_GT(n.torch, 10) << "no torch in the armor stand's hand in " << shot_path;
    EXPECT_GT(n.diamond, 10) << "no dropped diamonds in " << shot_path;
    EXPECT_GT(n.zombie, 150) << "no zombie in " << shot_path;
    EXPECT_GT(n.tags, 300) << "no name tags in " << shot_path;
    EXPECT_GT(n.sign, 100) << "no text display in " << shot_path;
    EXPECT_GT(n.arm, 2000) << "no first-person arm in " << shot_path;

    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    auto status = client->wait_for(60s);
    ASSERT_TRUE(status && *status) << "the client did not close";
    EXPECT_EQ((*status)->code, 0) << client_tests::read_all(server.dir() / "client.txt");
}

// The stand-in jar's font pages drawn `factor` times larger by nearest
// neighbour, as an artist's high-resolution pack draws them, added to `zip`.
void add_scaled_font_pages(resources::testing::ZipWriter& zip, std::uint32_t factor) {
    const auto jar = resources::build_resource_layers({QUENK_STANDIN_JAR, {}, {}});
    ASSERT_TRUE(jar) << jar.error().display();
    for (const std::string path : {"assets/minecraft/textures/font/ascii.png",
                                   "assets/minecraft/textures/font/turkish.png"}) {
        const auto bytes = jar->read(path);
        ASSERT_TRUE(bytes && *bytes) << path;
        const auto page = resources::decode_png_rgba8(**bytes);
        ASSERT_TRUE(page) << path;
        zip.add(path, resources::testing::nearest_scaled_png(*page, factor), true);
    }
}

// The pixels of `a` and `b` that differ inside the rectangle.
int differing_pixels(const resources::RgbaImage& a, const resources::RgbaImage& b, std::size_t x0,
                     std::size_t y0, std::size_t x1, std::size_t y1) {
    int n = 0;
    for (std::size_t y = y0; y < std::min<std::size_t>(y1, a.height); ++y)
        for (std::size_t x = x0; x < std::min<std::size_t>(x1, a.width); ++x) {
            const std::size_t i = (y * a.width + x) * 4;
            n += !std::equal(&a.pixels[i], &a.pixels[i] + 3, &b.pixels[i]);
        }
    return n;
}

// With the fonts of a pack at 8 times the game's resolution, the welcome
// line of the chat ("Hoş geldin", its Turkish letter from the page of its
// own) and the text display, panel and letters, draw the same screen
// pixels as with the game's own fonts. The chat is opened at the join, so
// that the line stays whatever the shots' pace.
TEST(ClientEntities, AFontPackAtEightTimesDrawsTheTextsAsTheGamesOwn) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    // The box of the text display's pink letters; empty (x0 past x1) when
    // none is drawn.
    struct Box {
        std::size_t x0 = SIZE_MAX, y0 = SIZE_MAX, x1 = 0, y1 = 0;
    };
    const auto letters = [](const resources::RgbaImage& shot) {
        Box box;
        for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
            const int r = shot.pixels[i], g = shot.pixels[i + 1], b = shot.pixels[i + 2];
            if (!(r > 150 && g > 90 && r - g > 30 && b - g > 40)) continue;
            const std::size_t x = (i / 4) % shot.width, y = (i / 4) / shot.width;
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                   std::max(box.y1, y)};
        }
        return box;
    };
    // The pixels that differ in the text display with its panel, and in the
    // chat in the lower left, left of the dropped stack.
    const auto differences = [](const resources::RgbaImage& a, const resources::RgbaImage& b,
                                const Box& box) {
        const std::size_t h = a.height, w = a.width;
        return std::pair{differing_pixels(a, b, box.x0 > 16 ? box.x0 - 16 : 0,
                                          box.y0 > 16 ? box.y0 - 16 : 0, box.x1 + 16, box.y1 + 16),
                         differing_pixels(a, b, 0, h * 7 / 10, w * 3 / 10, h * 17 / 20)};
    };
    const auto chat_letters = [](const resources::RgbaImage& shot) {
        int n = 0;
        for (std::size_t y = shot.height * 7 / 10; y < shot.height * 17 / 20; ++y)
            for (std::size_t x = 0; x < shot.width * 3 / 10; ++x) {
                const std::uint8_t* p = &shot.pixels[(y * shot.width + x) * 4];
                n += p[0] >= 220 && p[1] >= 220 && p[2] >= 220;
            }
        return n;
    };
    // The fonts' pages load beside the frames: the shots go on until `good`.
    auto shot_with = [](std::uint32_t font_factor,
                        const auto& good) -> std::optional<resources::RgbaImage> {
        quenk_testing::ScriptServer server("game_server.py", scene_server_args);
        EXPECT_NE(server.port(), 0);
        resources::testing::ZipWriter zip = scene_pack();
        if (font_factor > 1) add_scaled_font_pages(zip, font_factor);
        const fs::path pack = server.dir() / "pack.zip";
        std::ofstream(pack, std::ios::binary) << zip.finish();
        auto client = platform::os::Process::spawn(client_tests::client_command(
            server.dir(), server.port(),
            {"--paket", pack.string(), "--ayarlar-yok", "--senaryo", "tus:t;bekle:4"}));
        EXPECT_TRUE(client) << client.error().display();
        if (!client) return std::nullopt;
        std::string out;
        client_tests::wait_for_scenario_end(*client, server.dir() / "client.txt", out);
        auto shot = screenshot_until(
            *client, server.dir(),
            fs::path(QUENK_PICTURE_DIR) / fmt::format("entity-scene-fonts-{}x.png", font_factor),
            good);
        ::kill(client->pid(), SIGTERM);
        const auto status = client->wait_for(60s);
        EXPECT_TRUE(status && *status) << "the client did not close";
        return shot;
    };
    const auto own = shot_with(1, [&](const resources::RgbaImage& s) {
        const Box box = letters(s);
        return box.x0 < box.x1 && chat_letters(s) > 100;
    });
    ASSERT_TRUE(own);
    const Box box = letters(*own);
    ASSERT_LT(box.x0, box.x1) << "no text display";
    ASSERT_GT(box.x0, 40u);
    ASSERT_GT(chat_letters(*own), 100) << "no chat line";
    const auto scaled = shot_with(8, [&](const resources::RgbaImage& s) {
        return s.width == own->width && s.height == own->height &&
               differences(*own, s, box) == std::pair{0, 0};
    });
    ASSERT_TRUE(scaled);
    ASSERT_EQ(own->width, scaled->width);
    ASSERT_EQ(own->height, scaled->height);

    // The text display's panel darkens the sky from just left of its first
    // letter to just right of its last; a panel laid out while the page
    // loaded is a bar left of where the text should start.
    const auto brightness = [&](std::size_t x, std::size_t y) {
        const std::uint8_t* p = &own->pixels[(y * own->width + x) * 4];
        return p[0] + p[1] + p[2];
    };
    const std::size_t mid = (box.y0 + box.y1) / 2;
    EXPECT_LT(brightness(box.x0 - 1, mid) + 30, brightness(box.x0 - 40, mid))
        << "no panel left of the text";
    EXPECT_LT(brightness(box.x1 + 1, mid) + 30, brightness(box.x0 - 40, mid))
        << "no panel right of the text";
    const auto [display, chat] = differences(*own, *scaled, box);
    EXPECT_EQ(display, 0);
    EXPECT_EQ(chat, 0);
}

// A pack an artist draws at a higher resolution: the zombie's texture at 4
// times its size and the flame's at 8 times. Both show, as they do at
// their own sizes.
TEST(ClientEntities, AZombieAndFlamesOfAHighResolutionPackShow) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server("game_server.py", scene_server_args);
    ASSERT_NE(server.port(), 0);
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack": {"pack_format": 64, "description": "deneme"}})");
    zip.add("assets/minecraft/textures/entity/zombie/zombie.png",
            resources::testing::solid_png(256, 256, 10, 10, 230));
    zip.add("assets/minecraft/particles/flame.json", R"({"textures": ["flame"]})");
    zip.add("assets/minecraft/textures/particle/flame.png",
            resources::testing::solid_png(64, 64, 240, 150, 40));
    std::optional<platform::os::Process> client;
    ASSERT_NO_FATAL_FAILURE(start_pack_client(server, zip, client));
    const auto seen = [](const resources::RgbaImage& shot) {
        std::pair<int, int> zombie_and_flame;
        auto& [zombie, flame] = zombie_and_flame;
        for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
            const int r = shot.pixels[i], g = shot.pixels[i + 1], b = shot.pixels[i + 2];
            zombie += b > 80 && r < 30 && g < 30;
            flame += flame_coloured(r, g, b);
        }
        return zombie_and_flame;
    };
    const auto shot = screenshot_until(
        *client, server.dir(), fmt::format("{}/high-resolution-entities.png", QUENK_PICTURE_DIR),
        [&](const auto& s) {
            const auto [zombie, flame] = seen(s);
            return zombie > 150 && flame > 150;
        });
    ASSERT_TRUE(shot);
    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    auto status = client->wait_for(60s);
    ASSERT_TRUE(status && *status) << "the client did not close";
    EXPECT_EQ((*status)->code, 0);
    const auto [zombie, flame] = seen(*shot);
    EXPECT_GT(zombie, 150) << "no zombie in its texture's blue";
    EXPECT_GT(flame, 150) << "no flames";
}

// The stand-in jar's images below each of `dirs` (textures/...) drawn
// `factor` times larger by nearest neighbour, as an artist's pack at a
// higher resolution draws them.
resources::testing::ZipWriter scaled_jar_pack(std::uint32_t factor,
                                              const std::vector<std::string>& dirs) {
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack": {"pack_format": 64, "description": "deneme"}})");
    const auto jar = resources::build_resource_layers({QUENK_STANDIN_JAR, {}, {}});
    EXPECT_TRUE(jar) << jar.error().display();
    if (!jar) return zip;
    for (const std::string& dir : dirs)
        for (const std::string& path :
             jar->list_resource_dir(fmt::format("assets/minecraft/textures/{}", dir), ".png")) {
            const auto bytes = jar->read(path);
            if (!bytes || !*bytes) continue;
            const auto image = resources::decode_png_rgba8(**bytes);
            if (image) zip.add(path, resources::testing::nearest_scaled_png(*image, factor), true);
        }
    return zip;
}

// The screenshots of one set, taken a while apart: the players' and the
// zombie's idle sway repeats every 3.5 and 4.7 seconds, and a set that
// spans it sees every pose it takes change, so that two runs whose shots
// catch the sway in other phases still leave all of it out.
constexpr std::size_t scene_shot_count = 5;
constexpr auto scene_shot_spacing = 1200ms;
using SceneShots = std::vector<resources::RgbaImage>;

bool differ(const std::uint8_t* a, const std::uint8_t* b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int{a[c]} - int{b[c]}) > 24) return true;
    return false;
}

// Whether pixel `i` of `a` differs from `b`'s pixel there and from each of
// its neighbours: an edge that a texel boundary's rounding puts a pixel
// over, as it may where the texture has other sides, still matches.
bool unmatched(const resources::RgbaImage& a, const resources::RgbaImage& b, std::size_t i) {
    const std::size_t w = a.width, h = a.height, x = i % w, y = i / w;
    for (std::size_t ny = y > 0 ? y - 1 : 0; ny <= std::min(h - 1, y + 1); ++ny)
        for (std::size_t nx = x > 0 ? x - 1 : 0; nx <= std::min(w - 1, x + 1); ++nx)
            if (!differ(&a.pixels[i * 4], &b.pixels[(ny * w + nx) * 4])) return false;
    return true;
}

// The pixels that change between one set's shots (the flames, the players'
// and the zombie's idle motion), with their neighbours.
std::vector<bool> moving_pixels(const SceneShots& shots) {
    const std::size_t w = shots[0].width, h = shots[0].height;
    std::vector<bool> moving(w * h, false);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t i = (y * w + x) * 4;
            bool changed = false;
            for (std::size_t s = 1; s < shots.size(); ++s)
                changed = changed || differ(&shots[0].pixels[i], &shots[s].pixels[i]);
            if (!changed) continue;
            for (std::size_t ny = y > 0 ? y - 1 : 0; ny <= std::min(h - 1, y + 1); ++ny)
                for (std::size_t nx = x > 0 ? x - 1 : 0; nx <= std::min(w - 1, x + 1); ++nx)
                    moving[ny * w + nx] = true;
        }
    return moving;
}

// The pixels that stand still in two sets of shots of one size and differ
// between them, with where the first dozen are. Left out: the flames by
// the chest, born at random places (counted by colour), and the chat's
// caret in the lower left corner, which blinks at a pace that a loaded
// machine's shots may each catch in the same phase.
struct StillDifferences {
    int count = 0;
    std::string where;
};
StillDifferences still_differences(const SceneShots& a, const SceneShots& b) {
    const auto a_moving = moving_pixels(a), b_moving = moving_pixels(b);
    const std::size_t w = a[0].width, h = a[0].height;
    StillDifferences out;
    for (std::size_t i = 0; i < a_moving.size(); ++i) {
        const std::size_t x = i % w, y = i / w;
        const bool by_the_chest = x >= w * 3 / 4;
        const bool by_the_caret = x < w / 16 && y > h * 9 / 10;
        if (by_the_chest || by_the_caret || a_moving[i] || b_moving[i] ||
            !unmatched(a[0], b[0], i) || !unmatched(b[0], a[0], i))
            continue;
        if (++out.count <= 12) out.where += fmt::format(" ({}, {})", x, y);
    }
    return out;
}

// One set of shots of the virtual display, the last kept as `name` in the
// pictures' folder; none when one could not be taken.
SceneShots shot_set(const fs::path& dir, const std::string& name) {
    SceneShots shots;
    for (std::size_t i = 0; i < scene_shot_count; ++i) {
        if (i > 0) std::this_thread::sleep_for(scene_shot_spacing);
        auto shot =
            screenshot(dir / "shot.png", fs::path(QUENK_PICTURE_DIR) / fmt::format("{}.png", name));
        if (!shot) return {};
        shots.push_back(std::move(*shot));
    }
    return shots;
}

// The scene's shots with `zip` as the client's pack. The chat is opened at
// the join, so that its welcome line stays whatever the shots' pace. What
// the client takes in after the join (the chunks' meshes, textures, the
// font pages) takes a loaded machine a while, so sets of shots are taken
// until one finds the scene standing as the set before it did.
SceneShots scene_shots(const resources::testing::ZipWriter& zip, const std::string& name) {
    quenk_testing::ScriptServer server("game_server.py", scene_server_args);
    EXPECT_NE(server.port(), 0);
    const fs::path pack = server.dir() / "pack.zip";
    std::ofstream(pack, std::ios::binary) << zip.finish();
    auto client = platform::os::Process::spawn(client_tests::client_command(
        server.dir(), server.port(),
        {"--paket", pack.string(), "--ayarlar-yok", "--senaryo", "tus:t;bekle:1"}));
    EXPECT_TRUE(client) << client.error().display();
    if (!client) return {};
    SceneShots shots;
    std::string out;
    client_tests::wait_for_scenario_end(*client, server.dir() / "client.txt", out);
    if (!::testing::Test::HasFatalFailure()) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        SceneShots before = shot_set(server.dir(), name);
        EXPECT_EQ(before.size(), scene_shot_count) << "no screenshot";
        while (before.size() == scene_shot_count) {
            SceneShots next = shot_set(server.dir(), name);
            EXPECT_EQ(next.size(), scene_shot_count) << "no screenshot";
            if (next.size() != scene_shot_count) break;
            const StillDifferences changed = still_differences(before, next);
            if (changed.count == 0) {
                // Both sets show the scene standing: together they span
                // more of what moves.
                shots = std::move(before);
                shots.insert(shots.end(), std::make_move_iterator(next.begin()),
                             std::make_move_iterator(next.end()));
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the scene still changes at" << changed.where;
                break;
            }
            before = std::move(next);
        }
    }
    ::kill(client->pid(), SIGTERM);
    const auto status = client->wait_for(60s);
    EXPECT_TRUE(status && *status) << "the client did not close";
    if (status && *status) {
        EXPECT_EQ((*status)->code, 0) << client_tests::read_all(server.dir() / "client.txt");
    }
    return shots;
}

// Packs of the jar's textures drawn at 3 and 5 times its resolution (48
// and 80 texels to a block), scales that are not a power of two: the
// zombie, the chat's welcome line, the text display, the name tags and
// everything else left of the chest that stands still draw the same pixels
// as the jar alone, and the flames by the chest keep the colours of the
// jar's flame, unblurred. Each scale is a test of its own, against a run
// of the jar of its own: three clients one after the other outlast a
// test's time on a loaded machine.
struct ClientScaledPacks : ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ClientScaledPacks, DrawTheSceneAsTheJarAlone) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    const std::uint32_t factor = GetParam();
    const auto own =
        scene_shots(scaled_jar_pack(1, {}), fmt::format("scaled-packs-jar-{}x", factor));
    ASSERT_EQ(own.size(), 2 * scene_shot_count);
    const auto flame_png = [] {
        const auto jar = resources::build_resource_layers({QUENK_STANDIN_JAR, {}, {}});
        auto bytes =
            jar ? jar->read("assets/minecraft/textures/particle/flame.png")
                : tl::expected<std::optional<resources::Bytes>, resources::ResourceError>{};
        return bytes && *bytes ? resources::decode_png_rgba8(**bytes) : std::nullopt;
    }();
    ASSERT_TRUE(flame_png);
    // Flame-coloured pixels of the chest's quarter in none of the flame's own
    // colours: what a texture drawn with fewer texels than the jar's blurs.
    const auto off_colour_flames = [&](const resources::RgbaImage& shot) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
            const std::uint8_t* p = &shot.pixels[i];
            if ((i / 4) % shot.width < shot.width * 3 / 4 || !flame_coloured(p[0], p[1], p[2]))
                continue;
            bool own_colour = false;
            for (std::size_t j = 0; j + 3 < flame_png->pixels.size() && !own_colour; j += 4)
                own_colour = flame_png->pixels[j + 3] != 0 && !differ(p, &flame_png->pixels[j]);
            n += !own_colour;
        }
        return n;
    };
    const auto scaled = scene_shots(scaled_jar_pack(factor, {"entity/zombie", "font", "particle"}),
                                    fmt::format("scaled-packs-{}x", factor));
    ASSERT_EQ(scaled.size(), 2 * scene_shot_count);
    ASSERT_EQ(scaled[0].width, own[0].width);
    ASSERT_EQ(scaled[0].height, own[0].height);
    const StillDifferences differing = still_differences(own, scaled);
    EXPECT_EQ(differing.count, 0) << "at" << differing.where;
    const int own_off = off_colour_flames(own[0]);
    EXPECT_LE(off_colour_flames(scaled[0]), own_off + 50) << "against " << own_off;
}

INSTANTIATE_TEST_SUITE_P(Times, ClientScaledPacks, ::testing::Values(3u, 5u),
                         [](const auto& test) { return fmt::format("{}x", test.param); });

// What the client may hold at its peak. A sanitized build's own shadow and
// bookkeeping take about 1 GiB of it here with the scene's textures at 16 x
// 16, and the large ones add what they add in a plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t peak_bound = 3ull << 29;
#else
constexpr std::uint64_t peak_bound = 1ull << 30;
#endif

// The most memory the process has held, from the system's record of it.
std::optional<std::uint64_t> peak_resident_bytes(int pid) {
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    return std::nullopt;
}

// The processor time this thread takes to decode `png`, in milliseconds.
double decode_ms(const std::string& png) {
    timespec start{}, end{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    const auto image = resources::decode_png_rgba8(
        {reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    EXPECT_TRUE(image);
    return static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 +
           static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6;
}

// A pack whose three carried items (the players' swords, the armor stand's
// torch, the dropped diamonds) are cubes whose six faces each name a texture
// of 2048 × 2048, eighteen distinct ones, on a scene that comes into view
// after the first seconds: the textures are read and decoded on the image
// loader's workers beside the frames, every one is kept (fitted to what the
// items draw) within the item textures' budget, so none is the missing
// texture, and the items appear in their textures' colours once they are
// done. The client's peak memory stays under 1 GiB (in a plain build).
TEST(ClientEntities, LargeItemTexturesDecodeBesideTheFrames) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    std::vector<std::string> server_args = scene_server_args;
    server_args.insert(server_args.end(), {"--inventory", "--entity-scene-after", "3"});
    quenk_testing::ScriptServer server("game_server.py", server_args);
    ASSERT_NE(server.port(), 0);
    // Colours that nothing else of the scene has, nor the missing model.
    const struct {
        const char* name;
        std::uint8_t r, g, b;
    } items[] = {{"iron_sword", 0, 230, 0}, {"torch", 230, 0, 0}, {"diamond", 230, 230, 0}};
    resources::testing::ZipWriter zip = scene_pack();
    const auto middle = [](std::size_t) { return std::array{4.f, 4.f, 4.f}; };
    std::string large_png;
    for (const auto& item : items) {
        large_png = resources::testing::solid_png(2048, 2048, item.r, item.g, item.b);
        for (std::size_t k = 0; k < resources::testing::cube_faces.size(); ++k)
            zip.add(fmt::format("assets/minecraft/textures/item/{}_{}.png", item.name, k),
                    large_png, true);
        zip.add(fmt::format("assets/minecraft/items/{}.json", item.name),
                resources::testing::item_definition(
                    resources::testing::model_node(fmt::format("minecraft:item/{}", item.name))));
        zip.add(fmt::format("assets/minecraft/models/item/{}.json", item.name),
                resources::testing::Cubes()
                    .side(8)
                    .at(middle)
                    .own_textures(fmt::format("minecraft:item/{}_", item.name))
                    .json());
    }
    std::optional<platform::os::Process> client;
    ASSERT_NO_FATAL_FAILURE(start_pack_client(server, zip, client, fps_log_args(server)));

    // The pixels of each item's colour, and of the missing texture's magenta.
    struct Seen {
        int sword = 0, torch = 0, diamond = 0, missing = 0;
        int items() const { return sword + torch + diamond; }
    };
    const auto seen = [&](const resources::RgbaImage& shot) {
        Seen n;
        for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
            const int r = shot.pixels[i], g = shot.pixels[i + 1], b = shot.pixels[i + 2];
            // Under the scene's light only their brightness changes.
            n.sword += g > 80 && r < 30 && b < 30;
            n.torch += r > 80 && g < 30 && b < 30;
            n.diamond += r > 80 && g > 80 && b < 30 && std::abs(r - g) < 30;
            n.missing += r > 80 && b > 80 && g < 30 && std::abs(r - b) < 30;
        }
        return n;
    };
    const auto shot = screenshot_until(*client, server.dir(),
                                       fmt::format("{}/large-item-textures.png", QUENK_PICTURE_DIR),
                                       [&](const auto& s) {
                                           const Seen n = seen(s);
                                           return n.sword > 20 && n.torch > 10 && n.diamond > 10;
                                       });
    ASSERT_TRUE(shot);
    const Seen n = seen(*shot);
    EXPECT_GT(n.items(), 50) << "no item textures where the items are";
    EXPECT_GT(n.sword, 20) << "no swords in their textures' green";
    EXPECT_GT(n.torch, 10) << "no torch in its textures' red";
    EXPECT_GT(n.diamond, 10) << "no diamonds in their textures' yellow";
    EXPECT_LT(n.missing, 5) << "the missing texture where an item is";

    // The peak is taken two seconds of the log after the textures showed.
    const std::size_t shown = fps_log_lines(server).size();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (fps_log_lines(server).size() < shown + 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    const std::optional<std::uint64_t> peak = peak_resident_bytes(client->pid());
    double decoders_ms = 0;
    bool cpu_counted = true;
    for (const quenk_testing::ThreadStat& thread :
         quenk_testing::thread_stats(std::to_string(client->pid())))
        if (thread.name.starts_with("quenk-doku")) {
            cpu_counted = cpu_counted && thread.cpu_ms;
            decoders_ms += thread.cpu_ms.value_or(0);
        }
    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    auto status = client->wait_for(60s);
    ASSERT_TRUE(status && *status) << "the client did not close";
    EXPECT_EQ((*status)->code, 0);
    ASSERT_TRUE(peak);
    EXPECT_LT(*peak, peak_bound) << "peak resident memory";
    // A texture refused by the budget is the missing texture, said once.
    const std::string console = client_tests::read_all(server.dir() / "client.txt");
    EXPECT_EQ(console.find("eşya dokuları"), std::string::npos) << console;

    // The eighteen decodes ran on the loader's workers, not in the frames:
    // those threads spent more processor time than six of them take on this
    // thread. Processor time, unlike a frame's length, does not grow with the
    // machine's load.
    if (!cpu_counted)
        GTEST_SKIP() << "the kernel keeps no processor time per thread (no schedstat) to tell "
                        "whether the image loader's workers decoded the textures";
    const double one_decode_ms = decode_ms(large_png);
    EXPECT_GT(decoders_ms, 6 * one_decode_ms) << "the image loader's workers spent " << decoders_ms
                                              << " ms, one decode takes " << one_decode_ms << " ms";
}

// Packs whose item definitions make the scene's stacks heavy: the held
// swords and the dropped diamonds. Past the budget a stack draws as the
// missing model (magenta and black, a colour nothing else of the scene
// has) and its definition is warned about once; at the budget it is drawn
// as the pack gives it. What such stacks cost a frame is measured by
// bench/entities.cpp.
struct HeavyStacks {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> refused;  // the definitions warned about
};

void PrintTo(const HeavyStacks& p, std::ostream* os) {
    *os << p.name;
}

// `count` cubes of `side` pixels, full ones over each other and smaller
// ones (of two pixels at most) eight by eight in layers apart, of `texture`
// on every face but those `undefined` lists, which name a texture no model
// defines.
std::string stacked_cubes(std::size_t count, std::string texture = "block/stone", float side = 16,
                          const std::vector<std::string_view>& undefined = {}) {
    resources::testing::Cubes model(count);
    model.side(side).textures({{"all", texture}}).faces(undefined, "#undefined", "#all");
    if (side < 16)
        model.at([](std::size_t i) {
            return std::array<float, 3>{static_cast<float>(i % 8 * 2),
                                        static_cast<float>(i / 64 * 4),
                                        static_cast<float>(i / 8 % 8 * 2)};
        });
    return model.json();
}

std::string copies_of(std::string_view model, std::size_t count) {
    return resources::testing::item_definition(resources::testing::composite_of(model, count));
}

std::vector<HeavyStacks> heavy_stacks() {
    const std::string heavy = "assets/minecraft/models/item/heavy.json";
    const std::string sword = "assets/minecraft/items/iron_sword.json";
    const std::string diamond = "assets/minecraft/items/diamond.json";
    const std::string part = "assets/minecraft/models/item/part.json";
    return {
        {"thirty_copies_of_256_cubes",
         {{heavy, stacked_cubes(256)},
          {sword, copies_of("item/heavy", 30)},
          {diamond, copies_of("item/heavy", 30)}},
         {sword, diamond}},
        {"one_model_of_256_stacked_cubes",
         {{heavy, stacked_cubes(256)},
          {diamond, R"({"model":{"type":"model","model":"item/heavy"}})"}},
         {diamond}},
        {"thirty_two_cubes_at_the_budget",
         {{"assets/minecraft/models/item/cube.json", stacked_cubes(1, "item/yellow")},
          {diamond, copies_of("item/cube", 32)}},
         {}},
        // Six models of 256 cubes of two pixels whose down, west and east
        // faces name a texture no model defines: those faces are drawn on no
        // road and cost nothing, so the 4,608 quads left fit the budget.
        {"six_models_of_faces_that_do_not_resolve",
         {{part, stacked_cubes(256, "item/yellow", 2, {"down", "west", "east"})},
          {sword, copies_of("item/part", 6)},
          {diamond, copies_of("item/part", 6)}},
         {}},
    };
}

struct ClientHeavyStacks : ::testing::TestWithParam<HeavyStacks> {};

TEST_P(ClientHeavyStacks, DrawTheMissingModelPastTheStackBudget) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    const HeavyStacks& p = GetParam();
    quenk_testing::ScriptServer server("game_server.py", scene_server_args);
    ASSERT_NE(server.port(), 0);
    resources::testing::ZipWriter zip = scene_pack();
    zip.add("assets/minecraft/textures/item/yellow.png",
            resources::testing::solid_png(16, 16, 230, 230, 0));
    for (const auto& [path, text] : p.files) zip.add(path, text, true);
    std::optional<platform::os::Process> client;
    ASSERT_NO_FATAL_FAILURE(start_pack_client(server, zip, client));
    // The missing model's pixels and the yellow stacks'.
    const auto seen = [](const resources::RgbaImage& shot) {
        std::pair<int, int> missing_and_yellow;
        auto& [missing, yellow] = missing_and_yellow;
        for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
            const int r = shot.pixels[i], g = shot.pixels[i + 1], b = shot.pixels[i + 2];
            missing += r > 80 && b > 80 && g < 30 && std::abs(r - b) < 30;
            yellow += r > 80 && g > 80 && b < 30 && std::abs(r - g) < 30;
        }
        return missing_and_yellow;
    };
    // The stacks' models are baked beside the frames: the shots go on until
    // the stacks are drawn as the pack asks.
    const auto shot = screenshot_until(
        *client, server.dir(), fmt::format("{}/heavy-stacks-{}.png", QUENK_PICTURE_DIR, p.name),
        [&](const auto& s) {
            const auto [missing, yellow] = seen(s);
            return p.refused.empty() ? missing == 0 && yellow > 10 : missing > 50;
        });
    ASSERT_TRUE(shot);
    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    auto status = client->wait_for(60s);
    ASSERT_TRUE(status && *status) << "the client did not close";
    EXPECT_EQ((*status)->code, 0);
    const std::string out = client_tests::read_all(server.dir() / "client.txt");

    const auto [missing, yellow] = seen(*shot);
    if (p.refused.empty()) {
        EXPECT_EQ(missing, 0) << "the missing model in " << shot->width;
        EXPECT_GT(yellow, 10) << "no yellow stacks";
    } else {
        EXPECT_GT(missing, 50) << "no missing model where the stacks are";
    }
    // One warning per refused definition, and none for the others.
    const std::string_view said = "eşyanın birlikte çizilen modelleri";
    std::size_t lines = 0;
    for (std::size_t at = out.find(said); at != std::string::npos; at = out.find(said, at + 1))
        ++lines;
    EXPECT_EQ(lines, p.refused.size()) << out;
    for (const std::string& path : p.refused)
        EXPECT_NE(out.find("Uyarı: " + path), std::string::npos) << path << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Packs, ClientHeavyStacks, ::testing::ValuesIn(heavy_stacks()),
                         [](const auto& test) { return test.param.name; });

// On the defaults, with no pack at all, the flames over the chest draw from
// the jar's own particle definitions. The chest stands in the view's right
// quarter, which alone counts: the armor stand's torch and a player's shirt,
// orange too, stand left of it.
TEST(ClientEntities, TheDefaultsShowTheFlamesByTheChest) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server("game_server.py", scene_server_args);
    ASSERT_NE(server.port(), 0);
    auto client = platform::os::Process::spawn(client_tests::client_command(
        server.dir(), server.port(), {"--ayarlar-yok", "--senaryo", "bekle:4"}));
    ASSERT_TRUE(client) << client.error().display();
    std::string out;
    ASSERT_NO_FATAL_FAILURE(
        client_tests::wait_for_scenario_end(*client, server.dir() / "client.txt", out));
    const auto flame = [](const resources::RgbaImage& shot) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4)
            n += (i / 4) % shot.width >= shot.width * 3 / 4 &&
                 flame_coloured(shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2]);
        return n;
    };
    const auto shot = screenshot_until(*client, server.dir(),
                                       fmt::format("{}/defaults-flames.png", QUENK_PICTURE_DIR),
                                       [&](const auto& s) { return flame(s) > 150; });
    ASSERT_TRUE(shot);
    EXPECT_GT(flame(*shot), 150) << "no flames by the chest";
    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    auto status = client->wait_for(60s);
    ASSERT_TRUE(status && *status) << "the client did not close";
    EXPECT_EQ((*status)->code, 0) << client_tests::read_all(server.dir() / "client.txt");
}

}  // namespace
