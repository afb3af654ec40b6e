// The whole client on a virtual display: with the stand-in client jar it
// opens its window, joins the scripted test server's mixed terrain through
// the network thread, plays a scenario that waits, walks, turns and shows
// the debug overlay, reports each step, draws the world under the sky with
// the overlay's lines over it, and ends with exit code 0 when its window is
// asked to close.

#include "client/resources/png.hpp"
#include "platform/os/process.hpp"
#include "testing/script_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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

TEST(ClientJoin, WalksTurnsAndShowsTheWorldOnTheTestServerThenClosesWithZero) {
    if (!fs::exists(QUENK_STANDIN_JAR)) GTEST_SKIP() << "no stand-in jar (run scripts/setup)";
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py",
        {"--port", "0", "--record", "{dir}/record.jsonl", "--play-seconds", "90", "--lifetime",
         "120", "--keep-alive", "0.5", "--terrain", "mixed", "--radius", "3"});
    ASSERT_NE(server.port(), 0);
    const fs::path home = server.dir() / "home";
    fs::create_directories(home);

    platform::os::Command cmd;
    cmd.program = QUENK_CLIENT_BINARY;
    cmd.args = {"--adres",     fmt::format("127.0.0.1:{}", server.port()),
                "--ad",        "Oyuncu",
                "--jar",       QUENK_STANDIN_JAR,
                "--paket-yok", "--ayarlar-yok",
                "--senaryo",   "bekle:2;ileri:0.5;don:-30;tus:f3;bekle:1"};
    cmd.env_set = {{"QUENK_HOME", home.string()}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    cmd.env_remove = {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY"};
    cmd.output_file = server.dir() / "client.txt";
    auto client = platform::os::Process::spawn(cmd);
    ASSERT_TRUE(client) << client.error().display();

    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        out = read_all(server.dir() / "client.txt");
        if (out.find("Senaryo bitti.") != std::string::npos) break;
        auto ended = client->try_wait();
        ASSERT_TRUE(ended && !*ended) << "the client ended early:\n" << out;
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
    EXPECT_EQ(out.find("have no order"), std::string::npos) << out;

    // Once the turned look has reached the server, look at the window.
    const auto turned_look = [&] {
        for (const Sent& s : game_packets(server.dir() / "record.jsonl")) {
            if (s.id == 31 && std::fabs(f32_at(s.body, 24) + 30.0f) < 0.01f) return true;
            if (s.id == 32 && std::fabs(f32_at(s.body, 0) + 30.0f) < 0.01f) return true;
        }
        return false;
    };
    const auto look_deadline = std::chrono::steady_clock::now() + 20s;
    while (!turned_look() && std::chrono::steady_clock::now() < look_deadline)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(turned_look()) << "the server never saw the turn";
    const fs::path shot_path = server.dir() / "shot.png";
    ASSERT_EQ(std::system(fmt::format("import -window root '{}'", shot_path.string()).c_str()), 0);
    // Kept in the build tree for a look.
    fs::copy_file(shot_path, QUENK_SCREENSHOT, fs::copy_options::overwrite_existing);
    const auto shot = load_shot(shot_path);
    ASSERT_TRUE(shot) << "no window in " << shot_path;
    const std::uint32_t w = shot->image.width, top = shot->top, bottom = shot->bottom;
    // The sky at the top, in the middle (the overlay's lines are at the sides).
    const Pixel sky = shot->at(w / 2, top + 6);
    EXPECT_NEAR(sky.r, 120, 3);
    EXPECT_NEAR(sky.g, 167, 3);
    EXPECT_NEAR(sky.b, 255, 3);
    // Below the horizon: several distinct colours, grass tinted green and
    // water tinted blue; the hotbar's rows are left out.
    std::map<int, int> buckets;
    int green = 0, blue = 0;
    const std::uint32_t ground_from = top + (bottom - top) * 55 / 100;
    for (std::uint32_t y = ground_from; y < bottom - 70; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const Pixel p = shot->at(x, y);
            ++buckets[(p.r / 32) * 64 + (p.g / 32) * 8 + p.b / 32];
            green += p.g > p.r + 25 && p.g > p.b + 25;
            blue += p.b > p.r + 60 && p.b > p.g + 30;
        }
    int colours = 0;
    for (const auto& [bucket, count] : buckets) colours += count >= 300;
    EXPECT_GE(colours, 5) << shot_path;
    EXPECT_GT(green, 2000) << "the grass top is not tinted";
    EXPECT_GT(blue, 200) << "no water";
    // The debug overlay's light lines on the top left.
    int light = 0;
    for (std::uint32_t y = top; y < top + 300; ++y)
        for (std::uint32_t x = 0; x < 400; ++x) {
            const Pixel p = shot->at(x, y);
            light += p.r >= 200 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12;
        }
    EXPECT_GT(light, 300) << "no overlay text";

    // A close request (the window manager's, here a signal) ends it with 0.
    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    auto status = client->wait_for(20s);
    ASSERT_TRUE(status && *status) << "the client did not close";
    EXPECT_EQ((*status)->code, 0) << (*status)->display() << "\n"
                                  << read_all(cmd.output_file.value());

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

}  // namespace
