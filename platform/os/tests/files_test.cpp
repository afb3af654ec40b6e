/*
 * Checks whole-file replacement, temporary names and capped reading against a real folder. The
 * tests write with write_file_atomic, read back with read_file, and list the folder to show that
 * no temporary file stays behind after success, failure or a race. One test runs three writers
 * against a reader to show that a reader sees one complete version or another, never a mixture.
 */
#include "platform/os/files.hpp"

#include "fixture.hpp"

#include <atomic>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace os = platform::os;
namespace fs = std::filesystem;

namespace {

using Files = TempDirTest;

// Names only, in whatever order the system lists them, so the comparisons below are made where a
// single entry is expected. Hidden files are listed too, so a leftover temporary would show up.
std::vector<fs::path> entries(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    return out;
}

TEST_F(Files, WriteCreatesFoldersAndReplacesWhole) {
    const fs::path target = dir() / "a" / "b" / "state.json";
    ASSERT_TRUE(os::write_file_atomic(target, "first, longer content")) << "create";
    EXPECT_EQ(*os::read_file(target, 1024), "first, longer content");
    // The second text is shorter on purpose: writing over the old file in place without truncating
    // would leave the tail of the first one.
    ASSERT_TRUE(os::write_file_atomic(target, "second"));
    EXPECT_EQ(*os::read_file(target, 1024), "second");
    ASSERT_TRUE(os::write_file_atomic(target, ""));
    EXPECT_EQ(*os::read_file(target, 1024), "");
    EXPECT_EQ(entries(target.parent_path()),
              std::vector<fs::path>{"state.json"});  // no temporary left
}

TEST_F(Files, PrivateModeAndSyncOff) {
    const fs::path target = dir() / "token.json";
    os::WriteOptions options;
    options.mode = 0600;
    options.sync = false;
    ASSERT_TRUE(os::write_file_atomic(target, "secret", options));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Files, FailedWriteKeepsTheOldTargetAndLeavesNoTemporary) {
    // The target is a non-empty folder: the rename fails after the data is written.
    const fs::path target = dir() / "busy";
    fs::create_directories(target / "inside");
    auto r = os::write_file_atomic(target, "data");
    ASSERT_FALSE(r.has_value());
    // The operation name shows that the failure came at the last step, after a temporary had been
    // written, which is the case where one could be left over.
    EXPECT_EQ(r.error().operation, "rename");
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(entries(dir()), std::vector<fs::path>{"busy"});

    // A parent that is a file cannot be created.
    std::ofstream(dir() / "file") << "x";
    auto nested = os::write_file_atomic(dir() / "file" / "child", "data");
    ASSERT_FALSE(nested.has_value());
    EXPECT_EQ(*os::read_file(dir() / "file", 10), "x");
}

TEST_F(Files, TemporaryNamesAreUniqueAndBesideTheTarget) {
    const fs::path target = dir() / "x.json";
    std::set<fs::path> names;
    // The target stays the same for all 1000 calls, so the names must differ by more than the
    // target and the process id. The set drops duplicates, so one repeated name would make its
    // size 999.
    for (int i = 0; i < 1000; ++i) {
        const fs::path p = os::temporary_path_for(target);
        EXPECT_EQ(p.parent_path(), dir());
        EXPECT_NE(p.filename().string().find(std::to_string(::getpid())), std::string::npos);
        names.insert(p);
    }
    EXPECT_EQ(names.size(), 1000u);
}

TEST_F(Files, ConcurrentWritersNeverTearTheFile) {
    const fs::path target = dir() / "shared.bin";
    const std::size_t size = 256 * 1024;
    // The file must exist before the reader starts, because the reader counts a failed read as an
    // error.
    ASSERT_TRUE(os::write_file_atomic(target, std::string(size, 'a')));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    for (char c : {'b', 'c', 'd'}) {
        writers.emplace_back([&, c] {
            // Each writer fills the file with its own single letter, so any two different bytes in
            // one read prove a mixture.
            const std::string content(size, c);
            os::WriteOptions fast;
            fast.sync = false;
            for (int i = 0; i < 60; ++i)
                if (!os::write_file_atomic(target, content, fast)) ++failed;
        });
    }
    std::thread reader([&] {
        while (!stop) {
            // The cap is twice the expected size, so a file that is too long is read and counted
            // as torn instead of failing as too large.
            auto content = os::read_file(target, size * 2);
            if (!content) {
                ++failed;
                continue;
            }
            // The size is compared first, which also keeps front() from being called on an empty
            // string.
            if (content->size() != size ||
                content->find_first_not_of(content->front()) != std::string::npos)
                ++torn;
        }
    });
    // The writers are joined before stop is set, so the reader keeps reading for as long as they
    // replace the file.
    for (auto& w : writers) w.join();
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(entries(dir()), std::vector<fs::path>{"shared.bin"});
}

TEST_F(Files, ReadHonoursItsCapAndReportsWhatIsWrong) {
    const fs::path file = dir() / "f";
    ASSERT_TRUE(os::write_file_atomic(file, std::string(100, 'x')));
    // The cap is inclusive: 100 bytes pass with a cap of 100 and fail with 99.
    EXPECT_EQ(os::read_file(file, 100)->size(), 100u);
    EXPECT_EQ(os::read_file(file, 99).error().code, std::errc::file_too_large);
    auto missing = os::read_file(dir() / "none", 10);
    EXPECT_TRUE(missing.error().is_not_found());
    EXPECT_NE(missing.error().display().find("none"), std::string::npos);
    EXPECT_EQ(os::read_file(dir(), 10).error().code, std::errc::is_a_directory);
    // Files without a size (procfs) are read to their end, still capped.
    EXPECT_FALSE(os::read_file("/proc/self/status", 1 << 20)->empty());
    EXPECT_EQ(os::read_file("/proc/self/status", 10).error().code, std::errc::file_too_large);
}

}  // namespace
