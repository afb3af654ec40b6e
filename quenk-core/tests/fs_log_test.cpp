/*
 * Tests file replacement, UTC time stamps and the launcher log against real files in temporary
 * directories. Writes must be all or nothing, also with two writers and a reader at work, and must
 * leave no extra files behind. The log tests cover rotation by size, the text of error lines, a
 * log that has no file to write to, and lines written from several threads.
 */
#include "quenk-core/fs.hpp"
#include "quenk-core/launcher_log.hpp"
#include "quenk-core/tests/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <thread>

using namespace quenk_core;
using quenk_common::LauncherError;
using quenk_test::TempDir;
namespace fs = std::filesystem;

namespace {

// A file that cannot be read gives a marker text, so a comparison fails with a readable message
// instead of an exception.
std::string slurp(const fs::path& p) {
    return read_file(p).value_or("<missing>");
}

// Directory order is not defined, so the names are sorted before they are compared.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(WriteFileAtomic, CreatesMissingDirectoriesAndReplacesWhole) {
    TempDir dir;
    auto target = dir / "meta/deep/manifest.json";
    ASSERT_TRUE(write_file_atomic(target, "first"));
    EXPECT_EQ(slurp(target), "first");

    // A reader that opened the old file keeps reading the old content.
    int fd = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The new content goes in under the same name while fd stays tied to the old file. Writing in
    // place would change what fd reads.
    ASSERT_TRUE(write_file_atomic(target, "second, longer"));
    char buf[32] = {};
    // Asks for up to 32 bytes and gets 5, the length of "first"; the longer second text would give
    // 14.
    EXPECT_EQ(::read(fd, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "first");
    ::close(fd);
    EXPECT_EQ(slurp(target), "second, longer");
    // Only the target may remain, so a leftover temporary file fails here.
    EXPECT_EQ(names_in(dir / "meta/deep"), std::vector<std::string>{"manifest.json"});
}

TEST(WriteFileAtomic, FailuresNameTheStepAndLeaveTheTarget) {
    TempDir dir;
    // The parent cannot be made: a file stands where the directory should be.
    std::ofstream(dir / "blocker") << "x";
    auto no_dir = write_file_atomic(dir / "blocker/sub/file.json", "x");
    ASSERT_FALSE(no_dir);
    ASSERT_TRUE(no_dir.error().is<LauncherError::File>());
    // The error names the directory that could not be made, not the file asked for.
    EXPECT_EQ(no_dir.error().get_if<LauncherError::File>()->path, dir / "blocker/sub");

    // The rename fails when a directory holds the target's name: the
    // target is untouched and no temporary file is left behind.
    fs::create_directories(dir / "target.json/inner");
    // A file cannot be renamed over a directory, so this fails at the last step, after the new
    // content was written.
    auto no_rename = write_file_atomic(dir / "target.json", "new");
    ASSERT_FALSE(no_rename);
    EXPECT_EQ(no_rename.error().get_if<LauncherError::File>()->path, dir / "target.json");
    EXPECT_TRUE(fs::is_directory(dir / "target.json/inner"));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"blocker", "target.json"}));
}

TEST(WriteFileAtomic, ConcurrentWritersNeverTearTheFile) {
    TempDir dir;
    auto target = dir / "cache/stats/boards.json";
    // The two texts differ in letter and length, so a mix of both or a cut-off copy equals
    // neither.
    std::string a(200'000, 'a'), b(300'000, 'b');
    std::thread ta([&] {
        // An ASSERT that fails in here returns from the lambda only: this writer stops, and the
        // other goes on.
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(write_file_atomic(target, a));
    });
    std::thread tb([&] {
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(write_file_atomic(target, b));
    });
    for (int i = 0; i < 200; ++i) {
        auto now = read_file(target);
        // The file may not exist yet on the first rounds, so a failed read is no fault.
        if (now) {
            EXPECT_TRUE(*now == a || *now == b) << "torn file of " << now->size() << " bytes";
        }
    }
    ta.join();
    tb.join();
    EXPECT_EQ(names_in(dir / "cache/stats"), std::vector<std::string>{"boards.json"});
}

TEST(UtcTimestamp, CivilDatesAndTheClockBefore1970) {
    // Times before 1970 are held at the epoch and do not count backwards.
    EXPECT_EQ(utc_timestamp_at(-5), "1970-01-01 00:00:00");
    EXPECT_EQ(utc_timestamp_at(0), "1970-01-01 00:00:00");
    // The year 2000 is a leap year because 400 divides it, so 29 February exists and one second
    // later it is March.
    EXPECT_EQ(utc_timestamp_at(951'868'799), "2000-02-29 23:59:59");
    EXPECT_EQ(utc_timestamp_at(951'868'800), "2000-03-01 00:00:00");
    EXPECT_EQ(utc_timestamp_at(4'102'444'800), "2100-01-01 00:00:00");
}

namespace {

// Whether `line` is a "YYYY-MM-DD HH:MM:SS " time stamp followed by `rest`.
bool stamped(std::string_view line, std::string_view rest) {
    constexpr std::string_view form = "0000-00-00 00:00:00 ";
    // The lengths must match first; this also keeps line[i] below within the line.
    if (line.size() != form.size() + rest.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        // A '0' in the form stands for any digit, and the other characters must match exactly. The
        // values are not checked, so month 99 would pass.
        if (form[i] == '0' ? !digit : line[i] != form[i]) return false;
    }
    return line.substr(form.size()) == rest;
}

}  // namespace

TEST(LauncherLog, RotatesOnlyAboveOneMillionBytes) {
    const std::string text = "launcher 0.2.1 açıldı | /root";
    // The two sizes lie on either side of the limit: exactly 1,000,000 bytes stay, one more
    // rotates.
    for (std::size_t size : {1'000'000u, 1'000'001u}) {
        TempDir root;
        fs::create_directories(root / "logs");
        std::ofstream(root / "logs/launcher.log") << std::string(size, 'x');
        {
            // The inner block ends the log's life before the file is read back.
            auto log = open_launcher_log(root.path());
            log_line(log, text);
        }
        auto current = slurp(root / "logs/launcher.log");
        if (size == 1'000'000u) {
            EXPECT_FALSE(fs::exists(root / "logs/launcher.onceki.log"));
            // The old bytes stay and one line is added: 20 bytes of stamp and blank, the text, and
            // a line end.
            EXPECT_EQ(current.size(), size + 20 + text.size() + 1);
        } else {
            // The old file is kept whole under the other name, and the new one starts with just
            // this line.
            EXPECT_EQ(fs::file_size(root / "logs/launcher.onceki.log"), size);
            EXPECT_TRUE(stamped(current, text + "\n")) << current;
        }
    }
}

TEST(LauncherLog, ErrorLinesCarryTheChainAndNoFileDropsAll) {
    TempDir root;
    {
        auto log = open_launcher_log(root.path());
        log_error(log, "oyna",
                  LauncherError::file("/x/y", std::make_error_code(std::errc::permission_denied)));
        log_error(log, "oyna", LauncherError::verify("/x/z", "abc", "def"));
    }
    auto text = slurp(root / "logs/launcher.log");
    // The cause follows " <- " after the player's message, so the log says why the file step
    // failed.
    EXPECT_NE(text.find(" HATA [oyna] Dosya işlemi başarısız: /x/y <- Permission denied\n"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find(" HATA [oyna] İndirilen dosya doğrulanamadı: /x/z (beklenen abc, bulunan def)\n"),
        std::string::npos);

    // A root that is a file: no logs directory, nothing written, no failure.
    std::ofstream(root / "plainfile") << "";
    auto dropped = open_launcher_log(root / "plainfile");
    EXPECT_FALSE(dropped.has_file());
    // Logging without a file must simply do nothing; callers need not ask has_file() first.
    log_line(dropped, "lost");
}

TEST(LauncherLog, ConcurrentLinesStayWhole) {
    TempDir root;
    {
        auto log = open_launcher_log(root.path());
        std::vector<std::thread> threads;
        // Each thread writes lines of its own letter, so a line that holds two letters shows that
        // writes ran into each other.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 200; ++i)
                    log_line(log, std::string(500, static_cast<char>('a' + t)));
            });
        for (auto& th : threads) th.join();
    }
    std::istringstream in(slurp(root / "logs/launcher.log"));
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        // 20 bytes of stamp and blank, then the 500 letters.
        ASSERT_EQ(line.size(), 20u + 500u);
        // Position 20 is the first letter after the stamp; the rest of the line must repeat it.
        EXPECT_EQ(line.find_first_not_of(line[20], 20), std::string::npos);
    }
    // Four threads with 200 lines each: none lost, none split.
    EXPECT_EQ(count, 800);
}
