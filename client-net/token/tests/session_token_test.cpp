/*
 * Tests the token checks, the file writer and the saver loop. The validation cases go through
 * check(), which turns a rejection into its display text, so they pin both the rule and the
 * wording. The file tests share a fixture that gives each one its own temporary folder. The loop
 * is run on the test's own thread: payloads are queued and the sender destroyed first, so the loop
 * drains the queue and returns.
 */
#include "client-net/token/session_token.hpp"

#include "platform/os/files.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace client_net;
namespace fs = std::filesystem;

// A view, not a copy: the text must outlive its use. A temporary string passed inside a call is
// fine, because it lives until the full expression ends.
std::span<const std::uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// An empty result means accepted; otherwise it holds the text a user would see.
std::optional<std::string> check(std::string_view body, std::string_view name = "Ali") {
    auto r = validate_session_token(bytes(body), name);
    return r ? std::optional<std::string>(display(*r)) : std::nullopt;
}

TEST(SessionTokenTest, ChecksInOrder) {
    struct Case {
        std::string body;
        const char* reason;  // nullptr: accepted
    };
    // Several rows sit on a boundary or an overlap: 4097 spaces are reported as too large although
    // they are not JSON either, and a repeated "name" counts with its last value, so Ali followed
    // by Veli belongs to another player.
    const Case cases[] = {
        {R"({"name":"ali","token":"t","expires":0})", nullptr},
        {R"({"name":"ALI","token":"t","expires":17,"extra":[1]})", nullptr},
        {R"({"name":"Ali","token":"a","expires":1,"name":"Veli"})", "başka bir oyuncunun jetonu"},
        {std::string(4097, ' '), "gövde çok büyük"},
        {"not json", "gövde JSON değil"},
        {R"({"name":"Ali","token":"t","expires":0} x)", "gövde JSON değil"},
        {"", "gövde JSON değil"},
        {"{}", "ad yok"},
        {"[1]", "ad yok"},
        {R"({"token":"t","expires":0})", "ad yok"},
        {R"({"name":5,"token":"t","expires":0})", "ad yok"},
        {R"({"name":"Veli","token":"t","expires":0})", "başka bir oyuncunun jetonu"},
        {R"({"name":"Alix","token":"t","expires":0})", "başka bir oyuncunun jetonu"},
        {R"({"name":"Ali","token":"","expires":0})", "jeton yok"},
        {R"({"name":"Ali","token":3,"expires":0})", "jeton yok"},
        {R"({"name":"Ali","token":"t"})", "geçerlilik süresi yok"},
        {R"({"name":"Ali","token":"t","expires":-5})", "geçerlilik süresi yok"},
        {R"({"name":"Ali","token":"t","expires":1.5})", "geçerlilik süresi yok"},
        {R"({"name":"Ali","token":"t","expires":1e3})", "geçerlilik süresi yok"},
        {R"({"name":"Ali","token":"t","expires":"0"})", "geçerlilik süresi yok"},
    };
    for (const Case& c : cases) {
        const auto got = check(c.body);
        if (c.reason == nullptr)
            EXPECT_FALSE(got) << c.body << ": " << *got;
        else
            EXPECT_EQ(got, std::optional<std::string>(c.reason)) << c.body;
    }
    // Case folding is ASCII only: Ş and ş differ.
    EXPECT_EQ(check(R"({"name":"\u015eah","token":"t","expires":0})",
                    "\xC5\x9F"
                    "ah"),
              "başka bir oyuncunun jetonu");
}

class SessionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and neighbouring tests apart. SetUp
        // only picks the path and clears leftovers; it does not create the folder, so a test that
        // writes at once also exercises directory creation.
        dir = fs::temp_directory_path() /
              ("netsvc-token-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are restored first so that remove_all can enter the folder. The error_code
        // overloads keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts direct children only, which is enough to reveal a temporary file left beside the
    // target.
    std::size_t entries(const fs::path& d) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(d), {}));
    }
    fs::path dir;
};

TEST_F(SessionFileTest, WrittenWholeForTheOwnerOnlyAsSent) {
    // Where the launcher looks (oturum/<name>.json under its root); the
    // launcher's tests read these very bodies from there.
    const fs::path file = dir / "oturum" / "ali.json";
    // The odd spacing, the line break and the key order are deliberate: a writer that parsed and
    // re-serialised the body would fail the comparison below.
    const std::string body =
        "{ \"expires\": 4000000000,\n  \"token\":\"abc-1.x_Y\", \"name\":\"Ali\" }";
    ASSERT_FALSE(check(body));
    ASSERT_TRUE(write_session_file(file, bytes(body)));
    EXPECT_EQ(read(file), body);  // as sent, spacing and order kept
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the nine permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(file.parent_path()), 1u);  // no temporary left

    // The second write goes over an existing file, covering replacement as well as creation.
    const std::string newer = R"({"name":"Ali","token":"second","expires":4000000001})";
    ASSERT_TRUE(write_session_file(file, bytes(newer)));
    EXPECT_EQ(read(file), newer);
    EXPECT_EQ(entries(file.parent_path()), 1u);
}

TEST_F(SessionFileTest, FailedRenameLeavesTheOldFileAndNoTemporary) {
    // A non-empty folder where the file should go cannot be renamed over.
    const fs::path file = dir / "Ali.json";
    fs::create_directories(file / "inside");
    auto r = write_session_file(file, bytes(R"({"name":"Ali","token":"t","expires":0})"));
    EXPECT_FALSE(r);
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    // The one entry is the Ali.json folder itself, so nothing else was left behind.
    EXPECT_EQ(entries(dir), 1u);
}

TEST_F(SessionFileTest, SaverSkipsARefusedBodyThenWritesTheNext) {
    const fs::path file = dir / "oturum" / "Ali.json";
    auto [tx, rx] = platform::rt::channel<std::vector<std::uint8_t>>();
    const std::string other = R"({"name":"Veli","token":"gizli-1","expires":0})";
    const std::string mine = R"({"name":"Ali","token":"gizli-2","expires":0})";
    send_bounded_payload(tx, bytes(other));
    send_bounded_payload(tx, bytes(std::string(4097, 'x')));  // dropped before the saver
    send_bounded_payload(tx, bytes(mine));
    { auto gone = std::move(tx); }
    char* out_buf = nullptr;
    char* err_buf = nullptr;
    std::size_t out_len = 0, err_len = 0;
    // The memory streams capture what the loop prints. Buffer and length are only reliable after a
    // flush or close, so both are closed before being read, and the buffers are then freed by the
    // caller.
    std::FILE* out = open_memstream(&out_buf, &out_len);
    std::FILE* err = open_memstream(&err_buf, &err_len);
    session_saver_loop(std::move(rx), "Ali", file, out, err);
    std::fclose(out);
    std::fclose(err);
    const std::string printed(out_buf, out_len), warned(err_buf, err_len);
    std::free(out_buf);
    std::free(err_buf);
    EXPECT_EQ(read(file), mine);
    // Comparing the whole text shows there was exactly one warning: the oversized payload never
    // reached the loop, or it would have added its own.
    EXPECT_EQ(warned, "Uyarı: oturum jetonu yok sayıldı: başka bir oyuncunun jetonu.\n");
    EXPECT_EQ(printed, "Oturum jetonu alındı: launcher DRC bakiyesini gösterebilir.\n");
    // The token itself is never printed.
    EXPECT_EQ(warned.find("gizli"), std::string::npos);
    EXPECT_EQ(printed.find("gizli"), std::string::npos);
}

TEST_F(SessionFileTest, UnwritablePlaceIsReportedAndTheSaverGoesOn) {
    fs::create_directories(dir);
    // A regular file stands where a folder is needed, so creating "sub" beneath it fails whatever
    // the user's rights, even for root.
    const fs::path blocker = dir / "file";
    std::ofstream(blocker) << "x";
    auto [tx, rx] = platform::rt::channel<std::vector<std::uint8_t>>();
    send_bounded_payload(tx, bytes(R"({"name":"Ali","token":"t","expires":0})"));
    { auto gone = std::move(tx); }
    char* err_buf = nullptr;
    std::size_t err_len = 0;
    std::FILE* err = open_memstream(&err_buf, &err_len);
    session_saver_loop(std::move(rx), "Ali", blocker / "sub" / "Ali.json", stdout, err);
    std::fclose(err);
    const std::string warned(err_buf, err_len);
    std::free(err_buf);
    // rfind with position 0 is a prefix test. The rest of the line is the system's error text,
    // which is left unchecked.
    EXPECT_EQ(warned.rfind("Uyarı: oturum jetonu yazılamadı (" +
                               (blocker / "sub" / "Ali.json").string() + "): ",
                           0),
              0u)
        << warned;
}

}  // namespace
