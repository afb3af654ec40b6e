// The play road with the real game client: the launcher installs the game
// from a fake vendor (with the stand-in client jar when the build has it),
// starts quenk-client on a virtual display against the scripted game server,
// the client joins and shows the server's greeting, and a close request ends
// it with 0, which the launcher reports.
#include "app/launcher/tests/fakes.hpp"
#include "platform/os/process.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/tests/signing.hpp"
#include "testing/offline_client.hpp"
#include "testing/servers.hpp"
#include "testing/vendor.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

using namespace app_launcher;
using namespace app_test;
using quenk_common::LauncherError;
namespace fs = std::filesystem;

namespace {

// What the stand-in jar target lays out, or filler when its data is missing.
std::string client_jar() {
    std::error_code ec;
    if (!fs::is_regular_file(QUENK_STANDIN_JAR, ec)) return {};
    return quenk_core::read_file(QUENK_STANDIN_JAR).value_or("");
}

// The end record of a zip archive alone: a pack with no files.
std::string empty_zip() {
    return std::string("PK\x05\x06", 4).append(18, '\0');
}

// testing/game_server.py for one test; killed when the test ends (by the
// child's owner).
struct GameServer {
    quenk_testing::TempDir dir;
    std::optional<platform::os::Process> process;
    std::uint16_t port = 0;

    GameServer() {
        platform::os::Command cmd;
        cmd.program = "python3";
        cmd.search_path = true;
        cmd.args = {(fs::path(QUENK_SOURCE_ROOT) / "testing/game_server.py").string(),
                    "--port",
                    "0",
                    "--record",
                    (dir / "record.jsonl").string(),
                    "--play-seconds",
                    "60",
                    "--lifetime",
                    "120",
                    "--keep-alive",
                    "0.5"};
        cmd.output_file = dir / "output.txt";
        auto spawned = platform::os::Process::spawn(cmd);
        if (!spawned) return;
        process.emplace(std::move(*spawned));
        // A loaded machine can take seconds to start Python and make the key.
        for (auto deadline = std::chrono::steady_clock::now() + 30s;
             port == 0 && std::chrono::steady_clock::now() < deadline;) {
            const auto text = quenk_core::read_file(dir / "output.txt").value_or("");
            if (auto at = text.find("listening on "); at != std::string::npos)
                port = static_cast<std::uint16_t>(std::atoi(text.c_str() + at + 13));
            else if (process->wait_for(25ms).value_or(std::nullopt))
                break;
        }
    }
    ~GameServer() {
        if (process) (void)process->kill();
    }
    // Play-state lines of the record: what the client sent once it joined.
    std::size_t play_packets() const {
        const auto text = quenk_core::read_file(dir / "record.jsonl").value_or("");
        std::size_t n = 0;
        for (auto at = text.find("\"state\": \"game\""); at != std::string::npos;
             at = text.find("\"state\": \"game\"", at + 1))
            ++n;
        return n;
    }
};

std::optional<int> launched_pid(const std::string& log) {
    const std::string marker = " oyun açıldı (pid ";
    const auto at = log.find(marker);
    if (at == std::string::npos) return std::nullopt;
    return std::atoi(log.c_str() + at + marker.size());
}

TEST(PlayRealClient, TheLauncherStartsTheClientWhichJoinsTheGameServerAndClosesWithZero) {
    quenk_testing::clear_proxy_environment();
    // The client inherits the launcher's environment.
    for (const auto& [name, value] : quenk_testing::offline_client_environment())
        ::setenv(name.c_str(), value.c_str(), 1);
    GameServer game;
    ASSERT_NE(game.port, 0);

    quenk_testing::TempDir www, root, bin;
    quenk_testing::StaticServer server(www.path());
    const auto vendor =
        quenk_testing::make_vendor(www.path(), server.url(), 10, 100, 2000, false, client_jar());
    quenk_testing::write_file(www / "packs/drovstrike.zip", empty_zip());
    const std::string list = fmt::format(
        "{{\"schema\": 1, \"minecraft\": \"26.2\", \"server\": {{\"name\": \"QUENK\", "
        "\"address\": \"127.0.0.1:{}\"}}, \"pack\": {{\"id\": "
        "\"0f8fad5b-d9cb-469f-a165-70867728950e\", \"url\": \"{}\"}}}}",
        game.port, server.url("packs/drovstrike.zip"));
    quenk_test::Ed25519KeyPair keys;
    quenk_testing::write_file(www / "quenk.json", list);
    quenk_testing::write_file(www / "quenk.json.sig", keys.sign_hex(list));

    const fs::path exe = bin / "quenk-client";
    fs::copy_file(QUENK_CLIENT_BINARY, exe);
    LauncherConfig config;
    config.content_list = {keys.key_hex(), server.url("quenk.json")};
    config.content_list.embedded = list;
    config.pipeline.addresses = {vendor.version_list_url(), vendor.asset_base()};
    config.pipeline.launch.probation = std::chrono::milliseconds(500);
    rt::ThreadedRuntime runtime;
    auto state = start_launcher(config, RootCandidates{root.path().string(), "", "", ""});
    ASSERT_TRUE(state);
    FakeApp app;
    auto services = default_play_services();
    services.client_path = [&]() -> tl::expected<fs::path, LauncherError> { return exe; };
    Dispatcher dispatcher(**state, app, runtime, services);

    auto reply = call(dispatcher, "play", R"({"username":"Oyuncu_1","repair":false})", 120s);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->ok) << reply->json;
    const auto launcher_log = [&] {
        return quenk_core::read_file(root / "logs/launcher.log").value_or("");
    };
    const auto pid = launched_pid(launcher_log());
    ASSERT_TRUE(pid) << launcher_log();

    // The client's console goes to the launcher's game output file; the
    // server's greeting there means the client joined and took its chat.
    std::string output;
    for (auto deadline = std::chrono::steady_clock::now() + 90s;
         std::chrono::steady_clock::now() < deadline;) {
        output = quenk_core::read_file(root / "logs/oyun-cikti.log").value_or("");
        if (output.find("Hoş geldin, Oyuncu_1") != std::string::npos) break;
        ASSERT_FALSE(app.wait_for("game-exited", 100ms)) << "the client ended early:\n" << output;
    }
    ASSERT_NE(output.find("Hoş geldin, Oyuncu_1"), std::string::npos) << output;
    EXPECT_GT(game.play_packets(), 0u) << "the server saw nothing of the client in play";

    // A close request (the window manager's, here a signal) ends it with 0
    // once its window is up: before that, the signal is not yet its own.
    ASSERT_EQ(std::system(fmt::format("timeout 60 xdotool search --sync --onlyvisible --pid {} "
                                      ">/dev/null",
                                      *pid)
                              .c_str()),
              0)
        << "the client's window never showed";
    ASSERT_EQ(::kill(*pid, SIGTERM), 0);
    auto exited = app.wait_for("game-exited", 30s);
    ASSERT_TRUE(exited) << output;
    EXPECT_EQ(exited->payload, "0")
        << quenk_core::read_file(root / "logs/oyun-cikti.log").value_or("");
    EXPECT_NE(launcher_log().find(" oyun kapandı (çıkış kodu 0)\n"), std::string::npos)
        << launcher_log();
}

}  // namespace
