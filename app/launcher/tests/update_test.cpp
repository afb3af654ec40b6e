/*
 * Tests the self-update from version comparison to the started installer. SemVer and minisign are
 * checked alone first; the signatures come from the real minisign program, which has to be
 * installed. The UpdateTest fixture then sends update_launcher through the dispatcher: serve()
 * puts up a package server and, with its address filled in, a feed server, and the launcher reads
 * the feed, downloads the package, verifies it and hands it to a start_installer callback that
 * records the call. Failures show up in two places, as Turkish text in the reply and with the
 * cause in the log.
 */
#include "app/launcher/update.hpp"
#include "app/launcher/minisign.hpp"
#include "app/launcher/semver.hpp"
#include "app/launcher/tests/fakes.hpp"
#include "quenk-core/crypto.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/tests/temp_dir.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <zip.h>

using namespace app_launcher;
using namespace app_test;
using quenk_common::LauncherError;
namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Encodes three bytes as four characters, with = for missing ones. For Ma, g is 77 shifted by 16
// plus 97 shifted by 8; its six-bit groups are 19, 22 and 4, which gives TWE and one = at the end.
std::string base64(std::string_view text) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        std::uint32_t g = static_cast<std::uint8_t>(text[i]) << 16;
        if (i + 1 < text.size()) g |= static_cast<std::uint8_t>(text[i + 1]) << 8;
        if (i + 2 < text.size()) g |= static_cast<std::uint8_t>(text[i + 2]);
        out += digits[g >> 18 & 63];
        out += digits[g >> 12 & 63];
        out += i + 1 < text.size() ? digits[g >> 6 & 63] : '=';
        out += i + 2 < text.size() ? digits[g & 63] : '=';
    }
    return out;
}

// A minisign key pair made with the minisign program in a fresh directory.
struct Signer {
    fs::path dir;
    // The base64 form of the complete key file, its comment line included, not just the key line
    // inside it.
    std::string pubkey_b64;

    explicit Signer(const std::string& name) {
        // The name separates signers within a process and the process id separates test programs
        // running at the same time, since the destructor deletes the whole directory.
        dir = fs::temp_directory_path() /
              ("quenk-minisign-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // -W makes a key without a password, so that neither this call nor a later signing waits
        // for input.
        auto cmd = "minisign -G -W -f -p '" + (dir / "key.pub").string() + "' -s '" +
                   (dir / "key.sec").string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        pubkey_b64 = base64(read_all(dir / "key.pub"));
    }
    ~Signer() { fs::remove_all(dir); }

    // Returns the base64 form of the signature file. The trusted comment is put between single
    // quotes in a shell command, so it must not contain one; a tab is fine. With legacy set, the
    // data itself is signed instead of its hash.
    std::string sign(std::string_view data, std::string_view trusted, bool legacy = false) const {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before minisign reads it.
        std::ofstream(dir / "pkg", std::ios::binary) << data;
        auto cmd = "minisign -S " + std::string(legacy ? "-l " : "") + "-s '" +
                   (dir / "key.sec").string() + "' -m '" + (dir / "pkg").string() + "' -x '" +
                   (dir / "pkg.sig").string() + "' -t '" + std::string(trusted) +
                   "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return base64(read_all(dir / "pkg.sig"));
    }
};

std::span<const std::uint8_t> bytes(std::string_view s) {
    return quenk_core::crypto::as_bytes(s);
}

}  // namespace

// The rows cover the rules that are easy to get wrong: leading v letters and build metadata do not
// count, a pre-release comes before its release, numbers compare as numbers so beta.2 is below
// beta.11 and 0.9.9 below 0.10.0, and a number ranks below a word.
TEST(SemVer, PrecedenceFollowsTheRules) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"0.2.2", "0.2.1", 1},
        {"v0.2.2", "0.2.1", 1},
        {"vv0.2.2", "0.2.2", 0},
        {"0.2.2-beta.1", "0.2.1", 1},
        {"0.2.1-rc.1", "0.2.1", -1},
        {"0.2.1+build5", "0.2.1", 0},
        {"1.0.0-alpha", "1.0.0-alpha.1", -1},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
        {"1.0.0-beta.2", "1.0.0-beta.11", -1},
        {"1.0.0-rc.1", "1.0.0", -1},
        {"0.10.0", "0.9.9", 1},
    };
    for (auto& c : cases) {
        auto a = SemVer::parse(c.a), b = SemVer::parse(c.b);
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        auto ord = compare(*a, *b);
        EXPECT_EQ(ord < 0 ? -1 : ord > 0 ? 1 : 0, c.order) << c.a << " vs " << c.b;
    }
    // Refused are a wrong number of parts, leading zeros, letters in the core, and an empty
    // pre-release or build part.
    for (const char* bad :
         {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "1.2.3+"})
        EXPECT_FALSE(SemVer::parse(bad)) << bad;
    EXPECT_EQ(SemVer::parse("v0.2.2-beta.1")->to_string(), "0.2.2-beta.1");
}

TEST(Minisign, AcceptsGoodSignaturesPrehashedOrLegacy) {
    Signer signer("good");
    std::string pkg = "MZ fake installer bytes";
    EXPECT_TRUE(minisign_verify(signer.pubkey_b64, signer.sign(pkg, "timestamp:1\tfile:pkg"),
                                bytes(pkg), "0.2.2"));
    // Neither this trusted comment nor the one above has a version field, and that is accepted:
    // the announced version has to match just when the signature names one.
    EXPECT_TRUE(
        minisign_verify(signer.pubkey_b64, signer.sign(pkg, "plain", true), bytes(pkg), "0.2.2"));
    // A signed version equal by precedence passes.
    EXPECT_TRUE(minisign_verify(signer.pubkey_b64, signer.sign(pkg, "version:v0.2.2"), bytes(pkg),
                                "0.2.2"));
}

TEST(Minisign, RefusesTamperingOtherKeysAndAnotherSignedVersion) {
    Signer signer("a"), other("b");
    std::string pkg = "MZ package";
    auto sig = signer.sign(pkg, "timestamp:1");
    EXPECT_FALSE(minisign_verify(signer.pubkey_b64, sig, bytes("MZ packagf"), "0.2.2"));
    auto wrong_key = minisign_verify(other.pubkey_b64, sig, bytes(pkg), "0.2.2");
    ASSERT_FALSE(wrong_key);
    EXPECT_EQ(wrong_key.error().display(), "the signature was made with another key");

    auto versioned = signer.sign(pkg, "timestamp:1\tversion:0.2.3");
    // The signature itself is good; it is the version inside the signed comment that differs from
    // the announced one. This stops a feed from offering a genuine package under another version
    // number.
    auto mismatch = minisign_verify(signer.pubkey_b64, versioned, bytes(pkg), "0.2.2");
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(
        mismatch.error().display(),
        "The update was signed for version 0.2.3 but the update endpoint announced version 0.2.2. "
        "The endpoint response may have been tampered with to force installing a different "
        "release.");

    // A trusted comment changed after signing breaks the global signature.
    auto text = read_all(signer.dir / "pkg.sig");
    auto pos = text.find("timestamp:1");
    text.replace(pos, 11, "timestamp:2");
    EXPECT_FALSE(minisign_verify(signer.pubkey_b64, base64(text), bytes(pkg), "0.2.2"));

    EXPECT_FALSE(minisign_verify("ZxQ7mB2pLk9VwT4n", sig, bytes(pkg), "0.2.2"));
    EXPECT_FALSE(minisign_verify(signer.pubkey_b64, "not base64!", bytes(pkg), "0.2.2"));
}

namespace {

struct Installed {
    fs::path program;
    std::vector<std::string> params;
};

// Starts a launcher in an empty root with a fresh key pair and an updater that records installer
// starts instead of running them. A test typically calls serve() with a feed and a package, then
// update(), and looks at the reply, the log, the events and installed_.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        quenk_testing::clear_proxy_environment();
        auto started =
            start_launcher({}, RootCandidates{root_.path().string(), "", "", "/var/lib/quenk"});
        ASSERT_TRUE(started);
        state_ = std::move(*started);
        auto& u = state_->config.updater;
        u.public_key = signer_.pubkey_b64;
        // The test servers speak plain HTTP, which the updater refuses unless this is set.
        u.insecure_transport = true;
        // The second argument has a space, so splitting or joining the arguments on the way to the
        // installer would show.
        u.launcher_args = {"--x", "y z"};
        u.temp_dir = temp_.path();
        u.start_installer =
            [this](const fs::path& program,
                   const std::vector<std::string>& params) -> tl::expected<void, LauncherError> {
            installed_.push_back({program, params});
            if (refuse_)
                return tl::unexpected(LauncherError::update(
                    quenk_common::UpdateFault::InstallerStart,
                    platform::os::make_error("spawn", program,
                                             std::errc::executable_format_error)));
            return {};
        };
        dispatcher_.emplace(*state_, app_, runtime_, PlayServices{});
    }

    // Serves the feed and the package at /pkg; `feed` may use {url} and {sig}.
    void serve(std::string feed, std::string_view package, std::string_view signature,
               std::string_view package_step = "", int feed_status = 200) {
        // The package server starts before the feed is written, because its address replaces {url}
        // in the feed. The endpoint is set last, and anew on each call, since every call starts a
        // new feed server. package_step is raw JSON placed inside the route, so when given it has
        // to begin with a comma.
        ASSERT_TRUE(quenk_core::write_file_atomic(temp_ / "package.bin", package));
        // The search goes on behind the inserted value, so a value that contained the key would
        // not be replaced again without end.
        auto replace = [&](std::string_view key, std::string_view value) {
            for (auto pos = feed.find(key); pos != std::string::npos;
                 pos = feed.find(key, pos + value.size()))
                feed.replace(pos, key.size(), value);
        };
        package_server_ = std::make_unique<quenk_testing::ScriptServer>(
            fmt::format(R"({{"routes":{{"/pkg":[{{"body_file":"{}","chunk":4096{}}}]}}}})",
                        (temp_ / "package.bin").string(), package_step));
        replace("{url}", package_server_->url("/pkg"));
        replace("{sig}", signature);
        ASSERT_TRUE(quenk_core::write_file_atomic(temp_ / "feed.json", feed));
        server_ = std::make_unique<quenk_testing::ScriptServer>(
            fmt::format(R"({{"routes":{{"/latest.json":[{{"status":{},"body_file":"{}"}}]}}}})",
                        feed_status, (temp_ / "feed.json").string()));
        state_->config.updater.endpoint = server_->url("/latest.json");
    }

    // Returns nullopt when no answer comes within the limit. That is the expected result once an
    // installer has started, so those tests pass a short limit.
    std::optional<CommandReply> update(std::chrono::milliseconds limit = 10s) {
        return call(*dispatcher_, "update_launcher", "{}", limit);
    }
    std::string log_text() {
        return quenk_core::read_file(root_ / "logs/launcher.log").value_or("");
    }
    // The page's answer: Turkish alone, the message and its detail alike.
    std::string failure(std::string_view phase, std::string_view text) {
        // The JSON writer quotes and escapes the text, so the expected reply is right whatever
        // characters the message holds; {0} puts the same text in both fields.
        std::string m = fmt::format("Launcher güncellenemedi ({}): {}", phase, text);
        platform::json::Writer w;
        w.string(m);
        std::string q = w.take();
        return fmt::format(R"({{"kind":"input","message":{0},"detail":{0}}})", q);
    }

    rt::ThreadedRuntime runtime_;
    Signer signer_{"upd"};
    quenk_test::TempDir root_, temp_;
    std::unique_ptr<AppState> state_;
    FakeApp app_;
    std::optional<Dispatcher> dispatcher_;
    std::unique_ptr<quenk_testing::ScriptServer> server_, package_server_;
    std::vector<Installed> installed_;
    bool refuse_ = false;
};

// The leading MZ is what lets the package count as an installer; a package starting with ELF is
// refused below. Its size is 10002 bytes.
const std::string kPackage = "MZ" + std::string(10000, 'p');

// Builds a zip whose installer is not the first entry, so it has to be looked for.
std::string make_zip(std::string_view inner_name, std::string_view inner) {
    auto path = fs::temp_directory_path() / ("quenk-zip-" + std::to_string(::getpid()) + ".zip");
    fs::remove(path);
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE, &err);
    // libzip does not copy the buffer and reads it when the archive is closed, so inner must stay
    // alive until zip_close.
    zip_source_t* src = zip_source_buffer(z, inner.data(), inner.size(), 0);
    zip_file_add(z, "readme.txt", zip_source_buffer(z, "hi", 2, 0), 0);
    zip_file_add(z, std::string(inner_name).c_str(), src, 0);
    zip_close(z);
    auto bytes = read_all(path);
    fs::remove(path);
    return bytes;
}

}  // namespace

TEST_F(UpdateTest, NoNewerVersionAnswersFalseQuietly) {
    for (const char* version : {"0.2.1", "0.2.0", "v0.2.1", "0.2.1-rc.1"}) {
        // The format call turns {{url}} into {url}, which serve then fills in. The signature x
        // could not pass, so an update attempted by mistake would not answer false.
        serve(fmt::format(R"({{"version":"{}","url":"{{url}}","signature":"{{sig}}"}})", version),
              kPackage, "x");
        auto reply = update();
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->ok);
        EXPECT_EQ(reply->json, "false") << version;
    }
    serve("", kPackage, "x", "", 204);
    EXPECT_EQ(update()->json, "false");
    EXPECT_TRUE(app_.events().empty());
    EXPECT_EQ(log_text().find("güncelle"), std::string::npos);
}

TEST_F(UpdateTest, FeedFaultsFailTheCheck) {
    // The page reads Turkish; the updater's and the reader's own words are
    // in the log behind it.
    const std::string broken = "sürüm bilgisi bozuk ya da eksik";
    // An error status, a broken feed and a missing field each end the check. The platforms row
    // shows that the entry for this platform is looked up even for version 0.2.1, which is not
    // newer: the reply is an error, not false.
    struct Case {
        std::string feed;
        int status;
        std::string shown;
        std::string logged;
    } cases[] = {
        {"", 404, "sürüm bilgisi alınamadı (sunucu 404 yanıtı verdi)",
         "Could not fetch a valid release JSON from the remote"},
        {"", 503, "sürüm bilgisi alınamadı (sunucu 503 yanıtı verdi)",
         "Could not fetch a valid release JSON from the remote"},
        {R"({"version":"0.2.2")", 200, broken, "EOF while parsing an object"},
        {R"({"version":"0.2.2"})", 200, broken,
         "the `url` field was not set on the updater response"},
        {R"({"version":"0.2.2","url":"{url}"})", 200, broken,
         "the `signature` field was not set on the updater response"},
        {R"({"version":"0.2.1","platforms":{"linux-x86_64":{"url":"{url}","signature":"s"}}})", 200,
         broken,
         "None of the fallback platforms `[\"windows-x86_64-nsis\", \"windows-x86_64\"]` were "
         "found in the response `platforms` object"},
        {R"({"version":"0.2.2","pub_date":"yesterday","url":"{url}","signature":"s"})", 200, broken,
         "invalid value for `pub_date`: invalid format"},
        {R"({"url":"{url}","signature":"s"})", 200, broken, "missing field `version`"},
    };
    for (auto& c : cases) {
        serve(c.feed, kPackage, "x", "", c.status);
        auto reply = update();
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->json, failure("denetim", c.shown)) << c.feed;
        EXPECT_NE(log_text().find(
                      fmt::format(" HATA [güncelleme] Launcher güncellenemedi (denetim): {} <- {}",
                                  c.shown, c.logged)),
                  std::string::npos)
            << c.logged << "\n"
            << log_text();
    }
    EXPECT_TRUE(app_.events().empty());

    // A host that refuses the connection: the HTTP library's text stays in the log.
    state_->config.updater.endpoint =
        fmt::format("http://127.0.0.1:{}/latest.json", quenk_testing::closed_port());
    EXPECT_EQ(update()->json, failure("denetim", "sunucuya bağlanılamadı"));
    EXPECT_NE(log_text().find("(denetim): sunucuya bağlanılamadı <- Couldn't connect to server"),
              std::string::npos)
        << log_text();
}

TEST_F(UpdateTest, ATricklingFeedFailsTheCheckAtItsDeadline) {
    serve(R"({"version":"0.2.2","url":"{url}","signature":"{sig}"})", kPackage, "x", "", 200);
    // Each byte of the feed comes well within the read time-out; the whole,
    // two seconds a byte, would take minutes, far past the bound below.
    ASSERT_GT(fs::file_size(temp_ / "feed.json"), 60u);
    server_ = std::make_unique<quenk_testing::ScriptServer>(
        fmt::format(R"({{"routes":{{"/latest.json":[{{"body_file":"{}","trickle":2}}]}}}})",
                    (temp_ / "feed.json").string()));
    state_->config.updater.endpoint = server_->url("/latest.json");
    // The deadline covers the whole check, not one read, and its length appears in the message as
    // 1 saniye.
    state_->config.updater.check_deadline = 1s;
    auto start = std::chrono::steady_clock::now();
    auto reply = update(60s);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->json, failure("denetim", "sunucu 1 saniye içinde yanıt vermedi"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

// A build without the network's key (a developer's or a test's) has no
// self-update: no error at every start, one warning naming the setting.
TEST_F(UpdateTest, AKeyThatDoesNotDecodeSkipsTheCheckWithOneWarning) {
    auto sig = signer_.sign(kPackage, "timestamp:1");
    serve(R"({"version":"0.2.2","url":"{url}","signature":"{sig}"})", kPackage, sig);
    state_->config.updater.public_key = "ZxQ7mB2pLk9VwT4n";
    // The second call shows that the warning is not repeated, while both answer false as if there
    // were no update.
    for (int call = 0; call < 2; ++call) {
        auto reply = update();
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->ok);
        EXPECT_EQ(reply->json, "false");
    }
    const std::string log = log_text();
    const std::string warning =
        " UYARI [güncelleme] derleme ayarı QUENK_UPDATER_PUBKEY okunamadı (the public key is not "
        "a minisign public key), launcher güncelleme denetimi yapılmıyor\n";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("HATA"), std::string::npos) << log;
    // The key is looked at before anything is fetched, so neither server sees a request although
    // the feed offers a newer signed version.
    EXPECT_EQ(server_->count("/latest.json"), 0);
    EXPECT_EQ(package_server_->count("/pkg"), 0);
    EXPECT_TRUE(app_.events().empty());
}

TEST_F(UpdateTest, GoodPackageIsVerifiedAndItsInstallerStarted) {
    auto sig = signer_.sign(kPackage, "timestamp:1\tversion:0.2.2");
    serve(
        R"({"version":"v0.2.2","pub_date":"2026-12-01T10:00:00Z","platforms":{"windows-x86_64":{"url":"{url}","signature":"{sig}"}}})",
        kPackage, sig);
    auto reply = update(1500ms);
    EXPECT_FALSE(reply) << "a started installer gets no answer";
    EXPECT_EQ(app_.exits(), (std::vector<std::string>{"exit 0", "restart"}));
    ASSERT_EQ(installed_.size(), 1u);
    EXPECT_EQ(installed_[0].program.extension(), ".exe");
    EXPECT_EQ(quenk_core::read_file(installed_[0].program).value(), kPackage);
    EXPECT_EQ(installed_[0].params,
              (std::vector<std::string>{"/P", "/UPDATE", "/R", "/ARGS", "--x", "y z"}));
    EXPECT_NE(log_text().find(" launcher güncelleniyor: 0.2.1 -> 0.2.2\n"), std::string::npos);

    auto events = app_.events("update-progress");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(
        events.back().payload,
        fmt::format(R"({{"version":"0.2.2","downloaded":{0},"total":{0}}})", kPackage.size()));
}

TEST_F(UpdateTest, NsisEntryIsPreferredAndAZipYieldsItsInstaller) {
    std::string inner = "MZ inner installer";
    // The entry lies in a folder and ends in .EXE, so the search has to look past folders and
    // ignore case.
    std::string zip = make_zip("setup/QUENK_0.2.2_x64-setup.EXE", inner);
    auto sig = signer_.sign(zip, "timestamp:1");
    // The signature covers the zip as downloaded, not the installer inside. The second platform
    // entry points to an address that serves nothing, so choosing it would fail the test.
    serve(
        R"({"version":"0.2.2","platforms":{"windows-x86_64-nsis":{"url":"{url}","signature":"{sig}"},"windows-x86_64":{"url":"http://127.0.0.1:1/none","signature":"x"}}})",
        zip, sig, R"(,"no_length":true)");
    EXPECT_FALSE(update(1500ms));
    ASSERT_EQ(installed_.size(), 1u);
    EXPECT_EQ(quenk_core::read_file(installed_[0].program).value(), inner);
    auto events = app_.events("update-progress");
    ASSERT_FALSE(events.empty());
    // Without a length from the server total is 0, while downloaded still counts up to the size of
    // the zip.
    EXPECT_EQ(events.back().payload,
              fmt::format(R"({{"version":"0.2.2","downloaded":{},"total":0}})", zip.size()));
}

TEST_F(UpdateTest, DownloadSignatureAndInstallFaults) {
    Signer other("other");
    // The events field tells whether the download got as far as reporting progress. A 404 fails
    // before that; a wrong signature or a file that is not an installer is found after the
    // download.
    struct Case {
        std::string package;
        std::string signature;
        std::string step;
        std::string shown;
        std::string logged;
        bool events;
    } cases[] = {
        {kPackage, signer_.sign(kPackage, "t"), R"(,"status":404)",
         "paket indirilemedi (sunucu 404 yanıtı verdi)",
         "Download request failed with status: 404 Not Found", false},
        {kPackage, other.sign(kPackage, "t"), "", "paketin imzası tutmuyor",
         "the signature was made with another key", true},
        {kPackage, signer_.sign(kPackage, "timestamp:1\tversion:0.2.3"), "",
         "paketin imzası tutmuyor",
         "The update was signed for version 0.2.3 but the update endpoint announced version 0.2.2. "
         "The endpoint "
         "response may have been tampered with to force installing a different release.",
         true},
        {"ELF not an installer", signer_.sign("ELF not an installer", "t"), "", "paket kurulamadı",
         "invalid updater binary format", true},
    };
    for (auto& c : cases) {
        app_.clear();
        serve(R"({"version":"0.2.2","url":"{url}","signature":"{sig}"})", c.package, c.signature,
              c.step);
        auto reply = update();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->json, failure("indirme / kurulum", c.shown));
        EXPECT_NE(log_text().find(c.shown + " <- " + c.logged), std::string::npos) << c.logged;
        EXPECT_EQ(!app_.events("update-progress").empty(), c.events) << c.logged;
    }
    EXPECT_TRUE(installed_.empty());
    EXPECT_TRUE(app_.exits().empty());
}

TEST_F(UpdateTest, AnInstallerThatCannotStartLeavesTheLauncherRunning) {
    state_->config.updater.start_installer =
        start_installer_process;  // a file of "MZ" bytes cannot run here
    auto sig = signer_.sign(kPackage, "t");
    serve(R"({"version":"0.2.2","url":"{url}","signature":"{sig}"})", kPackage, sig);
    auto reply = update();
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->json, failure("indirme / kurulum", "paket kurulamadı"));
    EXPECT_NE(log_text().find("paket kurulamadı <- spawn "), std::string::npos) << log_text();
    // Exiting is tied to a successful start, so the player keeps a running launcher when the
    // installer fails.
    EXPECT_TRUE(app_.exits().empty());
}

TEST_F(UpdateTest, TheEndpointMustBeHttps) {
    state_->config.updater.insecure_transport = false;
    state_->config.updater.endpoint = "http://127.0.0.1:1/latest.json";
    EXPECT_EQ(update()->json, failure("adres", "adres güvenli (https) değil"));
    // Without a scheme this is a relative URL, which is refused as invalid rather than as not
    // secure.
    state_->config.updater.endpoint = "indir.quenk.net/latest.json";
    EXPECT_EQ(update()->json, failure("adres", "adres geçersiz"));
    EXPECT_NE(log_text().find("adres geçersiz <- relative URL without a base"), std::string::npos);
    EXPECT_EQ(UpdaterConfig::built_in().endpoint.rfind("https://", 0), 0u);
}
