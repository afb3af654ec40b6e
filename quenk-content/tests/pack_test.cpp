/*
 * Checks the pack step from its small decisions up to whole runs against local servers. The plain
 * tests call the validators, the state file functions and install_pack directly on temporary
 * directories. The PackStep tests run ensure_texture_pack through a fixture whose root directory
 * survives from one run to the next, so a second run finds the cache and state the first one left.
 * Scripted servers hand out their replies in order, which ties those tests to the exact sequence
 * of HEAD and GET requests.
 */
#include "quenk-content/pack.hpp"
#include "quenk-common/tasks.hpp"
#include "testing/recording_sink.hpp"
#include "testing/servers.hpp"
#include "testing/vendor.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace rt = platform::rt;
using namespace quenk_content::pack;
using quenk_common::ProgressEvent;
using quenk_common::ProgressUnit;
using quenk_common::Stage;
using quenk_testing::read_file;
using quenk_testing::write_file;

// The same id in both cases: run() passes the upper-case form, while the tests expect the install
// directory in lower case.
const std::string kId = "0F8FAD5B-D9CB-469F-A165-70867728950E";
const std::string kIdLower = "0f8fad5b-d9cb-469f-a165-70867728950e";

TEST(PackChecks, IdsUrlsAndLengths) {
    EXPECT_TRUE(valid_pack_id(kId));
    EXPECT_TRUE(valid_pack_id(kIdLower));
    // Still 36 characters, but the first dash sits at index 9 and not 8, so only the position
    // check can refuse it. The next two ids are 35 and 37 characters long, and the last ends in
    // "g", which is no hexadecimal digit.
    EXPECT_FALSE(valid_pack_id("0f8fad5bd-9cb-469f-a165-70867728950e"));
    EXPECT_FALSE(valid_pack_id(kIdLower.substr(1)));
    EXPECT_FALSE(valid_pack_id(kIdLower + "0"));
    EXPECT_FALSE(valid_pack_id("0f8fad5b-d9cb-469f-a165-70867728950g"));

    EXPECT_TRUE(quenk_common::http::is_http_url("HTTP://oyun.example.net/packs/p.zip"));
    EXPECT_TRUE(quenk_common::http::is_http_url("https://oyun.example.net:8443/p.zip"));
    for (std::string bad : {"ftp://h/p.zip", "file:///etc/passwd", "packs/p.zip", "http://", ""}) {
        EXPECT_FALSE(quenk_common::http::is_http_url(bad)) << bad;
    }

    EXPECT_EQ(parse_content_length("+5"), 5u);
    // The largest 64-bit value is accepted; the list below holds the number one above it, which
    // must be refused and not wrap to 0.
    EXPECT_EQ(parse_content_length("18446744073709551615"), UINT64_MAX);
    for (std::string bad : {"+", "", "5a", "-5", "++5", "18446744073709551616"}) {
        EXPECT_FALSE(parse_content_length(bad).has_value()) << bad;
    }
}

TEST(PackChecks, Currency) {
    // One trusted pack for each kind of evidence: an ETag, only a date, or neither. In the last
    // case the length is all there is to compare.
    Cached etag{"u", "\"e1\"", "Mon", 10, std::string(40, 'a')};
    Cached dated{"u", std::nullopt, "Mon", 10, std::string(40, 'a')};
    Cached bare{"u", std::nullopt, std::nullopt, 10, std::string(40, 'a')};
    struct Case {
        const Cached& trusted;
        std::string url;
        HeadInfo head;
        bool current;
    };
    // The first row is current although the date changed, since a matching ETag outweighs it. The
    // second shows that a missing length is no objection then. A validator that appears or
    // disappears counts as a change, as in the dated row with an ETag. The bare pack needs a
    // stated length equal to 10.
    std::vector<Case> cases = {
        {etag, "u", {10, "\"e1\"", "Tue"}, true},
        {etag, "u", {std::nullopt, "\"e1\"", std::nullopt}, true},
        {etag, "v", {10, "\"e1\"", "Mon"}, false},
        {etag, "u", {11, "\"e1\"", "Mon"}, false},
        {etag, "u", {10, "\"e2\"", "Mon"}, false},
        {etag, "u", {10, std::nullopt, "Mon"}, false},
        {dated, "u", {10, std::nullopt, "Mon"}, true},
        {dated, "u", {10, "\"e\"", "Mon"}, false},
        {dated, "u", {10, std::nullopt, std::nullopt}, false},
        {bare, "u", {10, std::nullopt, std::nullopt}, true},
        {bare, "u", {std::nullopt, std::nullopt, std::nullopt}, false},
        {bare, "u", {10, std::nullopt, "Mon"}, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(pack_is_current(cases[i].trusted, cases[i].url, cases[i].head), cases[i].current)
            << i;
    }
    // A weak ETag does not promise identical bytes, so it cannot vouch for joining two parts of a
    // file; the date takes its place.
    EXPECT_EQ(resume_validator({1, "W/\"weak\"", "Mon"}), "Mon");
    EXPECT_EQ(resume_validator({1, "W/\"weak\"", std::nullopt}), std::nullopt);
    EXPECT_EQ(resume_validator({1, "\"strong\"", "Mon"}), "\"strong\"");
}

TEST(PackState, ReadsLenientlyAndWritesEveryKey) {
    quenk_testing::TempDir dir;
    const fs::path state = dir / "cache/pack/state.json";
    // No file exists yet: the result is an empty state, and the call creates the directory on the
    // way.
    EXPECT_EQ(load_pack_state(dir / "cache/pack", state).value(), State{});
    EXPECT_TRUE(fs::is_directory(dir / "cache/pack"));
    // Wrong element types, a repeated key, a Partial without its validator, trailing text, no JSON
    // at all, and a negative size for an unsigned field. Each must drop the whole state and not
    // leave half of it.
    for (std::string bad :
         {"[1, 2]", R"({"pack": null, "pack": null})", R"({"partial": {"url": "u"}})", "{} x",
          "not json", R"({"pack": {"url": "u", "size": -1, "sha1": "s"}})"}) {
        write_file(state, bad);
        EXPECT_EQ(load_pack_state(dir / "cache/pack", state).value(), State{}) << bad;
    }
    // Unknown keys are skipped at both levels, and the absent etag and last_modified become empty,
    // while a missing required key is refused above.
    write_file(state, R"({"extra": [1], "pack": {"url": "u", "size": 3, "sha1": "s", "x": 1}})");
    State read = load_pack_state(dir / "cache/pack", state).value();
    ASSERT_TRUE(read.pack.has_value());
    EXPECT_EQ(*read.pack, (Cached{"u", std::nullopt, std::nullopt, 3, "s"}));
    // The array form lists the values in the order of fields(): null for pack, then url and
    // validator for partial.
    write_file(state, R"([null, ["u", "v"]])");
    EXPECT_EQ(load_pack_state(dir / "cache/pack", state).value().partial, (Partial{"u", "v"}));

    State s{Cached{"http://h/p.zip", "\"e\"", std::nullopt, 12, "ab"}, std::nullopt};
    // Compares the exact text, so a change of key order, indentation or null handling shows up
    // here.
    EXPECT_EQ(pack_state_json(s),
              "{\n  \"pack\": {\n    \"url\": \"http://h/p.zip\",\n    \"etag\": \"\\\"e\\\"\",\n"
              "    \"last_modified\": null,\n    \"size\": 12,\n    \"sha1\": \"ab\"\n  },\n"
              "  \"partial\": null\n}");
    ASSERT_TRUE(save_pack_state(state, s).has_value());
    EXPECT_EQ(load_pack_state(dir / "cache/pack", state).value(), s);
}

TEST(PackInstall, LinksKeepsAndCleans) {
    quenk_testing::TempDir dir;
    const std::string sha = std::string(40, 'a');
    write_file(dir / "cache/pack" / (sha + ".zip"), "PACK");
    const fs::path pack_dir = dir / "instance/downloads/id";
    // Looks like an earlier pack, 40 lower-case hexadecimal digits, so the install must delete it.
    // The two files after it do not match that pattern.
    write_file(pack_dir / std::string(40, 'b'), "old");
    write_file(pack_dir / std::string(40, 'B'), "kept: upper case");
    write_file(pack_dir / "notes.txt", "kept");
    auto target = install_pack(dir / "cache/pack" / (sha + ".zip"), pack_dir, sha, 4);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(read_file(*target), "PACK");
    // Two names for one file, the cached archive and the installed pack, which proves a link was
    // made and not a copy.
    EXPECT_EQ(fs::hard_link_count(*target), 2u);
    EXPECT_FALSE(fs::exists(pack_dir / std::string(40, 'b')));
    EXPECT_TRUE(fs::exists(pack_dir / std::string(40, 'B')));
    EXPECT_TRUE(fs::exists(pack_dir / "notes.txt"));

    // A file of the right size stays, whatever it holds.
    fs::remove(*target);
    // Four bytes like "PACK", so the size check passes. The old target is removed first because it
    // shares its file with the cached archive.
    write_file(*target, "XXXX");
    ASSERT_TRUE(install_pack(dir / "cache/pack" / (sha + ".zip"), pack_dir, sha, 4).has_value());
    EXPECT_EQ(read_file(*target), "XXXX");

    // A directory in the way cannot be removed as a file.
    fs::remove(*target);
    // lstat finds the directory and unlink refuses it, so install_pack returns a File error before
    // trying to link.
    fs::create_directories(*target / "x");
    auto blocked = install_pack(dir / "cache/pack" / (sha + ".zip"), pack_dir, sha, 4);
    ASSERT_FALSE(blocked.has_value());
    EXPECT_TRUE(blocked.error().is<quenk_common::LauncherError::File>());
}

// Each run() builds a new Downloader, so what one run passes to the next lies in files under root.
// The sink keeps collecting across runs until a test clears it.
class PackStep : public ::testing::Test {
protected:
    // A proxy set in the environment could otherwise receive the requests meant for the local
    // servers.
    void SetUp() override { quenk_testing::clear_proxy_environment(); }

    // The value() call unwraps only the result of block_on; the step's own success or error goes
    // back to the test. With retries at 0, a cut transfer ends the run and is not picked up again
    // within it.
    tl::expected<std::optional<InstalledPack>, quenk_common::LauncherError> run(
        std::string url, std::uint32_t retries = 3, bool repair = false) {
        quenk_common::Downloader dl{*quenk_common::build_http_client(), 16, retries};
        return quenk_common::block_on(
                   runtime,
                   ensure_texture_pack(root.path(), PackRef{kId, std::move(url)}, dl, sink, repair))
            .value();
    }

    quenk_testing::TempDir root;
    quenk_testing::RecordingSink sink;
    rt::ThreadedRuntime runtime;
};

TEST_F(PackStep, DownloadsInstallsThenFindsItCurrentAndFallsBack) {
    quenk_testing::TempDir www;
    std::string pack(150000, 'P');
    write_file(www / "packs/drovstrike.zip", pack);
    quenk_testing::StaticServer server(www.path());
    const std::string sha = quenk_testing::sha1_of(pack);

    auto first = run(server.url("packs/drovstrike.zip"));
    ASSERT_TRUE(first.has_value()) << quenk_common::error_chain_text(first.error());
    ASSERT_TRUE(first->has_value());
    EXPECT_TRUE((*first)->downloaded);
    EXPECT_EQ((*first)->sha1, sha);
    EXPECT_EQ((*first)->path, root / "instance/downloads" / kIdLower / sha);
    EXPECT_EQ(read_file((*first)->path), pack);
    EXPECT_TRUE(fs::exists(root / "cache/pack" / (sha + ".zip")));
    // The finished download has been renamed to its digest, so the working name must be gone.
    EXPECT_FALSE(fs::exists(root / "cache/pack/incoming.zip"));
    EXPECT_EQ(sink.milestones(),
              (std::vector{ProgressEvent::started(Stage::Pack, pack.size(), ProgressUnit::Bytes),
                           ProgressEvent::finished(Stage::Pack)}));
    // The advanced events add up to the full 150000 bytes; milestones() above leaves them out.
    EXPECT_EQ(sink.advanced_sum(Stage::Pack), pack.size());
    State state = load_pack_state(root / "cache/pack", root / "cache/pack/state.json").value();
    ASSERT_TRUE(state.pack.has_value());
    EXPECT_TRUE(state.pack->etag.has_value());
    EXPECT_FALSE(state.partial.has_value());

    sink.clear();
    auto second = run(server.url("packs/drovstrike.zip"));
    ASSERT_TRUE(second.has_value() && second->has_value());
    EXPECT_FALSE((*second)->downloaded);
    // The last request being a HEAD shows that no GET followed it, and the started event below
    // announces 0 bytes.
    EXPECT_EQ(server.requests().back().substr(0, 5), "HEAD ");
    EXPECT_EQ(sink.milestones().front(),
              ProgressEvent::started(Stage::Pack, 0, ProgressUnit::Bytes));

    // A 404 or an unreachable new address falls back to the previous pack.
    for (std::string url :
         {server.url("packs/gone.zip"),
          fmt::format("http://127.0.0.1:{}/p.zip", quenk_testing::closed_port())}) {
        // Cleared in each round so that index 1 below is the note that follows this round's
        // started event.
        sink.clear();
        auto fallback = run(url);
        ASSERT_TRUE(fallback.has_value()) << url;
        EXPECT_FALSE((*fallback)->downloaded);
        EXPECT_EQ((*fallback)->sha1, sha);
        EXPECT_EQ(
            sink.milestones().at(1),
            ProgressEvent::note(Stage::Pack,
                                "Doku paketi sunucusuna ulaşılamadı, önceki paket kullanılıyor."));
    }

    // Without a usable previous pack a failure fails the step.
    fs::remove(root / "cache/pack" / (sha + ".zip"));
    // state.json still names the pack and its installed copy still exists, but the fallback needs
    // the archive in the cache, so the 404 itself becomes the error.
    auto lost = run(server.url("packs/gone.zip"));
    ASSERT_FALSE(lost.has_value());
    EXPECT_EQ(lost.error().display(), "Sunucu 404 yanıtı verdi: " + server.url("packs/gone.zip"));
}

TEST_F(PackStep, AnInterruptedDownloadResumesWhileTheValidatorHolds) {
    std::string pack(80000, 'Q');
    quenk_testing::TempDir www;
    write_file(www / "p.zip", pack);
    // Four replies for two runs: HEAD, a GET cut after 30000 of 80000 bytes, HEAD again, and a GET
    // that honours ranges. The same ETag throughout is what permits the resume.
    quenk_testing::ScriptServer server(fmt::format(R"({{"routes": {{"/p.zip": [
        {{"headers": {{"ETag": "\"v1\""}}, "body_file": "{0}"}},
        {{"headers": {{"ETag": "\"v1\""}}, "body_file": "{0}", "cut_after": 30000}},
        {{"headers": {{"ETag": "\"v1\""}}, "body_file": "{0}"}},
        {{"headers": {{"ETag": "\"v1\""}}, "body_file": "{0}", "ranges": true}}]}}}})",
                                                   (www / "p.zip").string()));
    auto broken = run(server.url("p.zip"), /*retries=*/0);
    ASSERT_FALSE(broken.has_value());
    EXPECT_TRUE(broken.error().is<quenk_common::LauncherError::Network>());
    // The part file and the Partial record must both survive the failed run, as the resume needs
    // the byte count from one and the validator from the other.
    EXPECT_EQ(fs::file_size(root / "cache/pack/incoming.zip.part"), 30000u);
    State state = load_pack_state(root / "cache/pack", root / "cache/pack/state.json").value();
    EXPECT_EQ(state.partial, (Partial{server.url("p.zip"), "\"v1\""}));

    auto resumed = run(server.url("p.zip"));
    ASSERT_TRUE(resumed.has_value()) << quenk_common::error_chain_text(resumed.error());
    EXPECT_EQ(read_file((*resumed)->path), pack);
    std::string log = server.requests_json();
    // Bytes 0 to 29999 are on disk, so the request starts at 30000. If-Range carries the saved
    // ETag, so a server holding a changed file would send it whole and not a mismatched tail.
    EXPECT_NE(log.find("\"range\": \"bytes=30000-\", \"if-range\": \"\\\"v1\\\"\""),
              std::string::npos)
        << log;
}

TEST_F(PackStep, APackCutShortWithoutALengthIsNotInstalledAndIsFetchedWholeNextTime) {
    std::string pack(50000, 'C');
    quenk_testing::TempDir www;
    write_file(www / "c.zip", pack);
    // Chunked replies state no length, so a transfer cut at 20000 of 50000 bytes cannot be noticed
    // by comparing sizes; it shows by the missing final chunk.
    quenk_testing::ScriptServer server(fmt::format(R"({{"routes": {{"/c.zip": [
        {{"headers": {{"ETag": "\"c1\""}}, "chunked": true}},
        {{"headers": {{"ETag": "\"c1\""}}, "body_file": "{0}", "chunked": true, "cut_after": 20000}},
        {{"headers": {{"ETag": "\"c1\""}}, "chunked": true}},
        {{"headers": {{"ETag": "\"c1\""}}, "body_file": "{0}", "chunked": true}}]}}}})",
                                                   (www / "c.zip").string()));
    auto broken = run(server.url("c.zip"), /*retries=*/0);
    ASSERT_FALSE(broken.has_value());
    EXPECT_TRUE(broken.error().is<quenk_common::LauncherError::Network>());
    EXPECT_FALSE(fs::exists(root / "instance/downloads" / kIdLower));

    auto whole = run(server.url("c.zip"), 0);
    ASSERT_TRUE(whole.has_value()) << quenk_common::error_chain_text(whole.error());
    // Equality also shows that the 20000 bytes of the broken run were not left in front of the new
    // download.
    EXPECT_EQ(read_file((*whole)->path), pack);
}

TEST_F(PackStep, ARepairFetchesAPackItCannotConfirm) {
    std::string pack(30000, 'R');
    quenk_testing::TempDir www;
    write_file(www / "r.zip", pack);
    // Served without a length, as a host that closes the connection after the body.
    quenk_testing::ScriptServer server(fmt::format(
        R"({{"routes": {{"/r.zip": [{{"headers": {{"ETag": "\"r1\""}}, "body_file": "{}", "no_length": true}}]}}}})",
        (www / "r.zip").string()));
    auto first = run(server.url("r.zip"));
    ASSERT_TRUE(first.has_value()) << quenk_common::error_chain_text(first.error());
    const int after_first = server.count("/r.zip");

    // The ETag still matches, and an ordinary run accepts that without a length.
    auto again = run(server.url("r.zip"));
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE((*again)->downloaded);
    EXPECT_EQ(server.count("/r.zip"), after_first + 1);  // the HEAD alone

    // The same reply does not satisfy a repair: no length is stated to compare with the recorded
    // 30000, so the pack is downloaded again.
    auto repaired = run(server.url("r.zip"), 3, /*repair=*/true);
    ASSERT_TRUE(repaired.has_value()) << quenk_common::error_chain_text(repaired.error());
    EXPECT_TRUE((*repaired)->downloaded);
    EXPECT_EQ(read_file((*repaired)->path), pack);
}

TEST_F(PackStep, NoPackAndBadEntries) {
    quenk_common::Downloader dl{*quenk_common::build_http_client(), 16, 3};
    // No pack in the list is a success with an empty value, and it must leave neither events nor
    // directories behind.
    auto none =
        quenk_common::block_on(runtime, ensure_texture_pack(root.path(), std::nullopt, dl, sink))
            .value();
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
    EXPECT_TRUE(sink.events().empty());
    EXPECT_FALSE(fs::exists(root / "cache"));

    auto bad_id =
        quenk_common::block_on(
            runtime, ensure_texture_pack(root.path(), PackRef{"x", "http://h/p.zip"}, dl, sink))
            .value();
    EXPECT_EQ(bad_id.error().display(), "İçerik listesindeki doku paketi kimliği geçersiz.");
    auto bad_url =
        quenk_common::block_on(
            runtime, ensure_texture_pack(root.path(), PackRef{kId, "ftp://h/p.zip"}, dl, sink))
            .value();
    EXPECT_EQ(bad_url.error().display(),
              "İçerik listesindeki doku paketi adresi geçersiz: ftp://h/p.zip");
    // Both bad entries are refused before load_pack_state could create the cache directory.
    EXPECT_FALSE(fs::exists(root / "cache"));
}

}  // namespace
