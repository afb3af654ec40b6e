// The window shell on a real window and the software Vulkan driver: the
// loop draws frames, reports them in the title and the FPS log, and ends
// with one quit command; the program's start-up failures give their texts
// and exit codes.

#include "client/resources/tests/fixtures.hpp"
#include "client/shell/client_main.hpp"
#include "client/shell/shell.hpp"
#include "testing/offline_client.hpp"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace client::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path temp_dir(std::string_view name) {
    const auto p = fs::temp_directory_path() / fmt::format("quenk-window-{}-{}", ::getpid(), name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// A client jar without any of the game's files: the blocks fall back to
// flat colours and the GUI is left out.
void write_empty_jar(const fs::path& path) {
    std::ofstream(path, std::ios::binary)
        << resources::testing::ZipWriter().add("version.json", "{}").finish();
}

TEST(Window, LoopDrawsAndEndsWithOneQuit) {
    const auto dir = temp_dir("loop");
    write_empty_jar(dir / "c.jar");
    ClientConfig config(dir / "c.jar");
    config.window_size = {320, 200};
    config.fps_log = dir / "fps.csv";
    config.settings.max_fps = 60;
    config.background = true;
    auto [net, game] = client_net::make_net_game_channels();

    int quits = 0;
    std::thread network([&, net = std::move(net)]() mutable {
        ASSERT_FALSE(
            client_net::send_to_game(net.to_game, client_net::net_event::Status{"Bağlanıyor"}));
        // Quits once the loop has logged two seconds: the first holds the
        // start-up's GPU set-up, the second only frames. A loaded machine
        // takes longer than 20 s to get there.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream log(dir / "fps.csv");
            const std::string text{std::istreambuf_iterator<char>(log), {}};
            if (std::count(text.begin(), text.end(), '\n') >= 2) break;
            std::this_thread::sleep_for(20ms);
        }
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // Waits for the quit the closed loop sends, which a loaded machine
        // can take longer than a few seconds to send.
        while (quits == 0)
            if (auto c = net.commands.recv_for(60s))
                quits += std::holds_alternative<client_net::game_command::Quit>(*c);
            else
                break;
    });
    auto models = bake_client_models(config, stderr);
    ASSERT_TRUE(models) << models.error().display();
    auto ran = run_event_loop(std::move(config), std::move(*models), std::move(game));
    network.join();
    ASSERT_TRUE(ran) << ran.error().display();
    EXPECT_EQ(quits, 1);

    std::ifstream log(dir / "fps.csv");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    ASSERT_TRUE(std::getline(log, line));
    // seconds,frames,longest ms; the frame cap keeps a second near 60 frames.
    const auto first = line.find(',');
    const auto second = line.rfind(',');
    ASSERT_NE(first, second);
    const int frames = std::stoi(line.substr(first + 1, second - first - 1));
    EXPECT_GT(frames, 5);
    EXPECT_LE(frames, 64);
    fs::remove_all(dir);
}

struct ClientRun {
    int code = -1;
    std::string err;
};

ClientRun run_client(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const auto out = fs::temp_directory_path() / fmt::format("quenk-window-{}-err", ::getpid());
    std::string command = "env";
    for (const auto& [name, value] : quenk_testing::offline_client_environment())
        command += " '" + name + "=" + value + "'";
    for (const auto& e : env) command += " '" + e + "'";
    command += " " QUENK_CLIENT_BINARY;
    for (const auto& a : args) command += " '" + a + "'";
    command += " 2>" + out.string() + " >/dev/null";
    const int status = std::system(command.c_str());
    ClientRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(out);
    return r;
}

TEST(Window, StartupFailuresGiveTheirTextsAndCodes) {
    const auto dir = temp_dir("fail");
    write_empty_jar(dir / "c.jar");
    std::ofstream(dir / "bad.json") << "{";
    const std::string jar = (dir / "c.jar").string();

    const ClientRun no_root =
        run_client({"--adres", "h", "--ad", "a"}, {"QUENK_HOME=", "APPDATA="});
    EXPECT_EQ(no_root.code, 1);
    EXPECT_NE(
        no_root.err.find("Hata: Launcher klasörü bulunamadı; oyunun jar'ını --jar ile verin.\n"),
        std::string::npos)
        << no_root.err;

    const ClientRun bad_name = run_client({"--adres", "h", "--ad", "a b"}, {});
    EXPECT_EQ(bad_name.code, 2);

    const ClientRun no_gpu =
        run_client({"--adres", "h", "--ad", "a", "--jar", jar, "--paket-yok", "--ayarlar",
                    (dir / "bad.json").string()},
                   {"VK_ICD_FILENAMES=/nonexistent.json", "VK_DRIVER_FILES=/nonexistent.json"});
    EXPECT_EQ(no_gpu.code, 1);
    EXPECT_NE(no_gpu.err.find("Uyarı: Ayar dosyası ("), std::string::npos) << no_gpu.err;
    EXPECT_NE(no_gpu.err.find("Hata: Ekran kartı / pencere: "), std::string::npos) << no_gpu.err;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace client::shell
