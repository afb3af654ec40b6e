/*
 * Runs the downloader against local HTTP servers and checks what ends up on disk, in the request
 * log and in the progress events. Most tests put bytes in a served directory or script the
 * replies, build jobs from the bytes they expect, run them to the end on the fixture's runtime,
 * and then compare files, part files and errors. The fixture's helpers handle one file or a whole
 * list, and its sink gathers events until a test clears it. Disk failures come from replacements
 * of three C library flush calls, steered by one global pointer that has to be null again before
 * the faults it points to go away.
 */
#include "quenk-common/download.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-common/tasks.hpp"
#include "testing/recording_sink.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// Failures of the file layer: the writes of the file at `path` fail, as
// every wait for them or flush of them then says; with `file_system`, every
// flush of a whole file system fails as well.
struct FileFaults {
    // Compared byte for byte with the target of a descriptor's link under /proc, so it must be
    // absolute and have its symbolic links resolved, or no descriptor ever matches.
    std::string path;
    // When false, syncfs still goes to the kernel while the calls on the one file fail, so the
    // failure can only be found by asking about that file.
    bool file_system = false;
};
// Null means no failure is asked for. It is atomic because the flush calls may run on other
// threads than the test that sets it. It does not own the object, which lives on the setting
// test's stack.
std::atomic<const FileFaults*> file_faults{nullptr};

// Finds out which file a descriptor belongs to by reading its link under /proc/self/fd, since the
// flush calls are given only a number. A descriptor whose link can't be read counts as not
// failing.
bool writes_fail(int fd) {
    const FileFaults* faults = file_faults.load();
    if (faults == nullptr) return false;
    char target[4096];
    const std::string link = fmt::format("/proc/self/fd/{}", fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the length has to come from its result; the check for
    // n > 0 also keeps -1 from becoming a huge length.
    return n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == faults->path;
}

// Follows the C library's convention of -1 with the cause in errno, so callers can't tell it from
// a real device error.
int fail_with_io_error() {
    errno = EIO;
    return -1;
}

}  // namespace

// The C library's calls that report failed writes, taken over for this whole
// test program: each is the kernel's unless a failure was asked for.
extern "C" int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
    if (writes_fail(fd)) return fail_with_io_error();
    // Goes to the kernel by system call number, because calling sync_file_range by name here would
    // call this very function without end.
    return static_cast<int>(::syscall(SYS_sync_file_range, fd, offset, count, flags));
}

// Just sync_file_range, fdatasync and syncfs are taken over. A flush made through another call,
// such as fsync, would reach the kernel and escape the faults asked for.
extern "C" int fdatasync(int fd) {
    if (writes_fail(fd)) return fail_with_io_error();
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

// Looks at the flag alone and not at the descriptor, as a flush of a whole file system isn't tied
// to one file. The noexcept matches the C library's own declaration, which a redefinition must
// agree with.
extern "C" int syncfs(int fd) noexcept {
    const FileFaults* faults = file_faults.load();
    if (faults != nullptr && faults->file_system) return fail_with_io_error();
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;
namespace fs = std::filesystem;
using quenk_common::DownloadJob;
using quenk_common::LauncherError;
using quenk_common::ProgressEvent;
using quenk_common::ProgressUnit;
using quenk_common::Stage;
using quenk_testing::read_file;
using quenk_testing::write_file;

std::string sha1(std::string_view bytes) {
    return quenk_common::hash::hash_bytes(bytes, quenk_common::HashAlgorithm::Sha1);
}

// Makes a repeatable body whose bytes cycle every 23 positions: with seed 'a' it starts a, h, o,
// v, f, from the offsets 0, 7, 14, 21 and 28 % 23 = 5. Two different seeds differ at every
// position, so a file spliced from two bodies can't pass for either.
std::string content(std::size_t n, char seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + (i * 7) % 23);
    return s;
}

// Each test gets a fresh runtime, downloader, sink and temporary directory, so changes to the
// downloader's settings stay within one test.
class Download : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the client is built, so that proxy settings of the machine don't come
        // between the client and the local servers.
        quenk_testing::clear_proxy_environment();
        // The 3 is the number of retries after the first attempt, which is why a server that keeps
        // answering 503 is asked four times.
        downloader.emplace(quenk_common::Downloader{*quenk_common::build_http_client(), 16, 3});
    }

    // Takes size and digest from `bytes`, which is what the test expects and not necessarily what
    // the server sends; passing other bytes here is how tests provoke a verification failure.
    // Without a size or digest the field stays unset and can't be checked.
    DownloadJob job(std::string url, const fs::path& path, std::string_view bytes,
                    bool with_size = true, bool with_digest = true) {
        DownloadJob j;
        j.url = std::move(url);
        j.path = path;
        if (with_size) j.size = bytes.size();
        if (with_digest) j.digest = quenk_common::download::expected_sha1(sha1(bytes));
        return j;
    }

    // Runs a single download to its end on the calling thread. The outer value() unwraps the
    // task's own result, and the expected inside it, holding success or the download's error, is
    // handed to the test. With `calls`, each progress report is recorded in order.
    tl::expected<void, LauncherError> fetch(DownloadJob j,
                                            std::optional<std::string> validator = std::nullopt,
                                            std::vector<std::uint64_t>* calls = nullptr) {
        quenk_common::ByteProgress progress = [calls](std::uint64_t n) {
            if (calls) calls->push_back(n);
        };
        return quenk_common::block_on(runtime,
                                      quenk_common::download_file(*downloader, std::move(j),
                                                                  std::move(validator), progress))
            .value();
    }

    // Runs a whole list in the same way, reporting to the shared sink under Stage::Assets. Events
    // of successive calls add up there, so a test that compares the full event list must clear the
    // sink in between.
    tl::expected<quenk_common::DownloadSummary, LauncherError> all(std::vector<DownloadJob> jobs,
                                                                   bool repair = false) {
        return quenk_common::block_on(runtime,
                                      quenk_common::download_all(std::move(jobs), *downloader, sink,
                                                                 Stage::Assets, repair))
            .value();
    }

    rt::ThreadedRuntime runtime;
    std::optional<quenk_common::Downloader> downloader;
    quenk_testing::RecordingSink sink;
    quenk_testing::TempDir root;
};

// The first run must fetch everything and the second nothing. The parent directories x/0, x/1 and
// x/2 don't exist beforehand, so the download has to create them.
TEST_F(Download, InstallsAListThenFindsItCurrent) {
    quenk_testing::TempDir www;
    std::vector<std::string> bodies = {content(1000, 'a'), content(70000, 'b'), content(1, 'c')};
    std::vector<DownloadJob> jobs;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        write_file(www / fmt::format("o/{}", i), bodies[i]);
    }
    quenk_testing::StaticServer server(www.path());
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        jobs.push_back(
            job(server.url(fmt::format("o/{}", i)), root / fmt::format("x/{}/f", i), bodies[i]));
        total += bodies[i].size();
    }
    auto first = all(jobs);
    ASSERT_TRUE(first.has_value()) << quenk_common::error_chain_text(first.error());
    // The summary holds files downloaded, files skipped and bytes fetched: here 3, 0 and 1000 +
    // 70000 + 1 = 71001.
    EXPECT_EQ(*first, (quenk_common::DownloadSummary{3, 0, total}));
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(read_file(root / fmt::format("x/{}/f", i)), bodies[i]);
        EXPECT_FALSE(fs::exists(root / fmt::format("x/{}/f.part", i)));
    }
    EXPECT_EQ(sink.milestones(),
              (std::vector{ProgressEvent::started(Stage::Assets, total, ProgressUnit::Bytes),
                           ProgressEvent::finished(Stage::Assets)}));
    EXPECT_EQ(sink.advanced_sum(Stage::Assets), total);

    sink.clear();
    // The request count is taken before the second run, because equal counts are what prove that
    // files were judged current from the disk alone, even with repair on.
    auto before = server.requests().size();
    auto second = all(jobs, /*repair=*/true);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, (quenk_common::DownloadSummary{0, 3, 0}));
    EXPECT_EQ(server.requests().size(), before);
    // The whole event list is compared and not just the milestones, so a stray advance event for a
    // skipped file would fail here. The announced total is 0, as nothing needs fetching.
    EXPECT_EQ(sink.events(),
              (std::vector{ProgressEvent::started(Stage::Assets, 0, ProgressUnit::Bytes),
                           ProgressEvent::finished(Stage::Assets)}));
}

// An empty list still has to report a start and a finish, or whoever waits for the stage to end
// would never see it.
TEST_F(Download, EmptyListDuplicatesAndUnsizedJobs) {
    auto empty = all({});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, (quenk_common::DownloadSummary{0, 0, 0}));
    EXPECT_EQ(sink.events(),
              (std::vector{ProgressEvent::started(Stage::Assets, 0, ProgressUnit::Bytes),
                           ProgressEvent::finished(Stage::Assets)}));

    quenk_testing::TempDir www;
    write_file(www / "a", "aaaa");
    write_file(www / "b", "bb");
    quenk_testing::StaticServer server(www.path());
    sink.clear();
    // "d/a" and "d//a" differ as text but are equal as paths, so the second job is a duplicate: it
    // is dropped and counted neither as downloaded nor as skipped. Fetching both would have two
    // transfers writing one part file.
    auto r = all({job(server.url("a"), root / "d/a", "aaaa"),
                  job(server.url("a"), root / "d//a", "aaaa"),
                  job(server.url("b"), root / "d/b", "bb", /*with_size=*/false)});
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(r->downloaded, 2u);
    EXPECT_EQ(r->skipped, 0u);
    // One job without a size makes a byte total impossible, so the whole list is measured in
    // files: two, after the duplicate is dropped.
    EXPECT_EQ(sink.milestones().front(),
              ProgressEvent::started(Stage::Assets, 2, ProgressUnit::Files));
    EXPECT_EQ(sink.advanced_sum(Stage::Assets), 2u);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(Download, MoreFilesThanTransfersAtOnce) {
    // One transfer at a time while finished files are flushed and renamed
    // beside it: every file still arrives whole, each exactly once.
    downloader->parallelism = 1;
    quenk_testing::TempDir www;
    std::vector<DownloadJob> jobs;
    std::vector<std::string> bodies;
    for (int i = 0; i < 6; ++i)
        bodies.push_back(content(3000 + 1000 * i, static_cast<char>('a' + i)));
    for (std::size_t i = 0; i < bodies.size(); ++i)
        write_file(www / fmt::format("{}", i), bodies[i]);
    quenk_testing::StaticServer server(www.path());
    for (std::size_t i = 0; i < bodies.size(); ++i)
        jobs.push_back(
            job(server.url(fmt::format("{}", i)), root / fmt::format("d/{}", i), bodies[i]));
    auto r = all(jobs);
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(r->downloaded, bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(read_file(root / fmt::format("d/{}", i)), bodies[i]);
        EXPECT_FALSE(fs::exists(root / fmt::format("d/{}.part", i)));
    }
    // Six requests for six files: no file was asked for again.
    EXPECT_EQ(server.requests().size(), bodies.size());
}

TEST_F(Download, ResumesAPartFileWithARangeRequest) {
    quenk_testing::TempDir www;
    std::string body = content(50000, 'r');
    write_file(www / "jar", body);
    quenk_testing::StaticServer server(www.path());
    // The part file is a true prefix of the body, and the job carries a digest, which is what
    // allows resuming without a validator: a wrong prefix would be caught at the end.
    write_file(root / "v/c.jar.part", body.substr(0, 20000));
    std::vector<std::uint64_t> calls;
    auto r = fetch(job(server.url("jar"), root / "v/c.jar", body), std::nullopt, &calls);
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(read_file(root / "v/c.jar"), body);
    ASSERT_FALSE(calls.empty());
    // The bytes already on disk are reported first as one step of 20000, and the 30000 fetched
    // ones follow, so the sum still reaches the full 50000.
    EXPECT_EQ(calls.front(), 20000u);
    std::uint64_t sum = 0;
    for (auto c : calls) sum += c;
    EXPECT_EQ(sum, body.size());
    ASSERT_EQ(server.requests().size(), 1u);
    // The two quoted fields at the end of a log line are the Range and If-Range headers, with "-"
    // for one that wasn't sent.
    EXPECT_EQ(server.requests()[0], "GET /jar 206 \"bytes=20000-\" \"-\"");
}

TEST_F(Download, PartFileAsLongAsTheFileRestartsAfter416) {
    quenk_testing::TempDir www;
    std::string body = content(3000, 'q');
    write_file(www / "f", body);
    quenk_testing::StaticServer server(www.path());
    // 4000 bytes are on disk but the served file has 3000, so the range starts past its end and
    // the server answers 416. The seed differs too, so any leftover byte would spoil the result.
    write_file(root / "f.part", content(4000, 'z'));
    auto r = fetch(job(server.url("f"), root / "f", body));
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(read_file(root / "f"), body);
    auto log = server.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "GET /f 416 \"bytes=4000-\" \"-\"");
    // The second request carries no range: the part file was given up and the whole file asked
    // for.
    EXPECT_EQ(log[1], "GET /f 200 \"-\" \"-\"");
}

TEST_F(Download, ValidatorIsSentAsIfRangeAndAChangedFileComesWhole) {
    quenk_testing::TempDir www;
    std::string body = content(9000, 'n');
    write_file(www / "p.zip", body);
    quenk_testing::StaticServer server(www.path());
    write_file(root / "p.zip.part", content(100, 'o'));
    // With no digest, only the validator can vouch for the part file, so it is what lets the range
    // be sent at all.
    auto j = job(server.url("p.zip"), root / "p.zip", body, true, /*with_digest=*/false);
    auto r = fetch(j, "\"stale-etag\"");
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(read_file(root / "p.zip"), body);
    // The stale tag makes the server send the whole file with 200. The 100 old bytes must then be
    // dropped, not kept in front of the 9000 new ones. The server logs a quote inside a header as
    // \x22.
    EXPECT_EQ(server.requests().at(0), "GET /p.zip 200 \"bytes=100-\" \"\\x22stale-etag\\x22\"");
}

TEST_F(Download, ServerIgnoringRangeAndLeftoversWithoutDigest) {
    std::string body = content(5000, 'i');
    quenk_testing::TempDir www;
    write_file(www / "b", body);
    // The doubled braces are fmt's escape for single ones in the JSON. The route has one reply,
    // which the server repeats for every further request.
    quenk_testing::ScriptServer server(
        fmt::format(R"({{"routes": {{"/b": [{{"body_file": "{}"}}]}}}})", (www / "b").string()));
    // The server answers the ranged request with 200: the part file starts over.
    write_file(root / "b.part", body.substr(0, 1000));
    std::vector<std::uint64_t> calls;
    ASSERT_TRUE(fetch(job(server.url("b"), root / "b", body), std::nullopt, &calls).has_value());
    EXPECT_EQ(read_file(root / "b"), body);
    std::uint64_t sum = 0;
    for (auto c : calls) sum += c;
    EXPECT_EQ(sum, body.size());  // the earlier part file is not counted
    EXPECT_NE(server.requests_json().find("\"range\": \"bytes=1000-\""), std::string::npos);

    // No digest and no validator: a leftover part file is not resumed.
    write_file(root / "c.part", body.substr(0, 1000));
    ASSERT_TRUE(fetch(job(server.url("b"), root / "c", body, true, false)).has_value());
    EXPECT_EQ(read_file(root / "c"), body);
    EXPECT_EQ(server.count("/b"), 2);
    // Searching from the last "/b" in the log leaves out the first fetch, whose range request
    // would otherwise be found.
    EXPECT_EQ(server.requests_json().find("bytes=1000-", server.requests_json().rfind("\"/b\"")),
              std::string::npos);
}

// The server honours the range but starts its reply at 0 instead of 1500. Appending it would give
// 1500 + 4000 = 5500 bytes with a repeated beginning, so the reply has to be refused and the file
// requested again, which makes two requests.
TEST_F(Download, RangeStartingElsewhereIsNotSpliced) {
    std::string body = content(4000, 'w');
    quenk_testing::TempDir www;
    write_file(www / "b", body);
    quenk_testing::ScriptServer server(fmt::format(
        R"({{"routes": {{"/b": [{{"body_file": "{}", "ranges": true, "range_start": 0}}]}}}})",
        (www / "b").string()));
    write_file(root / "b.part", body.substr(0, 1500));
    auto r = fetch(job(server.url("b"), root / "b", body));
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(read_file(root / "b"), body);
    EXPECT_EQ(server.count("/b"), 2);
}

// A 404 is final and is reported after one request, whereas a 503 may pass and uses up the
// retries: 1 + 3 = 4 requests.
TEST_F(Download, StatusErrorsAndRetries) {
    quenk_testing::ScriptServer server(R"({"routes": {
        "/missing": [{"status": 404}],
        "/busy": [{"status": 503}]}})");
    auto missing = fetch(job(server.url("missing"), root / "m", "x"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().display(), "Sunucu 404 yanıtı verdi: " + server.url("missing"));
    EXPECT_EQ(server.count("/missing"), 1);
    EXPECT_FALSE(fs::exists(root / "m.part"));  // made for the attempt, never written

    auto start = rt::Clock::now();
    auto busy = fetch(job(server.url("busy"), root / "b", "x"));
    auto elapsed = rt::Clock::now() - start;
    ASSERT_FALSE(busy.has_value());
    EXPECT_EQ(busy.error().get_if<LauncherError::Status>()->status, 503);
    EXPECT_EQ(server.count("/busy"), 4);
    // A lower bound only, showing that the three retries are spaced out by waits; an upper bound
    // would fail on a slow machine.
    EXPECT_GE(elapsed, 5200ms);
    EXPECT_FALSE(fs::exists(root / "b"));
}

TEST_F(Download, VerificationFailuresDeleteThePartFile) {
    // One retry keeps the test short and still shows that a failed verification is tried again,
    // hence two requests for /short.
    downloader->retries = 1;
    quenk_testing::ScriptServer server(R"({"routes": {
        "/short": [{"body": "abc"}],
        "/long": [{"body": "abcdefgh"}]}})");
    // A digest in upper case never matches the lower-case hex of the file.
    auto upper = job(server.url("short"), root / "u", "abc");
    for (auto& c : upper.digest->hex) c = static_cast<char>(std::toupper(c));
    auto r = fetch(upper);
    ASSERT_FALSE(r.has_value());
    ASSERT_TRUE(r.error().is<LauncherError::Verify>());
    EXPECT_EQ(quenk_common::error_chain_text(r.error()),
              fmt::format("İndirilen dosya doğrulanamadı: {} (beklenen {}, bulunan {})",
                          (root / "u").string(), upper.digest->hex, sha1("abc")));
    EXPECT_EQ(server.count("/short"), 2);
    EXPECT_FALSE(fs::exists(root / "u.part"));
    EXPECT_FALSE(fs::exists(root / "u"));

    // Wrong size: the size is checked first and written in bytes.
    auto sized = job(server.url("short"), root / "s", "abcd");
    auto wrong = fetch(sized);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(quenk_common::error_chain_text(wrong.error()),
              fmt::format("İndirilen dosya doğrulanamadı: {} (beklenen 4 bayt, bulunan 3 bayt)",
                          (root / "s").string()));

    // A body longer than the expected size is cut off at once.
    auto too_long = fetch(job(server.url("long"), root / "l", "abcd"));
    ASSERT_FALSE(too_long.has_value());
    EXPECT_TRUE(too_long.error().is<LauncherError::Verify>());
    EXPECT_FALSE(fs::exists(root / "l.part"));
}

// Pins down what ensure_file returns: true when it had to download, false when the file on disk
// was accepted.
TEST_F(Download, EnsureFileChecksSizeOrDigest) {
    quenk_testing::TempDir www;
    write_file(www / "f", "right");
    quenk_testing::StaticServer server(www.path());
    write_file(root / "f", "wrong");  // same size, other bytes
    auto j = job(server.url("f"), root / "f", "right");
    // Without repair, a matching size is enough: "wrong" and "right" both have 5 bytes, so the bad
    // file is kept. With repair the digest is compared, and the file is fetched again.
    EXPECT_EQ(quenk_common::block_on(runtime, quenk_common::ensure_file(*downloader, j, false))
                  .value()
                  .value(),
              false);
    EXPECT_EQ(read_file(root / "f"), "wrong");
    EXPECT_EQ(quenk_common::block_on(runtime, quenk_common::ensure_file(*downloader, j, true))
                  .value()
                  .value(),
              true);
    EXPECT_EQ(read_file(root / "f"), "right");

    // Neither size nor digest: any regular file is current, repair or not.
    write_file(root / "g", "anything");
    auto bare = job(server.url("f"), root / "g", "", false, false);
    EXPECT_EQ(quenk_common::block_on(runtime, quenk_common::ensure_file(*downloader, bare, true))
                  .value()
                  .value(),
              false);

    // A symbolic link or a directory is never current.
    fs::create_symlink(root / "f", root / "link");
    // The link leads to a file with just the right bytes, so it is refused for being a link and
    // not for its content. The URL can stay empty because this check looks only at the disk.
    EXPECT_FALSE(quenk_common::download::file_is_current(job("", root / "link", "right"), false));
    fs::create_directories(root / "dir");
    EXPECT_FALSE(
        quenk_common::download::file_is_current(job("", root / "dir", "", false, false), false));
}

// The bad route answers after a pause, which gives both slow transfers time to receive their 50000
// bytes and then hang. Returning well before their stall ends shows that they were cancelled and
// not waited for.
TEST_F(Download, OneFailureStopsTheOthersAndTheirPartFilesStay) {
    std::string big = content(200000, 'k');
    quenk_testing::TempDir www;
    write_file(www / "big", big);
    quenk_testing::ScriptServer server(fmt::format(R"({{"routes": {{
        "/bad": [{{"stall": 1, "status": 404}}],
        "/slow1": [{{"body_file": "{0}", "cut_after": 50000, "stall_after": 30}}],
        "/slow2": [{{"body_file": "{0}", "cut_after": 50000, "stall_after": 30}}]}}}})",
                                                   (www / "big").string()));
    auto start = rt::Clock::now();
    auto r =
        all({job(server.url("slow1"), root / "s1", big), job(server.url("bad"), root / "b", "x"),
             job(server.url("slow2"), root / "s2", big)});
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().is<LauncherError::Status>());
    EXPECT_LT(rt::Clock::now() - start, 10s);
    // Exactly the 50000 bytes received are kept, so a later run can go on from there instead of
    // starting over.
    EXPECT_EQ(fs::file_size(root / "s1.part"), 50000u);
    EXPECT_EQ(fs::file_size(root / "s2.part"), 50000u);
    // A set that failed must not report a finish, or a listener would take the stage for complete.
    for (const auto& e : sink.events()) {
        EXPECT_FALSE(std::holds_alternative<ProgressEvent::Finished>(e.value));
    }
}

TEST_F(Download, AFailureAmidFlushesEndsTheSetEveryTime) {
    // Small files arrive faster than the disk flushes them, so the failure
    // stops the set while flushes are under way, at a different point each
    // round; the set must end every time.
    quenk_testing::TempDir www;
    constexpr std::size_t kFiles = 60;
    std::vector<std::string> bodies;
    for (std::size_t i = 0; i < kFiles; ++i) {
        bodies.push_back(content(500 + i * 37, static_cast<char>('a' + i % 26)));
        write_file(www / fmt::format("f{}", i), bodies.back());
    }
    quenk_testing::StaticServer server(www.path());
    for (std::size_t round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Moves the failure through the list: rounds 0 to 4 hit files 5, 22, 39, 56 and 13. As 17
        // and 60 share no factor, no two of the 12 rounds pick the same file.
        const std::size_t missing = (round * 17 + 5) % kFiles;
        std::vector<DownloadJob> jobs;
        for (std::size_t i = 0; i < kFiles; ++i) {
            // No file named "absent" is served, so this job ends in a status error. Every round
            // writes to a directory of its own, so nothing left by an earlier one counts as
            // current.
            const std::string name = i == missing ? "absent" : fmt::format("f{}", i);
            jobs.push_back(
                job(server.url(name), root / fmt::format("r{}/f{}", round, i), bodies[i]));
        }
        // Spawned instead of blocked on, so that a set which never ends fails the test at the
        // deadline rather than hanging the whole program.
        auto task = runtime.spawn(
            quenk_common::download_all(std::move(jobs), *downloader, sink, Stage::Assets, false));
        const auto deadline = rt::Clock::now() + 30s;
        while (!task.is_finished() && rt::Clock::now() < deadline) std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(task.is_finished()) << "the set still waits after its failure";
        auto r = task.poll()->value();
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().is<LauncherError::Status>());
    }
}

TEST_F(Download, AFileWhoseDataFailsToReachTheDiskKeepsItsPartFile) {
    // The failing file answers last, so the others are on the disk before
    // its failure stops the set. Its failed writes are seen whether the
    // file system's flush reports them or not.
    quenk_testing::TempDir www;
    std::vector<std::string> bodies;
    std::string routes;
    for (std::size_t i = 0; i < 5; ++i) {
        bodies.push_back(content(2000 + 100 * i, static_cast<char>('a' + i)));
        write_file(www / fmt::format("f{}", i), bodies.back());
        // Each entry ends in a comma because the route for the lost file always follows as the
        // last one.
        routes += fmt::format(R"("/f{}": [{{"body_file": "{}"}}], )", i,
                              (www / fmt::format("f{}", i)).string());
    }
    const std::string lost = content(3000, 'v');
    write_file(www / "lost", lost);
    quenk_testing::ScriptServer server(
        fmt::format(R"({{"routes": {{{}"/lost": [{{"stall": 0.3, "body_file": "{}"}}]}}}})", routes,
                    (www / "lost").string()));
    for (bool file_system_fails : {false, true}) {
        SCOPED_TRACE(file_system_fails);
        const fs::path dir = root / fmt::format("{}", file_system_fails);
        std::vector<DownloadJob> jobs;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            jobs.push_back(
                job(server.url(fmt::format("f{}", i)), dir / fmt::format("f{}", i), bodies[i]));
        jobs.push_back(job(server.url("lost"), dir / "lost", lost));
        // The directory must exist before the faults are set up, since canonical fails on a path
        // that isn't there, and the links under /proc show the resolved path.
        fs::create_directories(dir);
        const FileFaults faults{(fs::canonical(dir) / "lost.part").string(), file_system_fails};
        // The pointer is set just for the run and cleared before the first assertion, because a
        // failing ASSERT leaves the function and would leave it dangling.
        file_faults = &faults;
        auto r = all(jobs);
        file_faults = nullptr;
        ASSERT_FALSE(r.has_value());
        const auto* file = r.error().get_if<LauncherError::File>();
        ASSERT_NE(file, nullptr) << quenk_common::error_chain_text(r.error());
        // The error names the part file by the path the job was given and not by the resolved one
        // used for the faults.
        EXPECT_EQ(file->path, dir / "lost.part");
        EXPECT_EQ(file->source.text, std::make_error_code(std::errc::io_error).message());
        // The final name must not appear before the data is known to be on disk. The part file
        // still reads back whole, as only the flushes fail and not the writes themselves.
        EXPECT_FALSE(fs::exists(dir / "lost"));
        EXPECT_EQ(read_file(dir / "lost.part"), lost);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_EQ(read_file(dir / fmt::format("f{}", i)), bodies[i]);
            EXPECT_FALSE(fs::exists(dir / fmt::format("f{}.part", i)));
        }
    }
}

TEST_F(Download, AnInstallKeepsWithinALowOpenFileLimit) {
    // Without a size, each download holds its part file open from before
    // its request.
    quenk_testing::TempDir www;
    // More files than the 300 descriptors allowed below, so holding them all open at once would
    // fail.
    constexpr std::size_t kFiles = 400;
    std::vector<std::string> bodies;
    for (std::size_t i = 0; i < kFiles; ++i) {
        bodies.push_back(content(100 + i, static_cast<char>('a' + i % 26)));
        write_file(www / fmt::format("f{}", i), bodies.back());
    }
    quenk_testing::StaticServer server(www.path());
    std::vector<DownloadJob> jobs;
    for (std::size_t i = 0; i < kFiles; ++i)
        jobs.push_back(job(server.url(fmt::format("f{}", i)), root / fmt::format("f{}", i),
                           bodies[i], /*with_size=*/false));

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit low = before;
    // Lowers just the soft limit. The hard limit stays as it was, and that is what permits raising
    // the soft one again afterwards.
    low.rlim_cur = 300;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    auto r = all(jobs);
    // Restored before the result is looked at, since the limit holds for the whole process and a
    // failed assertion would pass it on to later tests.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(r->downloaded, kFiles);
    // Reads back a sample of 11 files, 0, 37 and so on up to 370; the count above already covers
    // the rest.
    for (std::size_t i = 0; i < kFiles; i += 37)
        EXPECT_EQ(read_file(root / fmt::format("f{}", i)), bodies[i]);
}

TEST_F(Download, BrokenBodyIsRetriedFromWhereItBroke) {
    std::string body = content(60000, 'h');
    quenk_testing::TempDir www;
    write_file(www / "b", body);
    // The replies are used in order: the first breaks off after 25000 of 60000 bytes, and the
    // second honours ranges, so the retry needs only the last 35000.
    quenk_testing::ScriptServer server(fmt::format(R"({{"routes": {{"/b": [
        {{"body_file": "{0}", "cut_after": 25000}},
        {{"body_file": "{0}", "ranges": true}}]}}}})",
                                                   (www / "b").string()));
    auto r = fetch(job(server.url("b"), root / "b", body));
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(read_file(root / "b"), body);
    EXPECT_NE(server.requests_json().find("\"range\": \"bytes=25000-\""), std::string::npos);
}

TEST_F(Download, SmallFilesOfAListAreCheckedAndResumedLikeAnyOther) {
    // Small files of a list are taken whole before they are written: a
    // broken body is still kept and gone on from, a part file left by an
    // earlier run is still resumed, and a wrong body still leaves nothing.
    std::string body = content(30000, 'w');
    quenk_testing::TempDir www;
    write_file(www / "w", body);
    quenk_testing::ScriptServer server(fmt::format(R"({{"routes": {{
        "/broken": [{{"body_file": "{0}", "cut_after": 12000}},
                    {{"body_file": "{0}", "ranges": true}}],
        "/left": [{{"body_file": "{0}", "ranges": true}}],
        "/short": [{{"body": "abc"}}],
        "/long": [{{"body": "abcdefgh"}}]}}}})",
                                                   (www / "w").string()));
    auto broken = all({job(server.url("broken"), root / "b", body)});
    ASSERT_TRUE(broken.has_value()) << quenk_common::error_chain_text(broken.error());
    EXPECT_EQ(read_file(root / "b"), body);
    EXPECT_NE(server.requests_json().find("\"range\": \"bytes=12000-\""), std::string::npos);
    // The 12000 bytes from before the break are counted once and not again on the retry, so the
    // steps add up to exactly 30000.
    EXPECT_EQ(sink.advanced_sum(Stage::Assets), body.size());

    write_file(root / "l.part", body.substr(0, 5000));
    auto left = all({job(server.url("left"), root / "l", body)});
    ASSERT_TRUE(left.has_value()) << quenk_common::error_chain_text(left.error());
    EXPECT_EQ(read_file(root / "l"), body);
    EXPECT_NE(server.requests_json().find("\"range\": \"bytes=5000-\""), std::string::npos);

    // Without retries the first failure is the one reported, and no time goes into waits between
    // attempts.
    downloader->retries = 0;
    auto upper = job(server.url("short"), root / "u", "abc");
    for (auto& c : upper.digest->hex) c = static_cast<char>(std::toupper(c));
    const struct {
        DownloadJob job;
        std::string text;
    } wrong[] = {
        {upper, fmt::format("İndirilen dosya doğrulanamadı: {} (beklenen {}, bulunan {})",
                            (root / "u").string(), upper.digest->hex, sha1("abc"))},
        {job(server.url("short"), root / "s", "abcd"),
         fmt::format("İndirilen dosya doğrulanamadı: {} (beklenen 4 bayt, bulunan 3 bayt)",
                     (root / "s").string())},
        {job(server.url("long"), root / "g", "abcd"),
         fmt::format("İndirilen dosya doğrulanamadı: {} (beklenen 4 bayt, bulunan 8 bayt)",
                     (root / "g").string())},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.job.path.string());
        auto r = all({w.job});
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(quenk_common::error_chain_text(r.error()), w.text);
        EXPECT_FALSE(fs::exists(w.job.path));
        EXPECT_FALSE(fs::exists(quenk_common::part_path(w.job.path)));
    }
}

TEST_F(Download, ATrickleBelowTheMinimumRateFailsAndLeavesNoFile) {
    std::string body = content(400, 't');
    quenk_testing::TempDir www;
    write_file(www / "t", body);
    quenk_testing::ScriptServer server(
        fmt::format(R"({{"routes": {{"/t": [{{"body_file": "{}", "trickle": 0.05}}]}}}})",
                    (www / "t").string()));
    // With no retries, the time limit at the end measures a single attempt.
    downloader->retries = 0;
    // Bytes do keep arriving, so a timeout on silence alone would not trigger; the transfer has to
    // be ended for staying below this rate over the window.
    downloader->min_rate = 200;
    downloader->min_rate_window = 1s;
    auto start = rt::Clock::now();
    auto r = fetch(job(server.url("t"), root / "t", body));
    ASSERT_FALSE(r.has_value());
    // Counts as a network error and not as a failed verification, since the transfer was broken
    // off before there was a whole file to check.
    EXPECT_TRUE(r.error().is<LauncherError::Network>())
        << quenk_common::error_chain_text(r.error());
    EXPECT_FALSE(fs::exists(root / "t"));
    EXPECT_LT(rt::Clock::now() - start, 8s);
}

}  // namespace
