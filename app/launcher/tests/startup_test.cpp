/*
 * Checks the parts of the launcher that work without a server: which directory becomes the root,
 * what start_launcher leaves in the log or on stderr, how the main window is fitted to the screen,
 * and how a LauncherError turns into the JSON for the page. Root choice and error texts are tables
 * of inputs and expected results that a loop runs through. The window test works on a FakeApp that
 * records the calls made on its window, so doing nothing shows as an empty list.
 */
#include "app/launcher/command_error.hpp"
#include "app/launcher/tests/fakes.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/tests/temp_dir.hpp"

#include <gtest/gtest.h>

using namespace app_launcher;
using namespace app_test;
using quenk_common::LauncherError;
namespace fs = std::filesystem;

// The first candidate, if set and not empty, wins even with a letter outside ASCII, as in /data/ö
// quenk. The two data directories are tried next and skipped when their path is not pure ASCII:
// /home/şule/.local/share gives way to /usr/share/QUENK, and with /opt/ü as well the last
// candidate is used unchanged.
TEST(LauncherRoot, CandidatesInOrderWithTheAsciiRule) {
    auto cwd = fs::current_path();
    struct Case {
        RootCandidates candidates;
        fs::path root;
    } cases[] = {
        {{std::string("/data/ö quenk"), "/home/u/.local/share", "/usr/share", "/var/lib/quenk"},
         "/data/ö quenk"},
        {{std::string(""), "/home/u/.local/share", "/usr/share", "/var/lib/quenk"},
         "/home/u/.local/share/.quenk"},
        {{std::nullopt, "/home/şule/.local/share", "/usr/share", "/var/lib/quenk"},
         "/usr/share/QUENK"},
        {{std::nullopt, "/home/şule", "/opt/ü", "/var/lib/quenk"}, "/var/lib/quenk"},
        {{std::nullopt, "", "", "/var/lib/quenk"}, cwd / "./.quenk"},
        {{std::string("rel/root"), "/x", "/y", "/z"}, cwd / "rel/root"},
    };
    // Paths compare element by element, so the single dot in the expected cwd/./.quenk counts and
    // must not be normalized away.
    for (auto& c : cases) EXPECT_EQ(choose_launcher_root(c.candidates), c.root);
}

TEST(LauncherStart, OpensTheLogAndRefusesABrokenBuiltInList) {
    quenk_test::TempDir root;
    RootCandidates here{root.path().string(), "", "", "/var/lib/quenk"};
    auto state = start_launcher({}, here);
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)->root, root.path());
    EXPECT_EQ((*state)->embedded_content_list.server.name, "QUENK");
    EXPECT_TRUE((*state)->stats_connection);
    auto log = quenk_core::read_file(root / "logs/launcher.log").value();
    EXPECT_NE(log.find(" launcher 0.2.1 açıldı | " + root.path().string() + "\n"),
              std::string::npos)
        << log;

    // A list that cannot be read ends the start with code 1 and one line on stderr. Column 12 is
    // the closing brace of the twelve characters in the test list, where the reader finds that
    // minecraft is missing.
    testing::internal::CaptureStderr();
    auto broken = start_launcher({}, here, "{\"schema\":1}");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), 1);
    EXPECT_EQ(err,
              "gömülü içerik listesi okunamadı: İçerik listesi okunamadı: içeriği bozuk ya da "
              "eksik <- missing field `minecraft` at line 1 column 12\n");
}

TEST(FitMainWindow, ShrinksOnlyAWindowLargerThanItsWorkArea) {
    FakeApp app;
    app.main.area = WorkArea{0, 0, 1024, 700};
    app.main.size = PhysicalSize{1280, 720};
    fit_main_window(app);
    // 1280x720 exceeds the area in both directions and is cut to 1024x700; centering comes after
    // the resize because it depends on the new size.
    EXPECT_EQ(app.main.calls(), (std::vector<std::string>{"size 1024x700", "center"}));

    FakeApp fits;
    fits.main.area = WorkArea{0, 0, 1920, 1040};
    fits.main.size = PhysicalSize{1280, 720};
    fit_main_window(fits);
    EXPECT_TRUE(fits.main.calls().empty());

    FakeApp unknown;
    unknown.main.size = PhysicalSize{1280, 720};
    // With no known work area, and then with no window, the call must simply do nothing.
    fit_main_window(unknown);
    EXPECT_TRUE(unknown.main.calls().empty());
    unknown.has_window = false;
    fit_main_window(unknown);
}

TEST(CommandErrors, KindFollowsTheCaseAndDetailTheChain) {
    struct Case {
        LauncherError error;
        const char* json;
    } cases[] = {
        {LauncherError::file("/r/x", std::make_error_code(std::errc::permission_denied)),
         R"({"kind":"disk","message":"Dosya işlemi başarısız: /r/x","detail":"Dosya işlemi başarısız: /r/x <- Permission denied"})"},
        {LauncherError::status("http://h/a", 404),
         R"({"kind":"data","message":"Sunucu 404 yanıtı verdi: http://h/a","detail":"Sunucu 404 yanıtı verdi: http://h/a"})"},
        {LauncherError::verify("/r/j", "1 bayt", "2 bayt"),
         R"j({"kind":"integrity","message":"İndirilen dosya doğrulanamadı: /r/j","detail":"İndirilen dosya doğrulanamadı: /r/j (beklenen 1 bayt, bulunan 2 bayt)"})j"},
        {LauncherError::read("İçerik listesi", "x"),
         R"({"kind":"data","message":"İçerik listesi okunamadı: x","detail":"İçerik listesi okunamadı: x"})"},
        {LauncherError::message(quenk_common::Notice::GameBusy),
         R"({"kind":"input","message":"Oyun zaten hazırlanıyor ya da açık.","detail":"Oyun zaten hazırlanıyor ya da açık."})"},
        {LauncherError::launch("d"),
         R"({"kind":"launch","message":"Oyun başlatılamadı: d","detail":"Oyun başlatılamadı: d"})"},
        // A library's own words never reach the page.
        {LauncherError::network("http://h/a",
                                quenk_common::ErrorSource{"sunucuya bağlanılamadı", nullptr})
             .with_log_detail("Couldn't connect to server"),
         R"({"kind":"network","message":"Bağlantı kurulamadı: http://h/a","detail":"Bağlantı kurulamadı: http://h/a <- sunucuya bağlanılamadı"})"},
        {LauncherError::malformed("Sürüm listesi", "EOF while parsing a value at line 1 column 1"),
         R"({"kind":"data","message":"Sürüm listesi okunamadı: içeriği bozuk ya da eksik","detail":"Sürüm listesi okunamadı: içeriği bozuk ya da eksik"})"},
    };
    // The whole JSON text is compared, so the order of the keys is fixed too.
    for (auto& c : cases) EXPECT_EQ(command_error_from(c.error).to_json(), c.json);
    EXPECT_EQ(
        command_error_kind_key(
            command_error_from(LauncherError::network("u", quenk_common::ErrorSource{"x", nullptr}))
                .kind),
        "network");
}
