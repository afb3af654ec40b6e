/*
 * Runs launch_client against a fake client program copied into a temporary root, and checks
 * client_arguments and last_lines directly. Environment variables, which the child inherits, steer
 * the fake's exit code, output and lifetime and name the file it records to. The fixture blocks
 * until a launch has its outcome, which the tests compare with that record, the progress events
 * and the exact error texts.
 */
#include "quenk-launch/launch.hpp"
#include "quenk-common/tasks.hpp"
#include "testing/recording_sink.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace rt = platform::rt;
using quenk_common::LauncherError;
using quenk_common::ProgressEvent;
using quenk_common::Stage;

std::vector<std::string> record_lines(const fs::path& file) {
    std::istringstream in(quenk_testing::read_file(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The environment belongs to the whole test process, so SetUp also unsets what an earlier test may
// have left behind. Members are destroyed in reverse order: the runtime goes first, while the sink
// and root still exist.
class Launch : public ::testing::Test {
protected:
    void SetUp() override {
        exe = root / "bin" / "quenk-client";
        fs::create_directories(exe.parent_path());
        // A copy, so that a test can delete the program without touching the built one.
        fs::copy_file(QUENK_FAKE_CLIENT, exe);
        ::setenv("FAKE_CLIENT_RECORD", (root / "record.txt").c_str(), 1);
        ::setenv("_JAVA_OPTIONS", "-Xmx1g", 1);
        ::setenv("JDK_JAVA_OPTIONS", "-Dx=1", 1);
        ::setenv("FAKE_CLIENT_MARK", "inherited", 1);
        ::unsetenv("QUENK_HOME");
        ::unsetenv("FAKE_CLIENT_EXIT");
        ::unsetenv("FAKE_CLIENT_LINES");
        ::unsetenv("FAKE_CLIENT_SLEEP_MS");
    }

    // A client that keeps running holds this call for the whole probation, so 300 ms makes a
    // successful launch quicker than the default three seconds. value() takes off block_on's own
    // result and leaves the launch's success or error.
    tl::expected<quenk_launch::LaunchedGame, LauncherError> launch(
        std::string address, std::optional<fs::path> pack = std::nullopt,
        std::chrono::milliseconds probation = 300ms) {
        quenk_launch::PlayRequest request{"Oyuncu_1", exe, false};
        quenk_launch::GameFiles files{root / "versions/26.2/26.2.jar", root / "assets"};
        return quenk_common::block_on(
                   runtime, quenk_launch::launch_client(root.path(), std::move(address), request,
                                                        files, std::move(pack), sink, {probation}))
            .value();
    }

    quenk_testing::TempDir root;
    fs::path exe;
    quenk_testing::RecordingSink sink;
    rt::ThreadedRuntime runtime;
};

// The client sleeps 20 s, far past the probation, so the launch succeeds. The fixture gave
// _JAVA_OPTIONS and JDK_JAVA_OPTIONS values, yet the record must show them without one, while
// FAKE_CLIENT_MARK passes through. The session file has the player name in lower case.
TEST_F(Launch, StartsTheClientWithItsArgumentsEnvironmentAndFolder) {
    ::setenv("FAKE_CLIENT_SLEEP_MS", "20000", 1);
    fs::path pack = root / "instance/downloads/p/0123";
    auto game = launch("oyun.example.net:25565", pack);
    ASSERT_TRUE(game.has_value()) << quenk_common::error_chain_text(game.error());
    EXPECT_EQ(game->process_id, static_cast<std::uint32_t>(game->process.pid()));
    EXPECT_EQ(game->output_log, root / "logs/oyun-cikti.log");
    // Success rests on elapsed time, not on what the client has done, so the record may not be
    // there yet.
    quenk_testing::wait_for_file(root / "record.txt");
    auto r = root.path().string();
    EXPECT_EQ(record_lines(root / "record.txt"),
              (std::vector<std::string>{
                  "arg=--adres", "arg=oyun.example.net:25565", "arg=--ad", "arg=Oyuncu_1",
                  "arg=--jar", "arg=" + r + "/versions/26.2/26.2.jar", "arg=--depo",
                  "arg=" + r + "/assets", "arg=--oturum", "arg=" + r + "/oturum/oyuncu_1.json",
                  "arg=--paket", "arg=" + pack.string(), "cwd=" + r + "/client",
                  "env:QUENK_HOME=" + r, "env:_JAVA_OPTIONS", "env:JAVA_TOOL_OPTIONS",
                  "env:JDK_JAVA_OPTIONS", "env:FAKE_CLIENT_MARK=inherited"}));
    EXPECT_EQ(
        sink.events(),
        (std::vector{ProgressEvent::started(Stage::Launch, 0, quenk_common::ProgressUnit::Files),
                     ProgressEvent::finished(Stage::Launch)}));
    ASSERT_TRUE(game->process.kill().has_value());
    ASSERT_TRUE(game->process.wait().has_value());
}

TEST_F(Launch, WithoutAPackTheLineEndsAfterTheSessionFile) {
    quenk_launch::PlayRequest request{"Ab_c", exe, false};
    auto args =
        quenk_launch::client_arguments("/r", "h", request, {"/r/j.jar", "/r/assets"}, std::nullopt);
    // Five flags with one value each; a pack would add two more entries.
    ASSERT_EQ(args.size(), 10u);
    EXPECT_EQ(args[8], "--oturum");
    EXPECT_EQ(args[9], "/r/oturum/ab_c.json");
}

TEST_F(Launch, AClientThatEndsAtOnceFailsWithTheEndOfItsOutput) {
    // However slowly a loaded machine starts it, it ends within this.
    constexpr std::chrono::milliseconds kProbation = 60s;
    ::setenv("FAKE_CLIENT_EXIT", "2", 1);
    ::setenv("FAKE_CLIENT_LINES", "100", 1);
    auto game = launch("oyun.example.net", std::nullopt, kProbation);
    ASSERT_FALSE(game.has_value());
    ASSERT_TRUE(game.error().is<LauncherError::Launch>());
    std::string expected = "Oyun başlatılamadı: oyun açılırken kapandı (çıkış kodu 2).";
    // Of 100 lines the last 25 are kept, so the first is 100 - 25 + 1 = 76.
    for (int i = 76; i <= 100; ++i) expected += fmt::format("\nsatır {}", i);
    EXPECT_EQ(game.error().display(), expected);
    for (const auto& e : sink.events()) {
        EXPECT_FALSE(std::holds_alternative<ProgressEvent::Finished>(e.value));
    }

    ::setenv("FAKE_CLIENT_EXIT", "0", 1);
    ::setenv("FAKE_CLIENT_LINES", "0", 1);
    // Exit code 0 within the probation is a failure too. Without output the message still ends
    // with the line break that precedes the output.
    auto silent = launch("oyun.example.net", std::nullopt, kProbation);
    ASSERT_FALSE(silent.has_value());
    EXPECT_EQ(silent.error().display(),
              "Oyun başlatılamadı: oyun açılırken kapandı (çıkış kodu 0).\n");
}

TEST_F(Launch, BadAddressOrMissingProgramStartsNothing) {
    for (std::string address : {"", " oyun.example.net", "-oyun", "oyun\u00a0x", "a\tb"}) {
        auto game = launch(address);
        ASSERT_FALSE(game.has_value());
        EXPECT_EQ(game.error().display(),
                  "İçerik listesindeki sunucu adresi geçersiz: " + platform::text::quoted(address));
    }
    // Checked before the next launch, so the absent folders show that a bad address is refused
    // before they are created.
    EXPECT_FALSE(fs::exists(root / "logs"));
    EXPECT_FALSE(fs::exists(root / "client"));

    fs::remove(exe);
    auto missing = launch("oyun.example.net");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().display(),
              fmt::format("Oyun başlatılamadı: oyun dosyası yok: {}. Launcher'ı yeniden kurun.",
                          exe.string()));
}

// A final line break does not start another, empty line. The byte 0xFF cannot occur in UTF-8 and
// becomes U+FFFD, the bytes EF BF BD.
TEST(LastLines, CutsDecodesAndDropsCarriageReturns) {
    EXPECT_EQ(quenk_launch::last_lines(""), "");
    EXPECT_EQ(quenk_launch::last_lines("a\r\nb\r\n"), "a\nb");
    EXPECT_EQ(quenk_launch::last_lines("a\nb", 1), "b");
    EXPECT_EQ(quenk_launch::last_lines("x\xff\n"), "x\xef\xbf\xbd");
}

}  // namespace
