// The whole client on a virtual display: with the stand-in client jar it
// opens its window, joins the scripted test server's mixed terrain through
// the network thread, plays a scenario that waits, walks, turns and shows
// the debug overlay, reports each step, draws the world under the sky with
// the overlay's lines over it, and ends with exit code 0 when its window is
// asked to close. Against the HUD test server it shows the server's chat
// in Turkish, a title, a boss bar and, while Tab is held, the player list;
// with a pack whose GUI shader tints, the GUI is drawn tinted; with a pack
// whose held item is a weapon, the weapon is drawn in first person; F5
// shows the player's own model from behind and from the front; the chat
// tells of a chest the server opens and, where the proxy cannot show it,
// of its dialog; a pack with one broken file keeps the GUI and closes on a
// signal.

#include "client/items/texts.hpp"
#include "client/pack_shaders/tests/fixture_pack.hpp"
#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/model_writer.hpp"
#include "client/resources/tests/scaled_pack.hpp"
#include "client/shell/frame.hpp"
#include "client/shell/tests/client_process.hpp"
#include "client/shell/tests/demo_rifle_pack.hpp"
#include "platform/os/process.hpp"
#include "testing/offline_client.hpp"
#include "testing/script_server.hpp"
#include "testing/thread_stats.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace client;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_all(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Sent {
    int id = -1;
    std::vector<std::uint8_t> body;
};

// The play-state packets the server recorded, in order.
std::vector<Sent> game_packets(const fs::path& record) {
    std::vector<Sent> out;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"state\": \"game\"") == std::string::npos) continue;
        const auto id_at = line.find("\"id\": ");
        const auto body_at = line.find("\"body\": \"");
        if (id_at == std::string::npos || body_at == std::string::npos) continue;
        Sent s;
        s.id = std::atoi(line.c_str() + id_at + 6);
        for (std::size_t i = body_at + 9; i + 1 < line.size() && line[i] != '"'; i += 2)
            s.body.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
        out.push_back(std::move(s));
    }
    return out;
}

double f64_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits = bits << 8 | b.at(at + i);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float f32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits = bits << 8 | b.at(at + i);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

struct Pixel {
    int r = 0, g = 0, b = 0;
};

// The client's window in a screenshot of the whole virtual screen: the rows
// between the black margins above and below it.
struct Shot {
    resources::RgbaImage image;
    std::uint32_t top = 0, bottom = 0;
    Pixel at(std::uint32_t x, std::uint32_t y) const {
        const std::size_t i = (std::size_t{y} * image.width + x) * 4;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }
};

std::optional<Shot> load_shot(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto image = resources::decode_png_rgba8(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!image || image->width == 0) return std::nullopt;
    Shot shot{std::move(*image)};
    const std::uint32_t cx = shot.image.width / 2;
    const auto black = [&](std::uint32_t y) {
        const Pixel p = shot.at(cx, y);
        return p.r + p.g + p.b == 0;
    };
    while (shot.top < shot.image.height && black(shot.top)) ++shot.top;
    shot.bottom = shot.image.height;
    while (shot.bottom > shot.top && black(shot.bottom - 1)) --shot.bottom;
    if (shot.bottom - shot.top < 100) return std::nullopt;
    return shot;
}

// The client of one test: started against the server, its console kept in
// the server's folder, asked to close (and waited for) at the end.
struct RunningClient {
    std::optional<platform::os::Process> process;
    fs::path console;
    fs::path server_dir;
    std::string ending;  // how the close went

    RunningClient(const quenk_testing::ScriptServer& server, std::vector<std::string> extra,
                  std::vector<std::pair<std::string, std::string>> env = {}) {
        // Without a settings file of its own, none is read or written.
        if (std::find(extra.begin(), extra.end(), "--ayarlar") == extra.end())
            extra.insert(extra.begin(), "--ayarlar-yok");
        console = server.dir() / "client.txt";
        server_dir = server.dir();
        auto spawned = platform::os::Process::spawn(
            client_tests::client_command(server.dir(), server.port(), extra, env));
        if (spawned) process.emplace(std::move(*spawned));
    }
    // A test that stops early leaves no client running beside the next ones.
    ~RunningClient() {
        if (process && running()) {
            (void)process->kill();
            (void)process->wait();
        }
    }
    RunningClient(const RunningClient&) = delete;
    RunningClient& operator=(const RunningClient&) = delete;
    // What a failed check prints: the client's console, then the server's
    // own output and the events it recorded (why it closed, for one).
    std::string story() const {
        std::string out = read_all(console);
        if (!ending.empty()) out += "\n--- the close ---\n" + ending + "\n";
        out += "\n--- the server ---\n" + read_all(server_dir / "output.txt");
        std::ifstream record(server_dir / "record.jsonl");
        for (std::string line; std::getline(record, line);)
            if (line.find("\"event\"") != std::string::npos &&
                line.find("\"position\"") == std::string::npos)
                out += line + "\n";
        return out;
    }
    bool running() {
        auto ended = process->try_wait();
        return ended && !*ended;
    }
    // Screenshots until `good` holds for one (kept at `keep`), or none did
    // within the time; the last one either way. Only a hang reaches the
    // deadline: a debug build on a machine loaded past its cores opens the
    // window more than 15 s after the join, and has taken more than a minute
    // to load a pack's GUI images at eight times their size.
    template <class Check>
    std::optional<Shot> shot_until(const fs::path& dir, const fs::path& keep, Check good) {
        std::optional<Shot> shot;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (std::chrono::steady_clock::now() < deadline && running()) {
            const fs::path path = dir / "shot.png";
            if (std::system(fmt::format("import -window root '{}'", path.string()).c_str()) != 0)
                return std::nullopt;
            shot = load_shot(path);
            if (shot) {
                fs::copy_file(path, keep, fs::copy_options::overwrite_existing);
                if (good(*shot)) break;
            }
        }
        return shot;
    }
    // A machine loaded well past its cores has taken longer than 20 s to end
    // the client after the signal.
    int close() {
        ::kill(process->pid(), SIGTERM);
        auto status = process->wait_for(60s);
        ending = !status   ? status.error().display()
                 : *status ? (*status)->display()
                           : "still running a minute after SIGTERM";
        return status && *status && (*status)->code ? *(*status)->code : -1;
    }
};

TEST(ClientJoin, WalksTurnsAndShowsTheWorldOnTheTestServerThenClosesWithZero) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py",
        {"--port", "0", "--record", "{dir}/record.jsonl", "--play-seconds", "600", "--lifetime",
         "630", "--keep-alive", "0.5", "--terrain", "mixed", "--radius", "3"});
    ASSERT_NE(server.port(), 0);
    RunningClient client(server,
                         {"--paket-yok", "--senaryo", "bekle:2;ileri:0.5;don:-30;tus:f3;bekle:1"});
    ASSERT_TRUE(client.process);

    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        out = read_all(server.dir() / "client.txt");
        if (out.find("Senaryo bitti.") != std::string::npos) break;
        ASSERT_TRUE(client.running()) << "the client ended early:\n" << out;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_NE(out.find("Senaryo bitti."), std::string::npos) << out;
    // One report line per step, in order, then the end.
    const auto wait_at = out.find("Senaryo: bekle:2 | konum ");
    const auto walk_at = out.find("Senaryo: ileri:0.5 | konum ");
    const auto turn_at = out.find("Senaryo: don:-30 | konum ");
    ASSERT_NE(wait_at, std::string::npos) << out;
    ASSERT_NE(walk_at, std::string::npos) << out;
    ASSERT_NE(turn_at, std::string::npos) << out;
    EXPECT_LT(wait_at, walk_at);
    EXPECT_LT(walk_at, turn_at);
    EXPECT_LT(turn_at, out.find("Senaryo bitti."));
    EXPECT_NE(out.find("bakış -30.0 0.0", turn_at), std::string::npos) << out;
    // The console holds the client's own lines: no library chatter (there is
    // no Wayland session here) and no warning of the store's schedule.
    EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    EXPECT_EQ(out.find("have no order"), std::string::npos) << out;

    // Once the turned look has reached the server, look at the window.
    const auto turned_look = [&] {
        for (const Sent& s : game_packets(server.dir() / "record.jsonl")) {
            if (s.id == 31 && std::fabs(f32_at(s.body, 24) + 30.0f) < 0.01f) return true;
            if (s.id == 32 && std::fabs(f32_at(s.body, 0) + 30.0f) < 0.01f) return true;
        }
        return false;
    };
    const auto look_deadline = std::chrono::steady_clock::now() + 60s;
    while (!turned_look() && std::chrono::steady_clock::now() < look_deadline)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(turned_look()) << "the server never saw the turn";
    // What the screenshot shows: the sky at the top, in the middle (the
    // overlay's lines are at the sides); below the horizon, several distinct
    // colours, grass tinted green and water tinted blue, the hotbar's rows
    // left out; the debug overlay's light lines on the top left.
    struct Seen {
        Pixel sky;
        int colours = 0, green = 0, blue = 0, light = 0;
        bool all() const {
            return std::abs(sky.r - 120) <= 3 && std::abs(sky.g - 167) <= 3 &&
                   std::abs(sky.b - 255) <= 3 && colours >= 5 && green > 2000 && blue > 200 &&
                   light > 300;
        }
    };
    const auto seen = [](const Shot& shot) {
        const std::uint32_t w = shot.image.width, top = shot.top, bottom = shot.bottom;
        Seen n{shot.at(w / 2, top + 6)};
        std::map<int, int> buckets;
        const std::uint32_t ground_from = top + (bottom - top) * 55 / 100;
        for (std::uint32_t y = ground_from; y < bottom - 70; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const Pixel p = shot.at(x, y);
                ++buckets[(p.r / 32) * 64 + (p.g / 32) * 8 + p.b / 32];
                n.green += p.g > p.r + 25 && p.g > p.b + 25;
                n.blue += p.b > p.r + 60 && p.b > p.g + 30;
            }
        for (const auto& [bucket, count] : buckets) n.colours += count >= 300;
        for (std::uint32_t y = top; y < top + 300; ++y)
            for (std::uint32_t x = 0; x < 400; ++x) {
                const Pixel p = shot.at(x, y);
                n.light += p.r >= 200 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12;
            }
        return n;
    };
    // The chunks are meshed beside the frames: the shots go on until the
    // world is drawn. The last one is kept in the build tree for a look.
    const auto shot = client.shot_until(server.dir(), QUENK_SCREENSHOT,
                                        [&](const Shot& s) { return seen(s).all(); });
    ASSERT_TRUE(shot) << "no window";
    const Seen n = seen(*shot);
    EXPECT_NEAR(n.sky.r, 120, 3);
    EXPECT_NEAR(n.sky.g, 167, 3);
    EXPECT_NEAR(n.sky.b, 255, 3);
    EXPECT_GE(n.colours, 5) << QUENK_SCREENSHOT;
    EXPECT_GT(n.green, 2000) << "the grass top is not tinted";
    EXPECT_GT(n.blue, 200) << "no water";
    EXPECT_GT(n.light, 300) << "no overlay text";

    // A close request (the window manager's, here a signal) ends it with 0.
    EXPECT_EQ(client.close(), 0) << client.story();

    // The server saw the player walk forward (z rises at yaw 0) and turn.
    double first_z = NAN, last_z = NAN;
    for (const Sent& s : game_packets(server.dir() / "record.jsonl")) {
        if (s.id == 30 || s.id == 31) {  // position, position and look
            const double z = f64_at(s.body, 16);
            if (std::isnan(first_z)) first_z = z;
            last_z = z;
        }
    }
    ASSERT_FALSE(std::isnan(first_z));
    EXPECT_GT(last_z, first_z + 0.5);
}

bool wait_for_console(RunningClient& client, std::string_view text,
                      std::chrono::seconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && client.running()) {
        if (read_all(client.console).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    return read_all(client.console).find(text) != std::string::npos;
}

// Pixels in the window's rectangle (window pixels from the window's top).
template <class Test>
int count_pixels(const Shot& shot, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                 std::uint32_t y1, Test test) {
    int n = 0;
    for (std::uint32_t y = shot.top + y0; y < std::min(shot.top + y1, shot.bottom); ++y)
        for (std::uint32_t x = x0; x < std::min(x1, shot.image.width); ++x)
            n += test(shot.at(x, y));
    return n;
}

bool white(const Pixel& p) {
    return p.r >= 235 && p.g >= 235 && p.b >= 235;
}

TEST(ClientJoin, ShowsTheServersChatTitleBossBarAndPlayerList) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    constexpr std::string_view turkish = "Çağrı: İğne, şöyle ölçü ve Ilık su";
    // The title stays ten minutes, longer than the test lasts, and the chat
    // is opened at the join, which shows its lines whatever their age: a
    // loaded machine can take longer than their default times to show the
    // window, and the client is right to fade them by then.
    quenk_testing::ScriptServer server(
        "hud_game_server.py", {"--plain", "--port", "0", "--play-seconds", "600", "--lifetime",
                               "630", "--keep-alive", "0.5", "--terrain", "mixed", "--radius", "3",
                               "--chat", std::string(turkish), "--title-stay", "12000"});
    ASSERT_NE(server.port(), 0);
    RunningClient client(server, {"--paket-yok", "--senaryo", "tus:t;bekle:60"});
    ASSERT_TRUE(client.process);
    // The console echoes the chat line once it has arrived.
    ASSERT_TRUE(wait_for_console(client, turkish)) << client.story();

    // The window is 1280 × 720 at GUI scale 3: the boss bar's blue fill at
    // the top (without red, unlike the sky behind it), the title's large
    // white letters in the middle, the chat's lines over their dark backing
    // above the hotbar.
    const auto boss_bar = [](const Shot& s) {
        return count_pixels(s, 367, 20, 913, 60, [](const Pixel& p) {
            return p.r < 40 && p.b > p.r + 60 && p.g > p.r + 40;
        });
    };
    const auto title = [](const Shot& s) { return count_pixels(s, 300, 200, 980, 360, white); };
    const auto chat = [](const Shot& s) {
        return count_pixels(s, 0, 575, 520, 600, [](const Pixel& p) {
            return p.r >= 200 && std::abs(p.r - p.g) < 16 && std::abs(p.g - p.b) < 16;
        });
    };
    const auto plain = client.shot_until(
        server.dir(), QUENK_PICTURE_DIR "/hud-chat-title.png",
        [&](const Shot& s) { return boss_bar(s) > 2000 && title(s) > 3000 && chat(s) > 300; });
    ASSERT_TRUE(plain) << "no window";
    EXPECT_GT(boss_bar(*plain), 2000) << "no boss bar";
    EXPECT_GT(title(*plain), 3000) << "no title";
    // The Turkish line under the welcome, its letters from the jar's fonts.
    EXPECT_GT(chat(*plain), 300) << "no chat";

    // Once the chat is closed, held Tab shows the player list with its
    // header and footer at the top: its backing darkens the sky there and
    // its texts are drawn over it.
    ASSERT_EQ(std::system("xdotool mousemove 640 400 key Escape keydown Tab"), 0);
    const auto dark_sky = [](const Shot& s) {
        return count_pixels(s, 610, 55, 668, 88,
                            [](const Pixel& p) { return p.b < 200 && p.b > p.r + 20; });
    };
    const auto list = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/hud-player-list.png",
                                        [&](const Shot& s) { return dark_sky(s) > 1000; });
    ASSERT_EQ(std::system("xdotool keyup Tab"), 0);
    ASSERT_TRUE(list);
    EXPECT_LT(dark_sky(*plain), 200);
    EXPECT_GT(dark_sky(*list), 1000) << "no player list";
    EXPECT_GT(count_pixels(*list, 610, 55, 668, 88, white), 30) << "no text in the list";
    // The server's player, "Ayşe*", in the one row under the header: its
    // name starts at the row's left edge, left of the centred header and
    // footer, and the row pushes the footer down below it.
    EXPECT_GT(count_pixels(*list, 570, 58, 615, 87, white), 150) << "no player in the list";
    EXPECT_GT(count_pixels(*list, 610, 88, 668, 115, white), 150) << "no row above the footer";

    EXPECT_EQ(client.close(), 0) << client.story();
}

TEST(ClientJoin, DrawsTheGuiWithAPacksTintingShaderAndFallsBackForABrokenOne) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py", {"--port", "0", "--play-seconds", "90", "--lifetime", "120",
                           "--keep-alive", "0.5", "--terrain", "mixed", "--radius", "3"});
    ASSERT_NE(server.port(), 0);
    // The textured GUI shader keeps only red; the colour one does not compile.
    resources::testing::ZipWriter zip;
    for (const auto& [path, text] : client::shaders::testing::core_shader_pack().files) {
        std::string body = text;
        if (path.ends_with("core/position_tex_color.fsh")) {
            const std::string_view from = "fragColor = color * ColorModulator;";
            const auto at = body.find(from);
            ASSERT_NE(at, std::string::npos);
            body.replace(at, from.size(), "fragColor = vec4(color.r, 0.0, 0.0, color.a);");
        }
        if (path.ends_with("core/gui.fsh")) body += "\nthis is not GLSL\n";
        zip.add(path, body);
    }
    const fs::path pack = server.dir() / "tint.zip";
    resources::testing::write_file(pack, zip.finish());
    RunningClient client(server, {"--paket", pack.string(), "--senaryo", "bekle:60"});
    ASSERT_TRUE(client.process);
    ASSERT_TRUE(wait_for_console(client, "Hoş geldin")) << client.story();

    // The hotbar's frame (grey in the jar's sprite) is drawn red.
    const auto red_hotbar = [](const Shot& s) {
        return count_pixels(s, 367, 655, 913, 720,
                            [](const Pixel& p) { return p.r > 50 && p.g < 8 && p.b < 8; });
    };
    const auto shot = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/gui-pack-tint.png",
                                        [&](const Shot& s) { return red_hotbar(s) > 3000; });
    ASSERT_TRUE(shot);
    EXPECT_GT(red_hotbar(*shot), 3000) << "the hotbar is not tinted";
    EXPECT_TRUE(client.running());
    const std::string out = read_all(client.console);
    // One warning for each pipeline of the broken shader, none for the others.
    const auto warnings = [&](std::string_view pipeline) {
        int n = 0;
        const std::string needle = fmt::format("paketin {} shader", pipeline);
        for (auto at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 1))
            ++n;
        return n;
    };
    for (const char* broken :
         {"pipeline/gui", "pipeline/gui_invert", "pipeline/gui_text_highlight"})
        EXPECT_EQ(warnings(broken), 1) << broken << "\n" << out;
    for (const char* served : {"pipeline/gui_textured", "pipeline/crosshair", "pipeline/gui_text"})
        EXPECT_EQ(warnings(served), 0) << served << "\n" << out;
    EXPECT_EQ(client.close(), 0) << client.story();
}

// A server pack whose diamond sword is a weapon with a view-model block:
// once the player selects the sword, the weapon is drawn in first person
// at the place its block gives it, over the world.
TEST(ClientJoin, DrawsTheHeldWeaponInFirstPerson) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server("game_server.py",
                                       {"--port", "0", "--play-seconds", "90", "--lifetime", "120",
                                        "--keep-alive", "0.5", "--radius", "2", "--inventory"});
    ASSERT_NE(server.port(), 0);

    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":80,"description":"silah"}})");
    shell::testing::add_demo_rifle(zip);
    const fs::path pack = server.dir() / "silah.zip";
    resources::testing::write_file(pack, zip.finish());

    RunningClient client(server, {"--paket", pack.string(), "--senaryo", "bekle:2;tus:1;bekle:2"});
    ASSERT_TRUE(client.process);
    ASSERT_TRUE(wait_for_console(client, "Senaryo bitti.")) << client.story();

    // The body panel's centre, raised and at rest: A · (−0.2, 0.05, 0) + B
    // in camera space, through the hand projection of 70°.
    const auto body = [](const Shot& s) {
        const double w = s.image.width, h = s.bottom - s.top;
        const double f = 1 / std::tan(35 * 3.14159265358979 / 180);
        const double cx = 0.32 - 0.05, cy = -0.22 + 0.0125;
        const auto px = static_cast<std::uint32_t>((f * h / w * cx + 1) / 2 * w);
        const auto py = static_cast<std::uint32_t>((1 - f * cy) / 2 * h);
        return count_pixels(s, px - 6, py - 3, px + 7, py + 4,
                            [](const Pixel& p) { return p.r > p.g + 50 && p.g > p.b + 20; });
    };
    const auto shot = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/weapon-first-person.png",
                                        [&](const Shot& s) { return body(s) > 70; });
    ASSERT_TRUE(shot);
    EXPECT_GT(body(*shot), 70) << "no weapon body\n" << client.story();
    EXPECT_EQ(client.close(), 0) << client.story();
}

// The empty hand shows the bare arm in first person until F1 hides the HUD,
// which takes the hand with it.
TEST(ClientJoin, HidingTheHudHidesTheBareArm) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server("game_server.py",
                                       {"--port", "0", "--play-seconds", "90", "--lifetime", "120",
                                        "--keep-alive", "0.5", "--radius", "2"});
    ASSERT_NE(server.port(), 0);
    RunningClient client(server, {"--paket-yok", "--senaryo", "bekle:60"});
    ASSERT_TRUE(client.process);

    // 1280 x 720: the arm's skin at the lower right, from x 900 and y 560 down.
    const auto arm = [](const Shot& s) {
        return count_pixels(s, 880, 520, 1130, 720, [](const Pixel& p) {
            return p.r > 150 && p.r - p.b > 35 && p.g > p.b;
        });
    };
    ASSERT_TRUE(wait_for_console(client, "Hoş geldin")) << client.story();
    const auto shown = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/hand-arm.png",
                                         [&](const Shot& s) { return arm(s) > 5000; });
    ASSERT_TRUE(shown);
    EXPECT_GT(arm(*shown), 5000) << "no bare arm\n" << client.story();
    // F1 once the arm is seen: a loaded machine can take longer to show the
    // window than a scenario's wait before the key.
    ASSERT_EQ(std::system("xdotool mousemove 640 400 key F1"), 0);
    const auto hidden = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/hand-hidden.png",
                                          [&](const Shot& s) { return arm(s) == 0; });
    ASSERT_TRUE(hidden);
    EXPECT_EQ(arm(*hidden), 0) << "the arm stays with the HUD hidden";
    EXPECT_EQ(client.close(), 0) << client.story();
}

TEST(ClientJoin, ThirdPersonShowsThePlayerBehindAndInFront) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server("game_server.py",
                                       {"--port", "0", "--play-seconds", "90", "--lifetime", "120",
                                        "--keep-alive", "0.5", "--radius", "2", "--inventory"});
    ASSERT_NE(server.port(), 0);
    // The sword in hotbar slot 1 taken, then F5 once (behind) and again (in
    // front), each pressed once the view before it is seen: a loaded machine
    // can take longer to show a view than a scenario's wait.
    RunningClient client(server, {"--paket-yok", "--senaryo", "bekle:4;tus:1;bekle:60"});
    ASSERT_TRUE(client.process);

    // 1280 x 720: the stone floor below the horizon, and in the middle, where
    // the player stands in third person, whatever is neither sky nor stone.
    const auto grey = [](const Pixel& p) {
        return std::abs(p.r - p.g) < 14 && std::abs(p.g - p.b) < 14;
    };
    const auto floor = [&](const Shot& s) { return count_pixels(s, 0, 420, 1280, 600, grey); };
    const auto model = [&](const Shot& s) {
        return count_pixels(s, 540, 300, 740, 600,
                            [&](const Pixel& p) { return p.b <= p.r + 60 && !grey(p); });
    };
    ASSERT_TRUE(wait_for_console(client, "Senaryo: tus:1")) << client.story();
    const auto first = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/third-person-none.png",
                                         [&](const Shot& s) { return floor(s) > 150000; });
    ASSERT_TRUE(first);
    ASSERT_GT(floor(*first), 150000) << "no floor\n" << client.story();
    EXPECT_LT(model(*first), 1000) << "a model in first person";

    ASSERT_EQ(std::system("xdotool mousemove 640 400 key F5"), 0);
    const auto behind =
        client.shot_until(server.dir(), QUENK_PICTURE_DIR "/third-person-behind.png",
                          [&](const Shot& s) { return model(s) > 5000; });
    ASSERT_TRUE(behind);
    EXPECT_GT(model(*behind), 5000) << "no player seen from behind";

    ASSERT_EQ(std::system("xdotool mousemove 640 400 key F5"), 0);
    const auto front = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/third-person-front.png",
                                         [&](const Shot& s) { return model(s) > 5000; });
    ASSERT_TRUE(front);
    EXPECT_GT(model(*front), 5000) << "no player seen from the front";
    EXPECT_EQ(client.close(), 0) << client.story();
}

}  // namespace

// True when a play-state packet the server recorded holds `text`.
bool recorded_text(const fs::path& record, std::string_view text) {
    for (const Sent& s : game_packets(record)) {
        const std::string body(s.body.begin(), s.body.end());
        if (body.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(ClientMenus, EscapeOpensThePauseMenuAndATypedChatLineReachesTheServer) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py",
        {"--port", "0", "--record", "{dir}/record.jsonl", "--play-seconds", "90", "--lifetime",
         "120", "--keep-alive", "0.5", "--terrain", "mixed", "--radius", "3"});
    ASSERT_NE(server.port(), 0);
    RunningClient client(server, {"--paket-yok", "--senaryo", "bekle:3;tus:esc;bekle:60"});
    ASSERT_TRUE(client.process);

    // 1280 x 720 at GUI scale 3: the pause title's white letters at the
    // top centre and the pause list's three buttons under it.
    const auto title = [](const Shot& s) { return count_pixels(s, 440, 115, 840, 150, white); };
    const auto buttons = [](const Shot& s) {
        return count_pixels(s, 340, 140, 940, 270, [](const Pixel& p) {
            return std::abs(p.r - p.g) < 10 && std::abs(p.g - p.b) < 10 && p.r > 60 && p.r < 200;
        });
    };
    // A loaded machine can take longer than a shot's wait to start the
    // client and join: the shots begin once the key is pressed.
    ASSERT_TRUE(wait_for_console(client, "Senaryo: tus:esc")) << client.story();
    const auto pause = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/menus-pause.png",
                                         [&](const Shot& s) { return title(s) > 200; });
    ASSERT_TRUE(pause) << "no window";
    EXPECT_GT(title(*pause), 200) << "no pause title";
    EXPECT_GT(buttons(*pause), 3000) << "no pause buttons";

    // The menu stays until it is closed, once seen: a loaded machine can
    // take longer to show it than a scenario's wait. Then the chat key and
    // the typed text, apart, as a person types them.
    ASSERT_EQ(std::system("xdotool mousemove 640 400 key Escape"), 0);
    ASSERT_EQ(std::system("xdotool key t"), 0);
    ASSERT_EQ(std::system("xdotool type 'merhaba dunya'"), 0);
    ASSERT_EQ(std::system("xdotool key Return"), 0);
    const fs::path record = server.dir() / "record.jsonl";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!recorded_text(record, "merhaba dunya") && std::chrono::steady_clock::now() < deadline &&
           client.running())
        std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(recorded_text(record, "merhaba dunya")) << client.story();
    EXPECT_EQ(client.close(), 0) << client.story();
}

TEST(ClientMenus, ASliderMovedOnTheSettingsPageIsSavedToTheOptionsFile) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py", {"--port", "0", "--play-seconds", "90", "--lifetime", "120",
                           "--keep-alive", "0.5", "--terrain", "mixed", "--radius", "3"});
    ASSERT_NE(server.port(), 0);
    const fs::path options = server.dir() / "options.json";
    RunningClient client(server, {"--paket-yok", "--ayarlar", options.string(), "--senaryo",
                                  "bekle:3;tus:esc;bekle:60"});
    ASSERT_TRUE(client.process);

    // 1280 x 720 at GUI scale 3, under a 40-pixel margin on the screen:
    // the pause list's "Ayarlar..." button, then the field of view slider's
    // left end on the settings page.
    const auto title = [](const Shot& s) { return count_pixels(s, 440, 115, 840, 150, white); };
    ASSERT_TRUE(wait_for_console(client, "Senaryo: tus:esc")) << client.story();
    ASSERT_TRUE(client.shot_until(server.dir(), server.dir() / "pause.png",
                                  [&](const Shot& s) { return title(s) > 200; }));
    ASSERT_EQ(std::system("xdotool mousemove 638 280 click 1"), 0);
    // The slider's dark track with its white label.
    const auto slider = [](const Shot& s) {
        return std::pair{count_pixels(s, 180, 90, 620, 144,
                                      [](const Pixel& p) { return p.r + p.g + p.b < 150; }),
                         count_pixels(s, 180, 90, 620, 144, white)};
    };
    const auto shown = [&](const Shot& s) {
        const auto [dark, light] = slider(s);
        return dark > 8000 && light > 300;
    };
    const auto page =
        client.shot_until(server.dir(), QUENK_PICTURE_DIR "/menus-settings.png", shown);
    ASSERT_TRUE(page);
    EXPECT_TRUE(shown(*page)) << "no settings page";
    ASSERT_EQ(std::system("xdotool mousemove 180 157 click 1"), 0);

    // The change is written once it has settled.
    const auto fov = [&]() -> std::optional<double> {
        const std::string text = read_all(options);
        const auto at = text.find("\"fov\": ");
        if (at == std::string::npos) return std::nullopt;
        return std::atof(text.c_str() + at + 7);
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!(fov() && *fov() < 40) && std::chrono::steady_clock::now() < deadline &&
           client.running())
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fov()) << read_all(options) << client.story();
    EXPECT_LT(*fov(), 40) << read_all(options);
    EXPECT_EQ(client.close(), 0) << client.story();
}

// True when the server's record holds an event of that name.
bool recorded_event(const fs::path& record, std::string_view event) {
    const std::string wanted = fmt::format("\"event\": \"{}\"", event);
    return read_all(record).find(wanted) != std::string::npos;
}

// The heights of the positions the client reported, before the event of
// that name ("died") or after it ("respawned").
std::vector<double> recorded_heights(const fs::path& record, std::string_view event) {
    std::vector<double> before, after;
    bool seen = false;
    const std::string marker = fmt::format("\"event\": \"{}\"", event);
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        if (line.find(marker) != std::string::npos) seen = true;
        if (line.find("\"event\": \"position\"") == std::string::npos) continue;
        const auto at = line.find("\"y\": ");
        if (at == std::string::npos) continue;
        (seen ? after : before).push_back(std::atof(line.c_str() + at + 5));
    }
    return event == "died" ? before : after;
}

TEST(ClientMenus, HealthZeroShowsTheDeathScreenAndItsRespawnButtonBringsTheGameBack) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py",
        {"--port", "0", "--record", "{dir}/record.jsonl", "--play-seconds", "90", "--lifetime",
         "120", "--keep-alive", "0.5", "--terrain", "mixed", "--radius", "3", "--die-after", "3"});
    ASSERT_NE(server.port(), 0);
    // The screen's texts come from the packs' language files.
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"dil"}})");
    zip.add("assets/minecraft/lang/tr_tr.json",
            R"({"deathScreen.title":"Öldün!","deathScreen.score.value":"Skor: %s",)"
            R"("deathScreen.respawn":"Yeniden Doğ","deathScreen.titleScreen":"Ana Menü"})");
    const fs::path pack = server.dir() / "dil.zip";
    resources::testing::write_file(pack, zip.finish());
    RunningClient client(server, {"--paket", pack.string(), "--senaryo", "bekle:80"});
    ASSERT_TRUE(client.process);

    // 1280 x 720 at GUI scale 3 (427 x 240): the title drawn twice as large
    // at GUI y 60 to 78, the world under a red veil, and the respawn button
    // at (113, 132), 200 x 20.
    const auto title = [](const Shot& s) { return count_pixels(s, 340, 170, 940, 240, white); };
    const auto sky = [](const Shot& s) {
        const Pixel p = s.at(s.image.width / 2, s.top + 6);
        return std::abs(p.r - 120) < 4 && std::abs(p.g - 167) < 4 && std::abs(p.b - 255) < 4;
    };
    // The hearts' row (GUI x 122 to 202, y 201 to 210): full hearts are red,
    // the lost ones blink light for a second, empty containers are dark.
    const auto lit_hearts = [](const Shot& s) {
        return count_pixels(s, 366, 603, 606, 630,
                            [](const Pixel& p) { return p.r > 150 && p.g < 110; });
    };
    const auto red_hearts = [](const Shot& s) {
        return count_pixels(s, 366, 603, 606, 630,
                            [](const Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; });
    };
    ASSERT_TRUE(wait_for_console(client, "Hoş geldin")) << client.story();
    const auto death = client.shot_until(
        server.dir(), QUENK_PICTURE_DIR "/menus-death.png",
        [&](const Shot& s) { return title(s) > 300 && !sky(s) && lit_hearts(s) < 30; });
    ASSERT_TRUE(death) << "no window";
    ASSERT_GT(title(*death), 300) << "no death screen\n" << client.story();
    EXPECT_FALSE(sky(*death)) << "the world is not veiled";
    EXPECT_LT(lit_hearts(*death), 30) << "the hearts do not show health 0";
    ASSERT_TRUE(recorded_event(server.dir() / "record.jsonl", "died"));
    const std::vector<double> before = recorded_heights(server.dir() / "record.jsonl", "died");
    ASSERT_FALSE(before.empty());

    // The buttons wake a second after the screen opens: click until the
    // server has answered the respawn request.
    const fs::path record = server.dir() / "record.jsonl";
    const std::string click = fmt::format("xdotool mousemove 640 {} click 1", death->top + 426);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!recorded_event(record, "respawned") && std::chrono::steady_clock::now() < deadline &&
           client.running()) {
        ASSERT_EQ(std::system(click.c_str()), 0);
        for (int i = 0; i < 5 && !recorded_event(record, "respawned"); ++i)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(recorded_event(record, "respawned")) << client.story();

    // The server sends the columns again: the world is drawn around the
    // player, who stands on the ground where it stood before.
    const auto ground = [](const Shot& s) {
        return count_pixels(s, 0, (s.bottom - s.top) * 55 / 100, s.image.width,
                            s.bottom - s.top - 130,
                            [](const Pixel& p) { return p.g > p.r + 25 && p.g > p.b + 25; });
    };
    const auto back = client.shot_until(
        server.dir(), QUENK_PICTURE_DIR "/menus-respawned.png", [&](const Shot& s) {
            return sky(s) && title(s) < 50 && ground(s) > 2000 && red_hearts(s) > 1000;
        });
    ASSERT_TRUE(back);
    EXPECT_TRUE(sky(*back)) << "the death screen stayed";
    EXPECT_LT(title(*back), 50);
    EXPECT_GT(ground(*back), 2000) << "no terrain after the respawn";
    EXPECT_GT(red_hearts(*back), 1000) << "the hearts do not show the new health";
    const auto reports_deadline = std::chrono::steady_clock::now() + 60s;
    while (recorded_heights(record, "respawned").size() < 2 &&
           std::chrono::steady_clock::now() < reports_deadline)
        std::this_thread::sleep_for(100ms);
    const std::vector<double> after = recorded_heights(record, "respawned");
    ASSERT_GE(after.size(), 2u) << client.story();
    EXPECT_GE(*std::min_element(after.begin(), after.end()), before.back() - 0.01)
        << "the player fell after the respawn";
    EXPECT_NEAR(after.back(), before.back(), 0.01);
    EXPECT_EQ(client.close(), 0) << client.story();
}

// A pack in which the item looks like a red gem, whatever models the jar
// has for it.
fs::path red_gem_pack(const fs::path& dir, std::string_view item) {
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"gem"}})");
    zip.add(fmt::format("assets/minecraft/items/{}.json", item),
            R"({"model":{"type":"model","model":"item/gem"}})");
    zip.add("assets/minecraft/models/item/generated.json",
            R"({"parent":"builtin/generated","gui_light":"front"})");
    zip.add("assets/minecraft/models/item/gem.json",
            R"({"parent":"item/generated","textures":{"layer0":"item/gem"}})");
    std::string red;
    for (int i = 0; i < 16 * 16; ++i) red += std::string("\xDC\x1E\x32\xFF", 4);
    zip.add("assets/minecraft/textures/item/gem.png", resources::testing::write_png(16, 16, red),
            true);
    const fs::path pack = dir / "gem.zip";
    resources::testing::write_file(pack, zip.finish());
    return pack;
}

// On the default test server, which encrypts the connection, the proxy
// cannot read the stream: the welcome line still reaches the game GUI's
// chat, and the hotbar shows the items the server gives with their counts.
TEST(ClientJoin, OnTheEncryptedServerTheHotbarShowsItsItemsAndTheChatItsLine) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py",
        {"--port", "0", "--play-seconds", "600", "--lifetime", "630", "--keep-alive", "0.5",
         "--terrain", "mixed", "--radius", "3", "--inventory"});
    ASSERT_NE(server.port(), 0);
    RunningClient client(
        server, {"--paket", red_gem_pack(server.dir(), "glass").string(), "--senaryo", "bekle:60"});
    ASSERT_TRUE(client.process);
    ASSERT_TRUE(wait_for_console(client, "Hoş geldin")) << client.story();

    // 1280 x 720 at GUI scale 3 (427 x 240): the hotbar's second slot (GUI
    // x 145, y 221) holds 16 glass, its red icon with the count's white
    // digits at its lower right, GUI x 151 to 162 and y 230 to 238; the
    // welcome line over its dark backing above the hotbar.
    const auto icon = [](const Shot& s) {
        return count_pixels(s, 435, 663, 483, 711,
                            [](const Pixel& p) { return p.r > 150 && p.g < 70 && p.b < 90; });
    };
    const auto digits = [](const Shot& s) { return count_pixels(s, 450, 688, 490, 716, white); };
    const auto chat = [](const Shot& s) {
        return count_pixels(s, 0, 575, 520, 600, [](const Pixel& p) {
            return p.r >= 200 && std::abs(p.r - p.g) < 16 && std::abs(p.g - p.b) < 16;
        });
    };
    const auto shot =
        client.shot_until(server.dir(), QUENK_PICTURE_DIR "/hud-hotbar.png",
                          [&](const Shot& s) { return icon(s) > 600 && digits(s) > 30; });
    ASSERT_TRUE(shot) << "no window";
    EXPECT_GT(icon(*shot), 600) << "no item icon in the hotbar";
    EXPECT_GT(digits(*shot), 30) << "no count";
    // The line fades ten seconds after it came, which a loaded machine can
    // outlast before its window shows: the keys reach the game once its GUI
    // is drawn, and the open chat shows its lines whatever their age.
    ASSERT_EQ(std::system("xdotool mousemove 640 400 key t"), 0);
    const auto open = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/hud-hotbar-chat.png",
                                        [&](const Shot& s) { return chat(s) > 300; });
    ASSERT_TRUE(open) << "no window";
    EXPECT_GT(chat(*open), 300) << "no chat line\n" << client.story();
    EXPECT_EQ(client.close(), 0) << client.story();
}

// The server opens a chest, then shows a dialog; the client shows no
// server menu. On the default server, which encrypts the connection, the
// proxy only copies the stream: the chat tells of both, the welcome line
// above them. On a plain one the proxy reads the stream and shows the
// dialog itself over the dimmed world: the chat tells of the chest only.
namespace {

struct ServerScreens {
    std::string name;
    bool plain = false;
    int chat_rows = 0;  // the open chat's, each notice wrapped on two
};

void PrintTo(const ServerScreens& c, std::ostream* os) {
    *os << c.name;
}

struct ClientServerScreens : ::testing::TestWithParam<ServerScreens> {};

}  // namespace

TEST_P(ClientServerScreens, TheChatTellsOnceOfWhatTheClientDoesNotShow) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    const ServerScreens& c = GetParam();
    std::vector<std::string> server_args{"--port",      "0",       "--play-seconds", "90",
                                         "--lifetime",  "120",     "--keep-alive",   "0.5",
                                         "--container", "--dialog"};
    if (c.plain) server_args.insert(server_args.end(), {"--misbehave", "no-encryption"});
    quenk_testing::ScriptServer server("game_server.py", server_args);
    ASSERT_NE(server.port(), 0);
    RunningClient client(server, {"--paket-yok", "--senaryo", "bekle:60"});
    ASSERT_TRUE(client.process);
    ASSERT_TRUE(wait_for_console(client, "Sunucu bir menü açtı: Sandık")) << client.story();

    // 1280 x 720 at GUI scale 3: the dialog's title and message in white at
    // the top; the chat's rows, 27 pixels high, upwards from the one over
    // y 575 to 602.
    const auto dialog = [](const Shot& s) {
        return count_pixels(s, 500, 30, 780, 70, white) > 300 &&
               count_pixels(s, 500, 195, 780, 230, white) > 600;
    };
    const auto chat_rows = [](const Shot& s) {
        int rows = 0;
        while (rows < 10 &&
               count_pixels(s, 0, 575 - 27 * rows, 880, 602 - 27 * rows, [](const Pixel& p) {
                   return p.r >= 200 && std::abs(p.r - p.g) < 16 && std::abs(p.g - p.b) < 16;
               }) > 300)
            ++rows;
        return rows;
    };
    const auto hearts = [](const Shot& s) {
        return count_pixels(s, 367, 600, 610, 632,
                            [](const Pixel& p) { return p.r > 150 && p.g < 60 && p.b < 60; }) > 500;
    };
    std::optional<Shot> shown;
    if (c.plain) {
        // Its background arrives from the image loader a frame or so after
        // its text: the shot waits for the veil too (the sky, 255 blue
        // unveiled, below 230 behind it).
        shown = client.shot_until(
            server.dir(), QUENK_PICTURE_DIR "/server-dialog.png",
            [&](const Shot& s) { return dialog(s) && s.at(s.image.width / 2, s.top + 6).b < 230; });
        ASSERT_TRUE(shown) << "no window";
        ASSERT_TRUE(dialog(*shown)) << "no dialog\n" << client.story();
        ASSERT_EQ(std::system("xdotool mousemove 640 400 key Escape"), 0);
    }
    // The keys reach the game once its GUI is drawn; the open chat shows
    // its lines without fading them.
    const auto game = client.shot_until(server.dir(), server.dir() / "game.png",
                                        [&](const Shot& s) { return hearts(s) && !dialog(s); });
    ASSERT_TRUE(game && hearts(*game) && !dialog(*game)) << client.story();
    if (shown) {
        // The dialog's background veils the world: the sky above its title,
        // seen with no screen open, is darker behind the dialog by the
        // jar's background, black at a quarter's opacity.
        const Pixel sky = game->at(game->image.width / 2, game->top + 6);
        const Pixel behind = shown->at(shown->image.width / 2, shown->top + 6);
        EXPECT_NEAR(sky.r, 120, 3);
        EXPECT_NEAR(sky.g, 167, 3);
        EXPECT_NEAR(sky.b, 255, 3);
        EXPECT_NEAR(behind.r, sky.r * 3 / 4, 3) << "the world is not dimmed behind the dialog";
        EXPECT_NEAR(behind.g, sky.g * 3 / 4, 3);
        EXPECT_NEAR(behind.b, sky.b * 3 / 4, 3);
    }
    ASSERT_EQ(std::system("xdotool mousemove 640 400 key t"), 0);
    const auto shot = client.shot_until(
        server.dir(), fmt::format("{}/server-notices-{}.png", QUENK_PICTURE_DIR, c.name),
        [&](const Shot& s) { return chat_rows(s) == c.chat_rows; });
    ASSERT_TRUE(shot) << "no window";
    EXPECT_EQ(chat_rows(*shot), c.chat_rows) << client.story();
    EXPECT_EQ(client.close(), 0) << client.story();
}

INSTANTIATE_TEST_SUITE_P(Connections, ClientServerScreens,
                         ::testing::Values(ServerScreens{"encrypted", false, 5},
                                           ServerScreens{"plain", true, 3}),
                         [](const auto& test) { return test.param.name; });

TEST(ClientMenus, TheInventoryWindowDrawsTheSlotsItemIcons) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py",
        {"--port", "0", "--play-seconds", "90", "--lifetime", "120", "--keep-alive", "0.5",
         "--terrain", "mixed", "--radius", "3", "--inventory"});
    ASSERT_NE(server.port(), 0);
    // Stone (in the first slot of the main inventory) looks like a red gem.
    const fs::path pack = red_gem_pack(server.dir(), "stone");
    RunningClient client(server, {"--paket", pack.string(), "--senaryo", "bekle:3;tus:i;bekle:60"});
    ASSERT_TRUE(client.process);

    // 1280 x 720 at GUI scale 3: the window's left edge at GUI x 125 and its
    // top at 37, so slot 9's cell covers GUI (133..149, 121..137).
    const auto gem = [](const Shot& s) {
        return count_pixels(s, 399, 363, 450, 414,
                            [](const Pixel& p) { return p.r > 150 && p.g < 70 && p.b < 90; });
    };
    ASSERT_TRUE(wait_for_console(client, "Senaryo: tus:i")) << client.story();
    const auto shot = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/menus-inventory.png",
                                        [&](const Shot& s) { return gem(s) > 600; });
    ASSERT_TRUE(shot);
    EXPECT_GT(gem(*shot), 600) << "no item icon in the slot\n" << client.story();
    EXPECT_EQ(client.close(), 0) << client.story();
}

// A pack's inventory background at 8 times the jar's size (2048 x 2048, one
// colour) is kept in the GUI atlas at the smallest copy of whole texels that
// holds what the window's GUI scale draws of it (1024 x 1024, four times the
// jar's, for the 768 x 768 scale 3 shows): the inventory window shows that
// colour where its background is, drawn smaller, not the missing texture,
// and as it loses nothing on screen the console says nothing of it.
TEST(ClientMenus, ALargePacksInventoryBackgroundIsDrawnSmaller) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server("game_server.py",
                                       {"--port", "0", "--play-seconds", "90", "--lifetime", "120",
                                        "--keep-alive", "0.5", "--radius", "2", "--inventory"});
    ASSERT_NE(server.port(), 0);
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"envanter"}})");
    zip.add("assets/minecraft/textures/gui/container/inventory.png",
            resources::testing::solid_png(2048, 2048, 40, 160, 220), true);
    const fs::path pack = server.dir() / "envanter.zip";
    resources::testing::write_file(pack, zip.finish());
    RunningClient client(server, {"--paket", pack.string(), "--senaryo", "bekle:3;tus:i;bekle:60"});
    ASSERT_TRUE(client.process);

    // 1280 x 720 at GUI scale 3: the window's left edge at GUI x 125 and its
    // top at 37; GUI (225..295, 97..117) lies between the crafting grid and
    // the main inventory's rows, the background alone.
    const auto background = [](const Shot& s) {
        return count_pixels(s, 675, 291, 885, 351, [](const Pixel& p) {
            return std::abs(p.r - 40) < 25 && std::abs(p.g - 160) < 25 && std::abs(p.b - 220) < 25;
        });
    };
    ASSERT_TRUE(wait_for_console(client, "Senaryo: tus:i")) << client.story();
    const auto shot = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/menus-inventory-8x.png",
                                        [&](const Shot& s) { return background(s) > 11000; });
    ASSERT_TRUE(shot);
    EXPECT_GT(background(*shot), 11000) << "not the pack's background\n" << client.story();
    EXPECT_EQ(client.close(), 0) << client.story();
    const std::string console = read_all(client.console);
    EXPECT_EQ(console.find("Arayüz dokuları atlasa kendi boyutlarında sığmıyor"), std::string::npos)
        << console;
}

// A server pack whose sword model is made of cubes, on the default server
// with the sword in the hotbar. Past the element budget the jar's own sword
// is drawn and one warning names the file; cubes stacked over each other
// within the element budget pass the stack's area budget, so the slot shows
// the missing model and one warning names the item definition; small cubes
// apart, within both budgets, draw the pack's model (its stone front face).
// What such models cost a frame is measured by bench/items_models.cpp.
enum class SwordShows { Pack, Jar, Missing };

struct HeavySword {
    std::string name;
    std::string model;  // the pack's models/item/diamond_sword.json
    SwordShows shows = SwordShows::Pack;
};

void PrintTo(const HeavySword& s, std::ostream* os) {
    *os << s.name;
}

struct ClientHeavyItemModels : ::testing::TestWithParam<HeavySword> {};

TEST_P(ClientHeavyItemModels, StayWithinTheirBudget) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    const HeavySword& p = GetParam();
    quenk_testing::ScriptServer server("game_server.py",
                                       {"--port", "0", "--play-seconds", "90", "--lifetime", "120",
                                        "--keep-alive", "0.5", "--inventory"});
    ASSERT_NE(server.port(), 0);
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"kılıç"}})");
    zip.add("assets/minecraft/models/item/diamond_sword.json", p.model, true);
    const fs::path pack = server.dir() / "kilic.zip";
    resources::testing::write_file(pack, zip.finish());
    const fs::path fps = server.dir() / "fps.csv";
    RunningClient client(
        server, {"--paket", pack.string(), "--fps-kayit", fps.string(), "--senaryo", "bekle:60"});
    ASSERT_TRUE(client.process);
    ASSERT_TRUE(wait_for_console(client, "Hoş geldin")) << client.story();

    // 1280 × 720 at GUI scale 3: the hotbar's first slot, GUI x 125 to 141
    // and y 221 to 237, holds the sword: the jar's is blue-green, the pack's
    // the grey of stone, the missing model's squares magenta and black.
    const auto drawn = [&](const Shot& s) {
        const auto slot = [&](auto test) { return count_pixels(s, 375, 663, 423, 711, test); };
        switch (p.shows) {
            case SwordShows::Jar:
                return slot([](const Pixel& px) { return px.g > px.r + 20 && px.b > px.r + 15; }) >
                       300;
            case SwordShows::Pack:
                return slot([](const Pixel& px) {
                           return std::abs(px.r - px.g) < 6 && std::abs(px.g - px.b) < 6 &&
                                  px.r >= 40 && px.r <= 110;
                       }) > 1500;
            case SwordShows::Missing:
                return slot([](const Pixel& px) {
                           return px.r > 80 && px.b > 80 && px.g < 30 && std::abs(px.r - px.b) < 20;
                       }) > 800 &&
                       slot([](const Pixel& px) { return px.r + px.g + px.b < 20; }) > 800;
        }
        return false;
    };
    const auto shot = client.shot_until(
        server.dir(), fmt::format("{}/heavy-sword-{}.png", QUENK_PICTURE_DIR, p.name), drawn);
    ASSERT_TRUE(shot) << "no window\n" << client.story();
    EXPECT_TRUE(drawn(*shot)) << "not the sword expected\n" << client.story();
    // The log writes a line a second: three cover the first frames, which
    // draw the hotbar's icons and the held sword, so that every road has met
    // the sword's model before the warnings are counted.
    const auto log_lines = [&] {
        std::ifstream log(fps);
        std::vector<std::string> out;
        for (std::string line; std::getline(log, line);) out.push_back(line);
        return out;
    };
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (log_lines().size() < 3 && std::chrono::steady_clock::now() < deadline &&
           client.running())
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(client.close(), 0) << client.story();

    const std::string out = read_all(client.console);
    const auto times = [&](std::string_view text) {
        std::size_t n = 0;
        for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(times("models/item/diamond_sword.json"), p.shows == SwordShows::Jar ? 1u : 0u) << out;
    if (p.shows == SwordShows::Jar) {
        EXPECT_NE(out.find("modelin öğe sayısı 256 sınırını aşıyor; oyunun kendi modeliyle "
                           "çizilecek."),
                  std::string::npos)
            << out;
    }
    EXPECT_EQ(
        times(client::items::texts::stack_over_budget("assets/minecraft/items/diamond_sword.json")),
        p.shows == SwordShows::Missing ? 1u : 0u)
        << out;
    EXPECT_GE(log_lines().size(), 3u) << client.story();
}

std::array<float, 3> eight_by_eight(std::size_t i) {
    return {static_cast<float>(i % 8 * 2), static_cast<float>(i / 8 % 8 * 2),
            static_cast<float>(i / 64 * 4)};
}

INSTANTIATE_TEST_SUITE_P(
    Swords, ClientHeavyItemModels,
    ::testing::Values(HeavySword{"past_the_element_budget", resources::testing::Cubes(60000).json(),
                                 SwordShows::Jar},
                      // 256 full cubes over each other: 1,536 quads covering 16 times the
                      // area budget.
                      HeavySword{"past_the_budget", resources::testing::Cubes(256).json(),
                                 SwordShows::Missing},
                      // 256 cubes of two pixels, eight by eight in four layers apart:
                      // 1,536 quads covering a quarter of the area budget.
                      HeavySword{"at_the_budget",
                                 resources::testing::Cubes(256).side(2).at(eight_by_eight).json()}),
    [](const auto& test) { return test.param.name; });

// A close asked for while the client is still starting (as soon as its
// network side has greeted the server, while the main thread still bakes
// the models and before the window exists) ends it in order with 0, as a
// close of the window does.
TEST(ClientStart, ACloseRequestedBeforeTheWindowExistsEndsWithZero) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py", {"--port", "0", "--record", "{dir}/record.jsonl", "--play-seconds", "90",
                           "--lifetime", "120"});
    ASSERT_NE(server.port(), 0);
    RunningClient client(server, {"--paket-yok", "--senaryo", "bekle:60"});
    ASSERT_TRUE(client.process);
    const fs::path record = server.dir() / "record.jsonl";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!recorded_event(record, "intention") && std::chrono::steady_clock::now() < deadline &&
           client.running())
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(recorded_event(record, "intention")) << client.story();
    EXPECT_EQ(client.close(), 0) << client.story();
    // A loaded machine can finish the bake and open the window between the
    // server's record and the signal: the close was then an ordinary one.
    if (read_all(client.console).find("Senaryo:") != std::string::npos)
        GTEST_SKIP() << "the window was there before the close signal";
}

namespace {

// Packs that each carry one fault, given with --paket to the client against
// the default test server: the fault's warning is printed, the game GUI
// stays (the hearts, or the death screen's title), and a close signal ends
// the client with 0 within three seconds.
struct BrokenPack {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string warning;
    bool on_death_screen = false;
    std::vector<resources::testing::ZipEntry> claims{};  // entries that claim sizes
    std::vector<std::pair<std::string, std::string>> env{};
    // The warning comes after slow frames in a row rather than at the load.
    bool after_slow_frames = false;
};

// The longest frames of the client's FPS log, one a line, in milliseconds.
std::vector<double> longest_frames_ms(const fs::path& log) {
    std::vector<double> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (const auto comma = line.rfind(','); comma != std::string::npos)
            out.push_back(std::atof(line.c_str() + comma + 1));
    return out;
}

// The processor time the process's threads have spent, in milliseconds.
double processor_ms(int pid) {
    double ms = 0;
    for (const quenk_testing::ThreadStat& thread : quenk_testing::thread_stats(std::to_string(pid)))
        ms += thread.cpu_ms.value_or(0);
    return ms;
}

// Waits for the pack's warning for as long as the client works towards it,
// however long a loaded machine takes: one frame of a looping shader on one
// driver thread may take minutes there, and so may the start. A frame over
// a second ends a line of the FPS log with itself as the longest. The wait
// gives up once the warning is overdue, or once the client, for a minute
// and a half, has neither printed a line, logged a frame nor spent
// processor time. A warning of the load is overdue once the log holds half
// a minute of frames; the slow frames' one, printed once the client has
// drawn its count of frames over the limit in a row, once the log shows
// twice that count.
bool wait_for_warning(RunningClient& client, const BrokenPack& p, const fs::path& fps_log) {
    using shell::SlowFrames;
    const double limit_ms = std::chrono::duration<double, std::milli>(SlowFrames::limit).count();
    std::string console;
    std::size_t lines = 0;
    double spent_ms = 0;
    auto last_news = std::chrono::steady_clock::now();
    while (client.running()) {
        const std::string now_console = read_all(client.console);
        if (now_console.find(p.warning) != std::string::npos) return true;
        const std::vector<double> longest = longest_frames_ms(fps_log);
        const double now_spent_ms = processor_ms(client.process->pid());
        if (now_console.size() != console.size() || longest.size() != lines ||
            now_spent_ms > spent_ms)
            last_news = std::chrono::steady_clock::now();
        console = now_console;
        lines = longest.size();
        spent_ms = now_spent_ms;
        const auto slow =
            std::count_if(longest.begin(), longest.end(), [&](double ms) { return ms > limit_ms; });
        const bool overdue =
            p.after_slow_frames ? slow >= 2 * std::int64_t{SlowFrames::in_a_row} : lines >= 30;
        if (overdue || std::chrono::steady_clock::now() - last_news > 90s) break;
        std::this_thread::sleep_for(100ms);
    }
    return read_all(client.console).find(p.warning) != std::string::npos;
}

void PrintTo(const BrokenPack& p, std::ostream* os) {
    *os << p.name;
}

// Full cubes over each other, drawn by their up, north and east faces.
std::string cubes(std::size_t elements) {
    return resources::testing::Cubes(elements).faces({"up", "north", "east"}, "#all", "").json();
}

std::vector<BrokenPack> broken_packs() {
    using resources::testing::png_header_only;
    using resources::testing::solid_png;
    const std::string hotbar = "assets/minecraft/textures/gui/sprites/hud/hotbar.png";
    const std::string font = "assets/minecraft/font/default.json";
    const std::string title = R"({"deathScreen.title":")" + std::string(5 << 20, 'O') + R"("})";
    std::string one_row;
    for (char c = 'A'; c < 'Q'; ++c) one_row += c;
    std::vector<BrokenPack> out{
        {"title_of_5_MiB",
         {{"assets/minecraft/lang/en_us.json", title}, {"assets/minecraft/lang/tr_tr.json", title}},
         "Hoş geldin",
         true},
        {"model_of_1000_cubes",
         {{"assets/minecraft/models/block/stone.json", cubes(1000)}},
         "modelin öğe sayısı 256 sınırını aşıyor"},
        {"stone_of_256_cubes",
         {{"assets/minecraft/models/block/stone.json", cubes(256)}},
         "ağır modeller düz renkle çiziliyor"},
        {"hotbar_claiming_65535_squared",
         {{hotbar, png_header_only(65535, 65535)}},
         "hotbar.png kullanılamıyor"},
        {"hotbar_claiming_11585_squared",
         {{hotbar, png_header_only(11585, 11585)}},
         "hotbar.png kullanılamıyor"},
        {"hotbar_cut_in_its_data",
         {{hotbar, solid_png(182, 22).substr(0, 80)}},
         "hotbar.png kullanılamıyor"},
        {"font_naming_itself",
         {{font, R"({"providers":[{"type":"reference","id":"minecraft:default"}]})"}},
         "paketin yazı tipi kullanılamıyor"},
        {"font_nested_100000_deep",
         {{font, std::string(100000, '[') + std::string(100000, ']')}},
         "paketin yazı tipi kullanılamıyor"},
        {"font_of_a_one_pixel_page",
         {{font, R"({"providers":[{"type":"bitmap","file":"minecraft:font/ascii.png",)"
                 R"("ascent":7,"chars":[")" +
                     one_row + R"("]}]})"},
          {"assets/minecraft/textures/font/ascii.png", solid_png(1, 1)}},
         "paketin yazı tipi kullanılamıyor"},
        {"four_entries_of_1_GiB", {}, "doku okunamadı: minecraft:block/stone"},
        {"looping_gui_shader", {}, "kareler bir saniyeden uzun sürüyor"},
    };
    for (const char* name : {"textures/block/stone.png", "lang/en_us.json",
                             "sounds/ambient/cave/cave1.ogg", "shaders/core/gui.fsh"}) {
        resources::testing::ZipEntry e;
        e.name = fmt::format("assets/minecraft/{}", name);
        e.data = std::string(1000, '\0');
        e.deflate = true;
        e.central_size = 1ull << 30;
        out[9].claims.push_back(std::move(e));
    }
    for (const auto& [path, text] : client::shaders::testing::core_shader_pack().files) {
        std::string body = text;
        if (path.ends_with("core/position_tex_color.fsh") || path.ends_with("core/gui.fsh")) {
            // Long enough per fragment, in the plain fills as well as the
            // sprites, that a frame takes seconds on a software driver.
            const std::string_view from = "fragColor = color * ColorModulator;";
            body.replace(body.find(from), from.size(),
                         "float x = color.r;\n"
                         "    int n = int(ColorModulator.a * 60000.0);\n"
                         "    for (int i = 0; i < n; i++) x = fract(x * 1.0001 + 0.37);\n"
                         "    fragColor = vec4(color.rgb, color.a + x * 1e-9) * ColorModulator;");
        }
        out[10].files.emplace_back(path, std::move(body));
    }
    // One driver thread: a frame then costs the same processor time on a
    // machine of any size, rather than the loop shared among every core.
    out[10].env = {{"LP_NUM_THREADS", "1"}};
    out[10].after_slow_frames = true;
    return out;
}

struct ClientBrokenPacks : ::testing::TestWithParam<BrokenPack> {};

TEST_P(ClientBrokenPacks, CostOnlyWhatTheyBreak) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    const BrokenPack& p = GetParam();
    // The server outlasts the test's own waits, which a frame of seconds on a
    // loaded machine can make long.
    std::vector<std::string> server_args{"--port", "0",          "--play-seconds",
                                         "600",    "--lifetime", "630"};
    if (p.on_death_screen) server_args.insert(server_args.end(), {"--die-after", "2"});
    quenk_testing::ScriptServer server("game_server.py", server_args);
    ASSERT_NE(server.port(), 0);
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"bozuk"}})");
    for (const auto& [path, bytes] : p.files) zip.add(path, bytes, true);
    for (const auto& claim : p.claims) zip.add(claim);
    const fs::path pack = server.dir() / "bozuk.zip";
    resources::testing::write_file(pack, zip.finish());
    const fs::path fps_log = server.dir() / "fps.csv";
    RunningClient client(
        server,
        {"--paket", pack.string(), "--fps-kayit", fps_log.string(), "--senaryo", "bekle:80"},
        p.env);
    ASSERT_TRUE(client.process);
    ASSERT_TRUE(wait_for_warning(client, p, fps_log)) << client.story() << "\n--- the frames ---\n"
                                                      << read_all(fps_log);

    // 1280 × 720 at GUI scale 3: the hearts left above the hotbar, or the
    // death screen's title drawn twice as large.
    const auto drawn = [&](const Shot& s) {
        if (p.on_death_screen) return count_pixels(s, 0, 170, 1280, 240, white) > 300;
        return count_pixels(s, 367, 600, 610, 632, [](const Pixel& px) {
                   return px.r > 150 && px.g < 60 && px.b < 60;
               }) > 500;
    };
    const auto shot = client.shot_until(
        server.dir(), fmt::format("{}/broken-pack-{}.png", QUENK_PICTURE_DIR, p.name), drawn);
    ASSERT_TRUE(shot) << "no window\n" << client.story();
    EXPECT_TRUE(drawn(*shot)) << "no GUI\n" << client.story();

    EXPECT_EQ(client.close(), 0)
        << "still running a minute after SIGTERM, or closed with an error\n"
        << client.story();
}

INSTANTIATE_TEST_SUITE_P(Packs, ClientBrokenPacks, ::testing::ValuesIn(broken_packs()),
                         [](const auto& test) { return test.param.name; });

// The peak of the process's resident memory so far, in bytes; 0 when it
// cannot be read.
std::uint64_t peak_resident_bytes(int pid) {
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// A pack of every jar texture at eight times its size (a 128-texel pack,
// the most common high-resolution one), one colour each: the client joins,
// draws its stone floor in the pack's colour, and closes with 0, under 1 GiB.
TEST(ClientPacks, EveryTextureAtEightTimesItsSizeDrawsTheWorldAndClosesUnderOneGibibyte) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py",
        {"--port", "0", "--play-seconds", "90", "--lifetime", "120", "--keep-alive", "0.5"});
    ASSERT_NE(server.port(), 0);
    constexpr resources::testing::Rgba stone{230, 120, 20, 255};
    resources::testing::ScaledPackOptions options;
    options.factor = 8;
    options.colour = [&](std::string_view path) {
        return path.ends_with("/textures/block/stone.png")
                   ? stone
                   : resources::testing::colour_of_path(path);
    };
    const fs::path pack = server.dir() / "x8.zip";
    ASSERT_GT(resources::testing::write_scaled_pack(QUENK_STANDIN_JAR, pack, options), 3000u);
    // Freed memory is given back at once, so that the peak is the client's.
    RunningClient client(server, {"--paket", pack.string(), "--senaryo", "bekle:2;bekle:60"},
                         {{"ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0"}});
    ASSERT_TRUE(client.process);
    ASSERT_TRUE(wait_for_console(client, "Senaryo: bekle:2", 120s)) << client.story();

    // The floor (stone) fills the lower half of the 1280 × 720 window but
    // for the hotbar, lit and fogged but still orange.
    const auto floor = [](const Shot& s) {
        return count_pixels(s, 200, 420, 1080, 600, [](const Pixel& p) {
            return p.r > 120 && p.r > p.g + 40 && p.g > p.b + 30;
        });
    };
    const auto shot = client.shot_until(server.dir(), QUENK_PICTURE_DIR "/pack-x8-world.png",
                                        [&](const Shot& s) { return floor(s) > 50000; });
    ASSERT_TRUE(shot);
    EXPECT_GT(floor(*shot), 50000) << "the floor is not drawn in the pack's colour\n"
                                   << client.story();
    const std::uint64_t peak = peak_resident_bytes(client.process->pid());
    EXPECT_GT(peak, 0u);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow and red zones add about a quarter to every
    // allocation; without it the same run stays under 1 GiB.
    constexpr std::uint64_t bound = std::uint64_t{3} << 29;
#else
    constexpr std::uint64_t bound = std::uint64_t{1} << 30;
#endif
    EXPECT_LT(peak, bound) << client.story();
    const std::string console = read_all(client.console);
    EXPECT_EQ(console.find("Hata:"), std::string::npos) << console;
    EXPECT_EQ(client.close(), 0) << client.story();
}

}  // namespace

namespace {

// The jar's GUI images and font pages scaled up `factor` times by nearest
// neighbour, as an artist makes a pack of more texels from them.
fs::path nearest_gui_pack(const fs::path& dir, std::uint32_t factor) {
    auto layers = resources::build_resource_layers({QUENK_STANDIN_JAR, {}, std::nullopt, nullptr});
    if (!layers) return {};
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":88,"description":"8x"}})");
    for (const char* textures : {"assets/minecraft/textures/gui", "assets/minecraft/textures/font"})
        for (const std::string& path : layers->list_dir(textures, ".png")) {
            const auto file = layers->read(path);
            if (!file || !*file) return {};
            const auto image = resources::decode_png_rgba8(**file);
            if (!image) return {};
            zip.add(path, resources::testing::nearest_scaled_png(*image, factor), true);
        }
    const fs::path pack = dir / "x8-gui.zip";
    resources::testing::write_file(pack, zip.finish());
    return pack;
}

// The inventory screen's panel, 176 x 166 GUI pixels in the middle of the
// 1280 x 720 window at GUI scale 3.
constexpr std::uint32_t panel_x0 = 375, panel_y0 = 111, panel_x1 = 903, panel_y1 = 609;

int panel_differences(const Shot& a, const Shot& b) {
    int n = 0;
    for (std::uint32_t y = panel_y0; y < panel_y1; ++y)
        for (std::uint32_t x = panel_x0; x < panel_x1; ++x) {
            const Pixel p = a.at(x, a.top + y), q = b.at(x, b.top + y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

// The share of the pixels in the rectangle (window pixels) that are the
// same as their right-hand neighbour.
double alike_neighbours(const Shot& shot, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                        std::uint32_t y1) {
    std::uint64_t alike = 0, all = 0;
    for (std::uint32_t y = shot.top + y0; y < std::min(shot.top + y1, shot.bottom); ++y)
        for (std::uint32_t x = x0; x + 1 < std::min(x1, shot.image.width); ++x) {
            const Pixel a = shot.at(x, y), b = shot.at(x + 1, y);
            alike += a.r == b.r && a.g == b.g && a.b == b.b;
            ++all;
        }
    return all == 0 ? 1.0 : static_cast<double>(alike) / static_cast<double>(all);
}

// A window started smaller than the display (854 × 480, GUI scale 2, on the
// virtual screen of 1280 × 800, whose scale is 3) and grown to the whole
// screen after the start draws a pack's menu backgrounds of 256 × 256 noise
// as it does when it starts at the display's size: a texel for every
// screen pixel of the pause menu's 32-pixel tiles, no two neighbours alike.
// Kept for the window's first scale, each of 64 texels would cover 1.5
// pixels of a tile's 96, a third of neighbouring pixels alike. Nothing
// passes the scale kept, so nothing is said.
TEST(ClientPacks, AWindowGrownToTheDisplayDrawsAPacksMenuBackgroundAtTheDisplaysScale) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server("game_server.py",
                                       {"--port", "0", "--play-seconds", "600", "--lifetime", "630",
                                        "--keep-alive", "0.5", "--radius", "2"});
    ASSERT_NE(server.port(), 0);
    resources::testing::ZipWriter zip;
    zip.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"gürültü"}})");
    const std::string noise =
        resources::testing::png_of(resources::testing::pattern_texels(256, 256));
    for (const char* name : {"inworld_menu_background", "inworld_menu_list_background",
                             "menu_background", "menu_list_background"})
        zip.add(fmt::format("assets/minecraft/textures/gui/{}.png", name), noise);
    const fs::path pack = server.dir() / "gurultu.zip";
    resources::testing::write_file(pack, zip.finish());
    RunningClient client(server, {"--boyut", "854x480", "--paket", pack.string(), "--senaryo",
                                  "bekle:3;tus:esc;bekle:60"});
    ASSERT_TRUE(client.process);
    ASSERT_TRUE(wait_for_console(client, "Senaryo: tus:esc")) << client.story();
    // Without a window manager the window takes the size and place asked.
    ASSERT_EQ(std::system("xdotool search --class quenk-client windowmove %@ 0 0 "
                          "windowsize %@ 1280 800"),
              0);

    // Settled once the frame fills the screen with the pause menu laid out
    // at GUI scale 3: its title's white letters at the top centre.
    const auto settled = [](const Shot& s) {
        const auto lit = [&](std::uint32_t x, std::uint32_t y) {
            const Pixel p = s.at(x, y);
            return p.r + p.g + p.b > 0;
        };
        return s.top == 0 && s.bottom == 800 && lit(0, 0) && lit(1279, 0) && lit(0, 799) &&
               lit(1279, 799) && count_pixels(s, 440, 115, 840, 150, white) > 200;
    };
    const auto shot =
        client.shot_until(server.dir(), QUENK_PICTURE_DIR "/menus-grown.png", settled);
    ASSERT_TRUE(shot) << "no window\n" << client.story();
    ASSERT_TRUE(settled(*shot)) << "the window did not grow\n" << client.story();
    // Below the buttons, the background alone.
    EXPECT_LT(alike_neighbours(*shot, 20, 400, 1260, 780), 0.02) << client.story();
    EXPECT_EQ(client.close(), 0) << client.story();
    const std::string console = read_all(client.console);
    EXPECT_EQ(console.find("Arayüz ölçeği"), std::string::npos) << console;
}

// A pack of the jar's own GUI images at eight times their size draws the
// inventory screen with the jar's pixels: no sprite of the GUI atlas is
// kept smaller than the window's scale draws it.
TEST(ClientPacks, TheJarsGuiImagesAtEightTimesTheirSizeDrawTheInventoryAsTheJarDoes) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    const resources::testing::TempDir dir;
    const fs::path pack = nearest_gui_pack(dir.path(), 8);
    ASSERT_FALSE(pack.empty());
    const auto panel_grey = [](const Shot& s) {
        return count_pixels(s, panel_x0, panel_y0, panel_x1, panel_y1,
                            [](const Pixel& p) { return p.r == 198 && p.g == 198 && p.b == 198; });
    };
    std::optional<Shot> jar;
    for (const bool with_pack : {false, true}) {
        SCOPED_TRACE(with_pack ? "the pack" : "the jar");
        // The server outlasts the test's own waits for its client.
        quenk_testing::ScriptServer server(
            "game_server.py", {"--port", "0", "--play-seconds", "600", "--lifetime", "630",
                               "--keep-alive", "0.5", "--inventory"});
        ASSERT_NE(server.port(), 0);
        std::vector<std::string> args{"--senaryo", "bekle:3;tus:i;bekle:60"};
        if (with_pack) args.insert(args.begin(), {"--paket", pack.string()});
        RunningClient client(server, args);
        ASSERT_TRUE(client.process);
        ASSERT_TRUE(wait_for_console(client, "Senaryo: tus:i")) << client.story();
        // The pack's images reach the GPU over a few frames, within their
        // allowance: its shot is the first that matches the jar's.
        const auto shot = client.shot_until(
            server.dir(),
            fmt::format("{}/inventory-{}.png", QUENK_PICTURE_DIR, with_pack ? "x8" : "jar"),
            [&](const Shot& s) {
                return panel_grey(s) > 50000 && (!jar || panel_differences(*jar, s) == 0);
            });
        ASSERT_TRUE(shot) << client.story();
        ASSERT_GT(panel_grey(*shot), 50000) << "no inventory screen\n" << client.story();
        if (jar) {
            EXPECT_EQ(panel_differences(*jar, *shot), 0) << client.story();
            const std::string console = read_all(client.console);
            EXPECT_EQ(console.find("atlasa kendi boyutlarında sığmıyor"), std::string::npos)
                << console;
        } else {
            jar = shot;
        }
        EXPECT_EQ(client.close(), 0) << client.story();
    }
}

}  // namespace
