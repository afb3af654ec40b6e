// The play road end to end through the dispatcher: the signed content list,
// the install pipeline against a fake vendor on a static server, the fake
// client started with its command line and environment, and its exit.
#include "app/launcher/tests/fakes.hpp"
#include "platform/json/reader.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/tests/signing.hpp"
#include "testing/servers.hpp"
#include "testing/vendor.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace app_launcher;
using namespace app_test;
using quenk_common::LauncherError;
namespace fs = std::filesystem;

namespace {

// list_for writes this id into the content list, and the client's pack path must contain it: the
// pack lies under instance/downloads in a folder named after the id, with its SHA-1 as the file
// name.
const std::string kPackId = "0f8fad5b-d9cb-469f-a165-70867728950e";

// "type stage" of every progress event other than advanced, in order.
std::vector<std::string> stage_steps(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (auto& e : events) {
        auto v = platform::json::parse(e.payload).value();
        auto type = std::string(*v.find("type")->as_string());
        // How many advanced events a run sends is left open, so they are dropped and the rest can
        // be compared as one exact list. What remains must have a stage, since the result of find
        // is dereferenced unchecked.
        if (type == "advanced") continue;
        out.push_back(type + " " + std::string(*v.find("stage")->as_string()));
    }
    return out;
}

std::vector<std::string> notes(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (auto& e : events) {
        auto v = platform::json::parse(e.payload).value();
        if (v.find("type")->as_string() == "note") out.emplace_back(*v.find("text")->as_string());
    }
    return out;
}

// Sets up a whole play for each test: a static server with the vendor's files, the pack and the
// signed list, an empty launcher root, and a copy of the fake client that writes its arguments and
// environment to record.txt in bin_. Tests then change the served files, the configuration or the
// client's variables and call play() again.
class PlayRoad : public ::testing::Test {
protected:
    void SetUp() override {
        quenk_testing::clear_proxy_environment();
        // The server has to run before the next steps, because the vendor's files and the content
        // list are both made with its address.
        server_.emplace(www_.path());
        vendor_ = quenk_testing::make_vendor(www_.path(), server_->url(), 30, 500, 20000);
        pack_ = std::string(80000, 'D');
        quenk_testing::write_file(www_ / "packs/drovstrike.zip", pack_);
        publish(list_for("oyun.example.net:25565"));

        exe_ = bin_ / "quenk-client";
        fs::copy_file(QUENK_FAKE_CLIENT, exe_);
        ::setenv("FAKE_CLIENT_RECORD", (bin_ / "record.txt").c_str(), 1);
        ::setenv("FAKE_CLIENT_SLEEP_MS", "1500", 1);
        ::setenv("FAKE_CLIENT_EXIT", "7", 1);
        ::setenv("_JAVA_OPTIONS", "-Xmx1m", 1);

        LauncherConfig config;
        config.content_list = {keys_.key_hex(), server_->url("quenk.json")};
        // The built-in list names another host than the served one, gomulu instead of oyun, so the
        // address in the client's record tells which list a play used.
        embedded_ = list_for("gomulu.example.net");
        config.content_list.embedded = embedded_;
        config.pipeline.addresses = {vendor_.version_list_url(), vendor_.asset_base()};
        // The client sleeps 1500 ms before it exits, five times this span, so it is still running
        // when the probation ends and the play counts as started. A client that exits during the
        // probation makes the play fail.
        config.pipeline.launch.probation = std::chrono::milliseconds(300);
        auto started =
            start_launcher(config, RootCandidates{root_.path().string(), "", "", "/var/lib/quenk"});
        ASSERT_TRUE(started);
        state_ = std::move(*started);
        auto services = default_play_services();
        // Just the path to the client is replaced; the other services stay the default ones.
        services.client_path = [this]() -> tl::expected<fs::path, LauncherError> { return exe_; };
        dispatcher_.emplace(*state_, app_, runtime_, services);
    }
    // The variables belong to the whole test process, so leaving them set would change the clients
    // started by later tests.
    void TearDown() override {
        for (const char* v :
             {"FAKE_CLIENT_RECORD", "FAKE_CLIENT_SLEEP_MS", "FAKE_CLIENT_EXIT", "_JAVA_OPTIONS"})
            ::unsetenv(v);
    }

    std::string list_for(std::string_view address) const {
        // The lines end in CRLF, and a test compares the saved list with this text byte for byte,
        // so a launcher that rewrote the line ends would fail it. Doubled braces are how fmt
        // writes a single one.
        return fmt::format(
            "{{\r\n  \"schema\": 1,\r\n  \"minecraft\": \"26.2\",\r\n  \"server\": {{\"name\": "
            "\"QUENK\", \"address\": "
            "\"{}\"}},\r\n  \"pack\": {{\"id\": \"{}\", \"url\": \"{}\"}}\r\n}}",
            address, kPackId, server_->url("packs/drovstrike.zip"));
    }
    // Writes the list and its signature side by side. Without a second argument the signature fits
    // the list; with one it is stored as given, which lets a test pair a list with the signature
    // of another text.
    void publish(const std::string& list, std::optional<std::string> signature = std::nullopt) {
        quenk_testing::write_file(www_ / "quenk.json", list);
        quenk_testing::write_file(www_ / "quenk.json.sig",
                                  signature.value_or(keys_.sign_hex(list)));
    }

    // GET lines of the static server for paths containing `part`.
    std::size_t gets(std::string_view part) const {
        std::size_t n = 0;
        for (const auto& line : server_->requests())
            n += line.starts_with("GET ") && line.find(part) != std::string::npos;
        return n;
    }

    // Returns nullopt when no reply arrives within 60 s. The mixed case of the name matters: it
    // reaches the client as Oyuncu_1, while its session file is oyuncu_1.json.
    std::optional<CommandReply> play() {
        return call(*dispatcher_, "play", R"({"username":"Oyuncu_1","repair":false})", 60s);
    }
    std::string log_text() {
        return quenk_core::read_file(root_ / "logs/launcher.log").value_or("");
    }

    quenk_testing::TempDir www_, root_, bin_;
    std::optional<quenk_testing::StaticServer> server_;
    quenk_testing::Vendor vendor_;
    quenk_test::Ed25519KeyPair keys_;
    std::string pack_, embedded_;
    fs::path exe_;
    rt::ThreadedRuntime runtime_;
    std::unique_ptr<AppState> state_;
    FakeApp app_;
    // Built from state_, app_ and runtime_ and declared after them, so it is destroyed while they
    // still exist.
    std::optional<Dispatcher> dispatcher_;
};

}  // namespace

TEST_F(PlayRoad, EmptyRootIsInstalledTheClientStartedAndItsExitReported) {
    auto reply = play();
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->ok) << reply->json;
    EXPECT_EQ(reply->json, "null");

    EXPECT_EQ(stage_steps(app_.events("progress")),
              (std::vector<std::string>{"started manifest", "finished manifest", "started game",
                                        "finished game", "started assets", "finished assets",
                                        "started pack", "finished pack", "started launch",
                                        "finished launch"}));
    EXPECT_TRUE(notes(app_.events("progress")).empty());
    EXPECT_EQ(app_.main.calls(), std::vector<std::string>{"hide"});

    const std::string root = root_.path().string();
    const std::string record = quenk_testing::read_file(bin_ / "record.txt");
    const std::string args = fmt::format(
        "arg=--adres\narg=oyun.example.net:25565\narg=--ad\narg=Oyuncu_1\narg=--jar\narg={0}/"
        "versions/26.2/26.2.jar\n"
        "arg=--depo\narg={0}/assets\narg=--oturum\narg={0}/oturum/oyuncu_1.json\narg=--paket\n"
        "arg={0}/instance/downloads/{1}/{2}\ncwd={0}/client\n",
        root, kPackId, quenk_testing::sha1_of(pack_));
    EXPECT_TRUE(record.starts_with(args)) << record;
    EXPECT_NE(record.find("env:QUENK_HOME=" + root + "\n"), std::string::npos);
    // A variable that is set is recorded with its value after an equals sign, as QUENK_HOME above;
    // the bare name followed by a line end stands for one the client did not receive.
    EXPECT_NE(record.find("env:_JAVA_OPTIONS\n"), std::string::npos)
        << "removed from the client's environment";

    auto exited = app_.wait_for("game-exited", 20s);
    ASSERT_TRUE(exited);
    EXPECT_EQ(exited->payload, "7");
    EXPECT_EQ(app_.main.calls(), (std::vector<std::string>{"hide", "show", "focus"}));
    auto log = log_text();
    for (const char* line :
         {" İçerik listesi başladı\n", " Oyun bitti\n", " Oyun dosyaları bitti\n",
          " Doku paketi bitti\n", " oyun açıldı (pid ", " oyun kapandı (çıkış kodu 7)\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The saved list must equal the served text exactly, since the signature covers those bytes
    // and has to hold again when the saved pair is used.
    EXPECT_EQ(quenk_core::read_file(root_ / "meta/manifest.json").value(),
              list_for("oyun.example.net:25565"));

    // The second play finds everything in place: no jar, object or pack is fetched again.
    const auto jar = gets("client.jar"), objects = gets("/objects/"),
               packs = gets("drovstrike.zip");
    app_.clear();
    ASSERT_TRUE(play()->ok);
    EXPECT_EQ(gets("client.jar"), jar);
    EXPECT_EQ(gets("/objects/"), objects);
    EXPECT_EQ(gets("drovstrike.zip"), packs);
    EXPECT_EQ(app_.wait_for("game-exited", 20s)->payload, "7");
}

TEST_F(PlayRoad, TamperedListFallsBackToTheSavedPairThenTheBuiltInList) {
    ASSERT_TRUE(play()->ok);
    // The first play leaves a verified list and signature under meta. Its client must have exited
    // before the next play, which would otherwise be refused because the game is still open.
    ASSERT_TRUE(app_.wait_for("game-exited", 20s));

    // Someone between us and the host changes the list: the signature no longer holds.
    publish(list_for("saldirgan.example.net"), keys_.sign_hex(list_for("oyun.example.net:25565")));
    app_.clear();
    ASSERT_TRUE(play()->ok);
    EXPECT_EQ(notes(app_.events("progress")),
              std::vector<std::string>{
                  "Sunucudaki içerik listesi doğrulanamadı, son bilinen liste kullanılıyor. "
                  "(İçerik listesinin imzası tutmuyor; liste kullanılmadı.)"});
    EXPECT_NE(quenk_testing::read_file(bin_ / "record.txt").find("arg=oyun.example.net:25565\n"),
              std::string::npos);
    ASSERT_TRUE(app_.wait_for("game-exited", 20s));

    // Without a usable saved pair the list built into the launcher is used.
    fs::remove(root_ / "meta/manifest.json.sig");
    app_.clear();
    ASSERT_TRUE(play()->ok);
    // The server still offers the changed list, so its note comes again. The saved list is still
    // there, but without its signature it cannot be verified, and the built-in one with the gomulu
    // address is taken.
    EXPECT_EQ(notes(app_.events("progress")).size(), 1u);
    EXPECT_NE(quenk_testing::read_file(bin_ / "record.txt").find("arg=gomulu.example.net\n"),
              std::string::npos);
    EXPECT_NE(log_text().find(" İçerik listesi: Sunucudaki içerik listesi doğrulanamadı, son "
                              "bilinen liste kullanılıyor."),
              std::string::npos);
    ASSERT_TRUE(app_.wait_for("game-exited", 20s));
}

TEST_F(PlayRoad, AClientThatDiesAtOnceFailsThePlayWithItsOutput) {
    // However slowly a loaded machine starts it, it ends within this.
    state_->config.pipeline.launch.probation = std::chrono::seconds(60);
    ::setenv("FAKE_CLIENT_SLEEP_MS", "0", 1);
    ::setenv("FAKE_CLIENT_EXIT", "2", 1);
    ::setenv("FAKE_CLIENT_LINES", "2", 1);
    // The client prints two lines and exits with 2 while the probation is still running, so the
    // play answers with a failure instead of null.
    auto reply = play();
    ::unsetenv("FAKE_CLIENT_LINES");
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    auto error = platform::json::parse(reply->json).value();
    EXPECT_EQ(error.find("kind")->as_string(), "launch");
    EXPECT_EQ(error.find("message")->as_string(),
              "Oyun başlatılamadı: oyun açılırken kapandı (çıkış kodu 2).\nsatır 1\nsatır 2");
    // A failed play has to give the busy flag back, or later plays would be refused.
    EXPECT_FALSE(state_->busy);
    EXPECT_TRUE(app_.main.calls().empty());
    EXPECT_NE(log_text().find(
                  " HATA [oyna] Oyun başlatılamadı: oyun açılırken kapandı (çıkış kodu 2).\n"),
              std::string::npos);
}

TEST_F(PlayRoad, WhatThePageShowsOfAFailureIsTurkish) {
    // The page shows the message with the advice its kind picks, and the
    // detail in its log box: both the launcher's own Turkish texts. The HTTP
    // library's and the JSON reader's words are kept in the launcher log.
    quenk_testing::ScriptServer faults(R"({"routes": {
        "/busy": [{"status": 503}],
        "/truncated": [{"body": "{\"versions\": [{\"id\": \"26.2\", \"url\": \"ht"}],
        "/cut": [{"body_size": 5000, "cut_after": 100}]}})");
    const std::string refused =
        fmt::format("http://127.0.0.1:{}/v.json", quenk_testing::closed_port());
    // A row builds three texts from its parts: the message, the detail as message plus detail, and
    // the log line as both plus logged. For the refused address that is Bağlantı kurulamadı with
    // the URL, then sunucuya bağlanılamadı, then Couldn't connect to server.
    struct Case {
        std::string url;
        std::string kind;
        std::string message;
        std::string detail;  // empty: the message alone
        std::string logged;  // the library's text, in the log only
    } cases[] = {
        {faults.url("busy"), "data", "Sunucu 503 yanıtı verdi: " + faults.url("busy"), "", ""},
        {faults.url("truncated"), "data", "Sürüm listesi okunamadı: içeriği bozuk ya da eksik", "",
         " <- EOF while parsing"},
        {faults.url("cut"), "network", "Bağlantı kurulamadı: " + faults.url("cut"),
         " <- yanıt yarıda kesildi", " <- Transferred a partial file"},
        {refused, "network", "Bağlantı kurulamadı: " + refused, " <- sunucuya bağlanılamadı",
         " <- Couldn't connect to server"},
    };
    for (const auto& c : cases) {
        // With no saved version list the play has to fetch it from the URL of this row.
        fs::remove(root_ / "meta/version_manifest_v2.json");
        state_->config.pipeline.addresses.version_list_url = c.url;
        auto reply = play();
        ASSERT_TRUE(reply) << c.url;
        EXPECT_FALSE(reply->ok);
        auto error = platform::json::parse(reply->json).value();
        EXPECT_EQ(error.find("kind")->as_string(), c.kind) << c.url;
        EXPECT_EQ(error.find("message")->as_string(), c.message);
        EXPECT_EQ(error.find("detail")->as_string(), c.message + c.detail);
        EXPECT_NE(log_text().find(" HATA [oyna] " + c.message + c.detail + c.logged),
                  std::string::npos)
            << log_text();
    }

    // A content list that cannot be fetched: the run goes on with the list
    // built in, and its note on the page is Turkish through and through.
    state_->config.pipeline.addresses.version_list_url = vendor_.version_list_url();
    state_->config.content_list.list_url = refused;
    app_.clear();
    auto reply = play();
    ASSERT_TRUE(reply && reply->ok) << (reply ? reply->json : "");
    EXPECT_EQ(notes(app_.events("progress")),
              std::vector<std::string>{
                  "Sunucudaki içerik listesine ulaşılamadı, son bilinen liste kullanılıyor. "
                  "(Bağlantı kurulamadı: " +
                  refused + " <- sunucuya bağlanılamadı)"});
    ASSERT_TRUE(app_.wait_for("game-exited", 20s));
}
