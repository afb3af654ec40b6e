// The whole client on a virtual display: it opens its window, joins the
// scripted test server through the network thread, plays a scenario that
// waits, walks and turns, reports each step, draws something, and ends with
// exit code 0 when its window is asked to close.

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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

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

TEST(ClientJoin, WalksAndTurnsOnTheTestServerThenClosesWithZero) {
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    quenk_testing::ScriptServer server(
        "game_server.py", {"--port", "0", "--record", "{dir}/record.jsonl", "--play-seconds", "60",
                           "--lifetime", "90", "--keep-alive", "0.5"});
    ASSERT_NE(server.port(), 0);
    const fs::path home = server.dir() / "home";
    fs::create_directories(home);
    std::ofstream(home / "c.jar") << "x";

    platform::os::Command cmd;
    cmd.program = QUENK_CLIENT_BINARY;
    cmd.args = {"--adres",     fmt::format("127.0.0.1:{}", server.port()),
                "--ad",        "Oyuncu",
                "--jar",       (home / "c.jar").string(),
                "--paket-yok", "--ayarlar-yok",
                "--senaryo",   "bekle:0.5;ileri:0.5;don:90"};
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
    const auto wait_at = out.find("Senaryo: bekle:0.5 | konum ");
    const auto walk_at = out.find("Senaryo: ileri:0.5 | konum ");
    const auto turn_at = out.find("Senaryo: don:90 | konum ");
    ASSERT_NE(wait_at, std::string::npos) << out;
    ASSERT_NE(walk_at, std::string::npos) << out;
    ASSERT_NE(turn_at, std::string::npos) << out;
    EXPECT_LT(wait_at, walk_at);
    EXPECT_LT(walk_at, turn_at);
    EXPECT_LT(turn_at, out.find("Senaryo bitti."));
    EXPECT_NE(out.find("bakış 90.0 0.0", turn_at), std::string::npos) << out;
    // The console holds the client's own lines: no library chatter (there is
    // no Wayland session here) and no warning of the store's schedule.
    EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
    EXPECT_EQ(out.find("have no order"), std::string::npos) << out;

    // The server saw the player walk forward (z rises at yaw 0) and turn.
    double first_z = NAN, last_z = NAN;
    bool turned = false;
    const auto read_record = [&] {
        first_z = last_z = NAN;
        turned = false;
        for (const Sent& s : game_packets(server.dir() / "record.jsonl")) {
            if (s.id == 30 || s.id == 31) {  // position, position and look
                const double z = f64_at(s.body, 16);
                if (std::isnan(first_z)) first_z = z;
                last_z = z;
            }
            if (s.id == 31 && std::fabs(f32_at(s.body, 24) - 90.0f) < 0.01f) turned = true;
            if (s.id == 32 && std::fabs(f32_at(s.body, 0) - 90.0f) < 0.01f) turned = true;
        }
        return turned;
    };
    // Once the last look has reached the server, look at the window.
    const auto look_deadline = std::chrono::steady_clock::now() + 20s;
    while (!read_record() && std::chrono::steady_clock::now() < look_deadline)
        std::this_thread::sleep_for(50ms);
    const fs::path shot = server.dir() / "shot.png";
    ASSERT_EQ(std::system(fmt::format("import -window root '{}'", shot.string()).c_str()), 0);
    const std::string spread = [&] {
        const fs::path value = server.dir() / "spread.txt";
        std::system(fmt::format("convert '{}' -format '%[fx:standard_deviation]' info: > '{}'",
                                shot.string(), value.string())
                        .c_str());
        return read_all(value);
    }();
    EXPECT_GT(std::atof(spread.c_str()), 0.0) << "the window is one colour";

    // A close request (the window manager's, here a signal) ends it with 0.
    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    auto status = client->wait_for(20s);
    ASSERT_TRUE(status && *status) << "the client did not close";
    EXPECT_EQ((*status)->code, 0) << (*status)->display() << "\n"
                                  << read_all(cmd.output_file.value());

    (void)read_record();
    ASSERT_FALSE(std::isnan(first_z));
    EXPECT_GT(last_z, first_z + 0.5);
    EXPECT_TRUE(turned);
}

}  // namespace
