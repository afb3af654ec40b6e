// The whole client on a virtual display with SDL's file-writing audio
// driver: the scripted test server plays a sound event after the join, and
// the client's output file holds its tone.

#include "client/audio/tests/tone.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "platform/os/process.hpp"
#include "testing/offline_client.hpp"
#include "testing/script_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace audio_testing = client::audio::testing;
using client::resources::testing::write_file;
using client::resources::testing::ZipWriter;

std::string read_all(const fs::path& p) {
    // A file that cannot be opened gives an empty string, so this can be used in failure messages
    // whatever state the client is in.
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ClientSound, TheServersSoundPacketReachesTheOutputDevice) {
    ::setenv("QUENK_SOURCE_DIR", QUENK_SOURCE_ROOT, 1);
    // Port 0 asks for any free port, and server.port() gives the one obtained. The play time
    // matches the 60 s that the test waits for the tone, and the server's lifetime is longer than
    // that.
    quenk_testing::ScriptServer server(
        "game_server.py", {"--port", "0", "--sound", "quenk:test.tone", "--play-seconds", "60",
                           "--lifetime", "90", "--keep-alive", "0.5"});
    ASSERT_NE(server.port(), 0);
    const fs::path home = server.dir() / "home";
    fs::create_directories(home);
    // The entry is written with its namespace, "quenk:test/tone". A bare "test/tone" would be
    // looked for under assets/minecraft, even from this namespace's own sounds.json.
    write_file(
        home / "c.jar",
        ZipWriter()
            .add("assets/quenk/sounds.json", R"({"test.tone": {"sounds": ["quenk:test/tone"]}})")
            .add("assets/quenk/sounds/test/tone.ogg",
                 audio_testing::tone_ogg(audio_testing::Tone{440, 0.5, 48000, 1, 0.5f}))
            .finish());
    const fs::path output = server.dir() / "audio.raw";

    platform::os::Command cmd;
    cmd.program = QUENK_CLIENT_BINARY;
    cmd.args = {"--adres",     fmt::format("127.0.0.1:{}", server.port()),
                "--ad",        "Oyuncu",
                "--jar",       (home / "c.jar").string(),
                "--paket-yok", "--ayarlar-yok"};
    cmd.env_set = quenk_testing::offline_client_environment();
    // These are set for the child alone and come after the shared offline settings. The client
    // gets a home directory inside the server's temporary directory.
    cmd.env_set.insert(cmd.env_set.end(), {{"QUENK_HOME", home.string()},
                                           {"ASAN_OPTIONS", "detect_leaks=0"},
                                           {"SDL_AUDIODRIVER", "disk"},
                                           {"SDL_DISKAUDIOFILE", output.string()}});
    // The client's output goes to a file so that failures can quote it and the last check can
    // search it for warnings.
    cmd.output_file = server.dir() / "client.txt";
    auto client = platform::os::Process::spawn(cmd);
    ASSERT_TRUE(client) << client.error().display();

    // The half second of tone, a little more than its margins trim, at 440 Hz.
    audio_testing::StereoFigures figures;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        // The file grows while the client runs, so the whole of it is measured again in each
        // round.
        figures = audio_testing::stereo_figures(audio_testing::read_floats(output), 48000);
        // Half a second at 48 kHz is 24000 frames; 1000 of them may be lost at the edges of the
        // tone.
        if (figures.audible_frames >= 23000) break;
        auto ended = client->try_wait();
        // The outer result says whether the query worked, the inner one holds an exit status. Only
        // a working query with no status means that the client is still running, so a crash is
        // reported at once and not after 60 s.
        ASSERT_TRUE(ended && !*ended) << "the client ended early:\n"
                                      << read_all(server.dir() / "client.txt");
        std::this_thread::sleep_for(100ms);
    }
    // Needed again after the loop, which also ends when the deadline passes.
    EXPECT_GE(figures.audible_frames, 23000u) << read_all(server.dir() / "client.txt");
    EXPECT_NEAR(figures.frequency, 440, 10);
    // The exact level is left open. At full volume the tone would have an RMS of 0.354, so 0.1
    // only shows that it is clearly audible.
    EXPECT_GT(figures.left_rms, 0.1);
    EXPECT_NEAR(figures.left_rms, figures.right_rms, 0.01) << "heard where it was made";

    // Code 0 below requires the client to catch SIGTERM and close down by itself; a process killed
    // by the signal has no normal exit.
    ASSERT_EQ(::kill(client->pid(), SIGTERM), 0);
    auto status = client->wait_for(60s);
    ASSERT_TRUE(status && *status) << "the client did not close";
    // Read after the client has exited, when its output is complete.
    const std::string out = read_all(server.dir() / "client.txt");
    EXPECT_EQ((*status)->code, 0) << (*status)->display() << "\n" << out;
    // The warning about a device that could not be opened begins with these words, so finding them
    // would mean the client fell back to silence.
    EXPECT_EQ(out.find("Uyarı: ses"), std::string::npos) << out;
}

}  // namespace
