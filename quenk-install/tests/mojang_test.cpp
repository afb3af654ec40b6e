/*
 * Installs a small made-up game version from local servers into a temporary root and checks the
 * files, progress events and number of requests. Each test builds a context, runs the version
 * step, and where needed passes the resulting description to the asset step. The root keeps its
 * files between runs inside one test, so a second run shows what is reused. Scripted servers stand
 * in for the version list when a test needs cut, silent or failing answers.
 */
#include "quenk-install/mojang.hpp"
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
namespace mojang = quenk_install::mojang;
using quenk_common::LauncherError;
using quenk_common::ProgressEvent;
using quenk_common::Stage;
using quenk_testing::read_file;
using quenk_testing::write_file;

// Members are destroyed in reverse order, so the runtime goes before the sink and server its tasks
// may use, and the server goes before the directory it serves.
class Mojang : public ::testing::Test {
protected:
    // The server must be up before the vendor files are made, because its address is written into
    // them. Proxy settings are cleared first so that requests to the local server are not sent
    // elsewhere.
    void SetUp() override {
        quenk_testing::clear_proxy_environment();
        server.emplace(www.path());
        vendor = quenk_testing::make_vendor(www.path(), server->url(), 5, 100, 2000, true);
    }

    // An empty `list_url` selects the normal list. The context holds the sink by reference, so
    // contexts made from one fixture report to the same event record. The 1500 ms is the metadata
    // deadline, short enough to let it expire in a test.
    quenk_install::InstallContext context(std::string list_url = "") {
        return quenk_install::InstallContext{
            root.path(),
            quenk_common::Downloader{*quenk_common::build_http_client(), 16, 3},
            sink,
            {list_url.empty() ? vendor.version_list_url() : list_url, vendor.asset_base()},
            false,
            1500ms};
    }

    // Takes the context by value, which keeps it alive until `block_on` returns. The `value()`
    // call unwraps the outcome of running the task, and the install's own success or error is what
    // comes back.
    tl::expected<mojang::InstalledVersion, LauncherError> game(quenk_install::InstallContext ctx) {
        return quenk_common::block_on(runtime, mojang::install_game_version(ctx, "26.2")).value();
    }

    // Counts only GET lines, so HEAD requests do not disturb the expected numbers.
    std::size_t gets() const {
        std::size_t n = 0;
        for (const auto& line : server->requests()) n += line.starts_with("GET ");
        return n;
    }

    quenk_testing::TempDir www;
    quenk_testing::TempDir root;
    std::optional<quenk_testing::StaticServer> server;
    quenk_testing::Vendor vendor;
    quenk_testing::RecordingSink sink;
    rt::ThreadedRuntime runtime;
};

TEST_F(Mojang, AVersionListCutShortIsFetchedAgainThenRefused) {
    // Closed early without a length, the cut list looks like a whole one.
    const std::string list = (www / "mc/game/version_manifest_v2.json").string();
    // The first request gets the cut body and the second the whole one. Doubled braces are literal
    // JSON braces, since the text passes through `fmt::format`.
    quenk_testing::ScriptServer cut_once(fmt::format(
        R"({{"routes": {{"/list": [{{"body_file": "{0}", "no_length": true, "cut_after": 40}},
                                   {{"body_file": "{0}"}}]}}}})",
        list));
    auto fixed = game(context(cut_once.url("list")));
    ASSERT_TRUE(fixed.has_value()) << quenk_common::error_chain_text(fixed.error());
    EXPECT_EQ(cut_once.count("/list"), 2);

    // A new root is needed here: the install above left a saved description in `root`, which could
    // stand in for the failed list and hide the error.
    quenk_testing::TempDir fresh;
    quenk_testing::ScriptServer always_cut(fmt::format(
        R"({{"routes": {{"/list": [{{"body_file": "{}", "no_length": true, "cut_after": 40}}]}}}})",
        list));
    auto ctx = context(always_cut.url("list"));
    ctx.root = fresh.path();
    // One retry after the first attempt gives the two requests counted below.
    ctx.downloader.retries = 1;
    auto refused = game(ctx);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is<LauncherError::Read>());
    EXPECT_TRUE(refused.error().display().starts_with("Sürüm listesi okunamadı: "));
    EXPECT_EQ(always_cut.count("/list"), 2);
}

// The asset step depends on the description returned by the version step, so the order of the two
// calls matters.
TEST_F(Mojang, InstallsTheVersionAndAssetsThenOnlyRefreshesTheList) {
    auto ctx = context();
    auto version = game(ctx);
    ASSERT_TRUE(version.has_value()) << quenk_common::error_chain_text(version.error());
    EXPECT_EQ(version->client_jar, root / "versions/26.2/26.2.jar");
    EXPECT_EQ(read_file(version->client_jar), vendor.jar);
    EXPECT_EQ(read_file(root / "versions/26.2/26.2.json"), vendor.description);
    EXPECT_TRUE(fs::exists(root / "meta/version_manifest_v2.json"));
    auto store =
        quenk_common::block_on(runtime, mojang::install_assets(ctx, version->description)).value();
    ASSERT_TRUE(store.has_value()) << quenk_common::error_chain_text(store.error());
    EXPECT_EQ(*store, root / "assets");
    EXPECT_EQ(read_file(root / "assets/indexes/29.json"), vendor.index);
    for (const auto& [h, bytes] : vendor.objects) {
        EXPECT_EQ(read_file(root / "assets/objects" / h.substr(0, 2) / h), bytes);
    }
    // The four are the version list, the description, the client jar and the asset index; each
    // object adds one more.
    EXPECT_EQ(gets(), 4u + vendor.objects.size());

    sink.clear();
    auto again = game(ctx);
    ASSERT_TRUE(again.has_value());
    ASSERT_TRUE(quenk_common::block_on(runtime, mojang::install_assets(ctx, again->description))
                    .value()
                    .has_value());
    EXPECT_EQ(gets(), 5u + vendor.objects.size());  // the list alone
    // With nothing left to fetch, both stages still report a start, with a total of 0 bytes, and a
    // finish, but no advanced event between them.
    EXPECT_EQ(
        sink.events(),
        (std::vector{ProgressEvent::started(Stage::Game, 0, quenk_common::ProgressUnit::Bytes),
                     ProgressEvent::finished(Stage::Game),
                     ProgressEvent::started(Stage::Assets, 0, quenk_common::ProgressUnit::Bytes),
                     ProgressEvent::finished(Stage::Assets)}));
}

// The first install leaves the description on disk. Each later run then fails to get the list in a
// different way and must still succeed, with a note that gives the reason.
TEST_F(Mojang, SavedDescriptionStandsInWhenTheListCannotBeHad) {
    ASSERT_TRUE(game(context()).has_value());
    sink.clear();
    std::string refused = fmt::format("http://127.0.0.1:{}/mc/game/version_manifest_v2.json",
                                      quenk_testing::closed_port());
    // Nothing listens on this port, so the connection is refused at once instead of running into
    // the deadline.
    auto offline = game(context(refused));
    ASSERT_TRUE(offline.has_value()) << quenk_common::error_chain_text(offline.error());
    auto events = sink.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], ProgressEvent::note(Stage::Game,
                                             "Sürüm tanımı güncellenemedi, bilgisayardaki kopya "
                                             "kullanılıyor (Bağlantı kurulamadı: " +
                                                 refused + ")."));

    // A server that never answers: the refresh is dropped at the deadline.
    quenk_testing::ScriptServer silent(
        R"({"routes": {"/mc/game/version_manifest_v2.json": [{"stall": 60}]}})");
    sink.clear();
    auto start = rt::Clock::now();
    auto late = game(context(silent.url("mc/game/version_manifest_v2.json")));
    ASSERT_TRUE(late.has_value());
    // The bound is far above the 1500 ms deadline to allow for a slow machine, yet shows that the
    // run did not wait for the stalled answer.
    EXPECT_LT(rt::Clock::now() - start, 10s);
    EXPECT_EQ(sink.events().at(0),
              ProgressEvent::note(Stage::Game,
                                  "Sürüm tanımı güncellenemedi, bilgisayardaki kopya kullanılıyor "
                                  "(Mojang zamanında yanıt vermedi)."));

    // With a saved copy a 503 is tried once.
    quenk_testing::ScriptServer busy(
        R"({"routes": {"/mc/game/version_manifest_v2.json": [{"status": 503}]}})");
    ASSERT_TRUE(game(context(busy.url("mc/game/version_manifest_v2.json"))).has_value());
    EXPECT_EQ(busy.count("/mc/game/version_manifest_v2.json"), 1);
}

TEST_F(Mojang, WithoutASavedDescriptionTheRefreshMustSucceed) {
    std::string refused =
        fmt::format("http://127.0.0.1:{}/list.json", quenk_testing::closed_port());
    auto ctx = context(refused);
    // Without retries the refused connection is reported after a single attempt.
    ctx.downloader.retries = 0;
    auto r = game(ctx);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(), "Bağlantı kurulamadı: " + refused);
    // The error comes before the Game stage starts, so no stage is left open in the progress
    // record.
    EXPECT_TRUE(sink.events().empty());

    // The listed id has a trailing space. It must not match `26.2`, which shows that ids are
    // compared exactly. The failed run above saved no description, so nothing can stand in here
    // either.
    write_file(www / "other.json", R"({"versions": [{"id": "26.2 ", "url": "u", "sha1": "s"}]})");
    auto missing = game(context(server->url("other.json")));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().display(), "Minecraft 26.2 sürümü Mojang'ın listesinde yok.");
}

// Covers three bad indexes in turn: a damaged saved copy, a fetched one with a wrong hash, and one
// whose id is unusable. Only the first can be repaired.
TEST_F(Mojang, BadAssetIndexesAndHashes) {
    auto ctx = context();
    auto version = game(ctx);
    ASSERT_TRUE(version.has_value());
    // Malformed on disk but of the right size: kept by the size check, then
    // fetched once more by force.
    write_file(root / "assets/indexes/29.json", std::string(vendor.index.size(), '{'));
    ASSERT_TRUE(quenk_common::block_on(runtime, mojang::install_assets(ctx, version->description))
                    .value()
                    .has_value());
    EXPECT_EQ(read_file(root / "assets/indexes/29.json"), vendor.index);

    // An index whose entry has a 39-character hash stops before any object.
    std::string bad =
        R"({"objects": {"a/b.ogg": {"hash": "0123456789012345678901234567890123456789", "size": 1},
        "z/short.ogg": {"hash": "012345678901234567890123456789012345678", "size": 1}}})";
    write_file(www / "indexes/bad.json", bad);
    auto description = version->description;
    // The checksum and size match the bad text, so the download itself succeeds and only the check
    // of the entries can refuse it.
    description.assetIndex = {"bad", server->url("indexes/bad.json"), quenk_testing::sha1_of(bad),
                              bad.size(), std::nullopt};
    auto before = gets();
    auto r = quenk_common::block_on(runtime, mojang::install_assets(ctx, description)).value();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(), "Asset listesi okunamadı: z/short.ogg: geçersiz hash");
    // The entry `a/b.ogg` has a valid 40-character hash, yet it is not requested either: the
    // hashes are checked before the first object download.
    EXPECT_EQ(gets(), before + 1);  // the index only

    // An id that cannot be a file name.
    description.assetIndex.id = "../x";
    auto named = quenk_common::block_on(runtime, mojang::install_assets(ctx, description)).value();
    ASSERT_FALSE(named.has_value());
    EXPECT_EQ(named.error().display(), "Sürüm tanımı okunamadı: geçersiz ad: \"../x\"");
}

}  // namespace
