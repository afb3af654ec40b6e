/*
 * Runs the whole path from an empty root to a started client, with a local server for the files
 * and a fake client program that records how it was called. The fixture's `play` does one complete
 * run, and tests call it again on the same root to see what a later play reuses. Results are
 * judged from the files on disk, the progress events, the server's request list and the client's
 * record. A successful play leaves a process running, which the test must kill and wait for.
 */
#include "quenk-install/pipeline.hpp"
#include "quenk-common/tasks.hpp"
#include "testing/recording_sink.hpp"
#include "testing/servers.hpp"
#include "testing/vendor.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace rt = platform::rt;
using quenk_common::LauncherError;
using quenk_common::ProgressEvent;
using quenk_common::ProgressUnit;
using quenk_common::Stage;
using quenk_testing::read_file;
using quenk_testing::write_file;

// Also names the pack's directory under `instance/downloads`, so the paths checked below contain
// it.
const std::string kPackId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The directories are declared before the server and runtime, so they are removed after both have
// stopped.
class Pipeline : public ::testing::Test {
protected:
    // The fake client is copied under the root because the launch refuses a path that is not a
    // regular file. It inherits the two variables set at the end: where to write its record, and a
    // sleep of 20000 ms, which keeps it alive well past the 300 ms probation.
    void SetUp() override {
        quenk_testing::clear_proxy_environment();
        server.emplace(www.path());
        vendor = quenk_testing::make_vendor(www.path(), server->url(), 40, 1000, 50000);
        pack = std::string(120000, 'D');
        write_file(www / "packs/drovstrike.zip", pack);
        exe = root / "bin/quenk-client";
        fs::create_directories(exe.parent_path());
        fs::copy_file(QUENK_FAKE_CLIENT, exe);
        ::setenv("FAKE_CLIENT_RECORD", (root / "record.txt").c_str(), 1);
        ::setenv("FAKE_CLIENT_SLEEP_MS", "20000", 1);
    }

    // The pack is described by id and address alone. Its checksum shows up only in the path where
    // the file is stored.
    quenk_install::ContentSelection content(std::string minecraft = "26.2") const {
        return {std::move(minecraft), "oyun.example.net",
                quenk_content::pack::PackRef{kPackId, server->url("packs/drovstrike.zip")}};
    }

    // Runs on the fixture's root and sink, so files and events carry over between calls unless the
    // test clears the sink. The short probation keeps each successful play quick, and the caller
    // owns the process in the result.
    tl::expected<quenk_install::LaunchedGame, LauncherError> play(quenk_install::ContentSelection c,
                                                                  std::string name = "Oyuncu_1") {
        quenk_install::PipelineOptions options;
        options.addresses = {vendor.version_list_url(), vendor.asset_base()};
        options.launch.probation = 300ms;
        return quenk_common::block_on(
                   runtime,
                   quenk_install::prepare_and_launch(
                       root.path(), std::move(c),
                       quenk_install::PlayRequest{std::move(name), exe, false}, sink, options))
            .value();
    }

    std::size_t gets() const {
        std::size_t n = 0;
        for (const auto& line : server->requests()) n += line.starts_with("GET ");
        return n;
    }

    quenk_testing::TempDir www;
    quenk_testing::TempDir root;
    std::optional<quenk_testing::StaticServer> server;
    quenk_testing::Vendor vendor;
    std::string pack;
    fs::path exe;
    quenk_testing::RecordingSink sink;
    rt::ThreadedRuntime runtime;
};

// The stages must come in the order Game, Assets, Pack, Launch, since the client is given paths
// that the first three produce.
TEST_F(Pipeline, InstallsEverythingOnAnEmptyRootAndStartsTheClient) {
    auto game = play(content());
    ASSERT_TRUE(game.has_value()) << quenk_common::error_chain_text(game.error());
    const std::string sha = quenk_testing::sha1_of(pack);
    EXPECT_EQ(read_file(root / "versions/26.2/26.2.json"), vendor.description);
    EXPECT_EQ(read_file(root / "versions/26.2/26.2.jar"), vendor.jar);
    EXPECT_EQ(read_file(root / "assets/indexes/29.json"), vendor.index);
    for (const auto& [h, bytes] : vendor.objects) {
        EXPECT_EQ(read_file(root / "assets/objects" / h.substr(0, 2) / h), bytes);
    }
    EXPECT_EQ(read_file(root / "instance/downloads" / kPackId / sha), pack);

    EXPECT_EQ(sink.milestones(),
              (std::vector{
                  ProgressEvent::started(Stage::Game, vendor.jar.size(), ProgressUnit::Bytes),
                  ProgressEvent::finished(Stage::Game),
                  ProgressEvent::started(Stage::Assets, vendor.object_bytes(), ProgressUnit::Bytes),
                  ProgressEvent::finished(Stage::Assets),
                  ProgressEvent::started(Stage::Pack, pack.size(), ProgressUnit::Bytes),
                  ProgressEvent::finished(Stage::Pack),
                  ProgressEvent::started(Stage::Launch, 0, ProgressUnit::Files),
                  ProgressEvent::finished(Stage::Launch)}));
    // Equality with the announced totals means that no byte is reported twice and none is left
    // out.
    EXPECT_EQ(sink.advanced_sum(Stage::Game), vendor.jar.size());
    EXPECT_EQ(sink.advanced_sum(Stage::Assets), vendor.object_bytes());
    EXPECT_EQ(sink.advanced_sum(Stage::Pack), pack.size());
    // Every advanced event lies between its stage's started and finished.
    Stage open = Stage::Manifest;
    // `open` holds the stage of the latest Started event. It begins as Manifest, a stage this run
    // does not start, so an advanced event ahead of the first start would not match.
    for (const auto& e : sink.events()) {
        if (auto* s = std::get_if<ProgressEvent::Started>(&e.value)) open = s->stage;
        if (std::holds_alternative<ProgressEvent::Advanced>(e.value)) {
            EXPECT_EQ(e.stage(), open);
        }
    }

    // The client writes its record in its own time after being started, so the test has to wait
    // for the file.
    quenk_testing::wait_for_file(root / "record.txt");
    std::string record = read_file(root / "record.txt");
    const std::string r = root.path().string();
    // Checked as one block, which also fixes the order of the arguments. The session file is named
    // in lower case, `oyuncu_1.json`, while `--ad` keeps the name as typed.
    EXPECT_NE(
        record.find(fmt::format(
            "arg=--adres\narg=oyun.example.net\narg=--ad\narg=Oyuncu_1\narg=--jar\narg={0}/"
            "versions/26.2/26.2.jar\n"
            "arg=--depo\narg={0}/assets\narg=--oturum\narg={0}/oturum/oyuncu_1.json\n"
            "arg=--paket\narg={0}/instance/downloads/{1}/{2}\ncwd={0}/client\nenv:QUENK_HOME={0}\n",
            r, kPackId, sha)),
        std::string::npos)
        << record;
    // The kill ends the long sleep, and the wait then collects the exited child.
    ASSERT_TRUE(game->process.kill().has_value());
    ASSERT_TRUE(game->process.wait().has_value());

    // A second play downloads nothing: the version list and one HEAD.
    auto before = gets();
    sink.clear();
    auto again = play(content());
    ASSERT_TRUE(again.has_value()) << quenk_common::error_chain_text(again.error());
    EXPECT_EQ(gets(), before + 1);
    // The HEAD is the last request of the run, in keeping with the pack stage following the
    // assets.
    EXPECT_EQ(server->requests().back().substr(0, 5), "HEAD ");
    EXPECT_EQ(sink.advanced_sum(Stage::Assets), 0u);
    ASSERT_TRUE(again->process.kill().has_value());
    ASSERT_TRUE(again->process.wait().has_value());
}

// The version becomes both a directory and a file name under `versions`, so separators, dot names,
// a trailing dot or space, colons and control characters are refused. The name `ab` is one
// character below the minimum of 3.
TEST_F(Pipeline, NameAndVersionChecksComeBeforeAnyRequest) {
    auto bad_name = play(content(), "ab");
    ASSERT_FALSE(bad_name.has_value());
    EXPECT_EQ(bad_name.error().display(), "Kullanıcı adı 3–16 karakter olmalı.");
    for (std::string version : {"", ".", "..", "26.2.", "26.2 ", "a/b", "a\\b", "a:b", "a\x01"}) {
        auto r = play(content(version));
        ASSERT_FALSE(r.has_value()) << version;
        EXPECT_EQ(r.error().display(),
                  "İçerik listesi okunamadı: geçersiz ad: " + platform::text::quoted(version));
    }
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(sink.events().empty());
}

// The Game stage is complete before the assets begin, so its result survives their failure.
TEST_F(Pipeline, AFailedAssetsStageKeepsTheJarForTheNextPlay) {
    // One object is missing on the server.
    const auto& [hash, bytes] = *vendor.objects.begin();
    // Objects lie under the first two characters of their hash, so `ab12...` is at
    // `objects/ab/ab12...`. Moving the file aside makes the server answer with an error status.
    fs::rename(www / "objects" / hash.substr(0, 2) / hash, www / "kept");
    auto failed = play(content());
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is<LauncherError::Status>());
    EXPECT_TRUE(fs::exists(root / "versions/26.2/26.2.jar"));
    fs::rename(www / "kept", www / "objects" / hash.substr(0, 2) / hash);

    sink.clear();
    auto next = play(content());
    ASSERT_TRUE(next.has_value()) << quenk_common::error_chain_text(next.error());
    // No jar bytes are counted on this run, which shows that the saved jar was reused.
    EXPECT_EQ(sink.advanced_sum(Stage::Game), 0u);
    // The objects the failure stopped (the missing one among them) come now.
    EXPECT_GE(sink.advanced_sum(Stage::Assets), bytes.size());
    // Only a range can be checked, because how many other objects were stored before the failure
    // varies. The upper limit amounts to at most the full total.
    EXPECT_LT(sink.advanced_sum(Stage::Assets), vendor.object_bytes() + 1);
    ASSERT_TRUE(next->process.kill().has_value());
    ASSERT_TRUE(next->process.wait().has_value());
}

}  // namespace
