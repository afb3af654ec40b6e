#include "app/launcher/tests/fakes.hpp"
#include "platform/json/record.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/session.hpp"
#include "quenk-core/tests/signing.hpp"
#include "quenk-core/tests/temp_dir.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace app_launcher;
using namespace app_test;
using quenk_common::LauncherError;
namespace fs = std::filesystem;

namespace {

const std::string kList =
    R"({"schema":1,"minecraft":"26.2","server":{"name":"Ağdaki","address":"net.example:25565"},"stats":{"url":"http://x/api"}})";

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        quenk_testing::clear_proxy_environment();
        ASSERT_TRUE(quenk_core::write_file_atomic(files_ / "quenk.json", kList));
        ASSERT_TRUE(
            quenk_core::write_file_atomic(files_ / "quenk.json.sig", keys_.sign_hex(kList)));
        server_ = std::make_unique<quenk_testing::ScriptServer>(fmt::format(
            R"({{"routes":{{"/quenk.json":[{{"body_file":"{}"}}],"/quenk.json.sig":[{{"body_file":"{}"}}]}}}})",
            (files_ / "quenk.json").string(), (files_ / "quenk.json.sig").string()));
        LauncherConfig config;
        config.content_list = {keys_.key_hex(), server_->url("/quenk.json")};
        auto started =
            start_launcher(config, RootCandidates{root_.path().string(), "", "", "/var/lib/quenk"});
        ASSERT_TRUE(started);
        state_ = std::move(*started);

        services_.client_path = [this]() -> tl::expected<fs::path, LauncherError> {
            if (client_missing_)
                return tl::unexpected(
                    LauncherError::launch("launcher'ın kendi yeri okunamadı (x)"));
            return fs::path("/opt/quenk/quenk-client");
        };
        services_.prepare_and_launch = [this](AppState&, const quenk_core::Manifest& list,
                                              const PlayRequest& input,
                                              quenk_common::ProgressSink& sink)
            -> rt::awaitable<tl::expected<LaunchedGame, LauncherError>> {
            seen_server_ = list.server.name;
            seen_input_ = input;
            sink.report(quenk_common::ProgressEvent::advanced(quenk_common::Stage::Game, 5));
            if (pipeline_error_) co_return tl::unexpected(*pipeline_error_);
            platform::os::Command command;
            command.program = "/bin/sh";
            command.args = {"-c", game_script_};
            auto process = platform::os::Process::spawn(command);
            if (!process)
                co_return tl::unexpected(LauncherError::launch(process.error().display()));
            auto pid = static_cast<std::uint32_t>(process->pid());
            co_return LaunchedGame{std::move(*process), pid, root_ / "logs/oyun-cikti.log"};
        };
        dispatcher_.emplace(*state_, app_, runtime_, services_);
    }

    std::string log_text() {
        return quenk_core::read_file(root_ / "logs/launcher.log").value_or("");
    }

    rt::ThreadedRuntime runtime_;
    quenk_test::Ed25519KeyPair keys_;
    quenk_test::TempDir root_, files_;
    std::unique_ptr<quenk_testing::ScriptServer> server_;
    std::unique_ptr<AppState> state_;
    FakeApp app_;
    PlayServices services_;
    std::optional<Dispatcher> dispatcher_;

    bool client_missing_ = false;
    std::optional<LauncherError> pipeline_error_;
    std::string game_script_ = "sleep 0.2; exit 3";
    std::string seen_server_;
    PlayRequest seen_input_;
};

}  // namespace

TEST_F(CommandsTest, OverviewReportsTheBuiltInListAndTheSavedName) {
    const std::string head =
        R"({"launcher_version":"0.2.1","server_name":"QUENK","server_address":")" +
        state_->embedded_content_list.server.address + R"(","minecraft":"26.2","username":)";
    EXPECT_EQ(call(*dispatcher_, "overview")->json, head + R"(null,"autoplay":null})");
    ASSERT_TRUE(quenk_core::write_file_atomic(root_ / "launcher.json", R"({"username":5})"));
    EXPECT_EQ(call(*dispatcher_, "overview")->json, head + R"(null,"autoplay":null})");

    // After a play with a list from the network the built-in list is still reported.
    ASSERT_TRUE(call(*dispatcher_, "play", R"({"username":"Ali_01","repair":false})")->ok);
    EXPECT_EQ(seen_server_, "Ağdaki");
    EXPECT_EQ(call(*dispatcher_, "overview")->json, head + R"("Ali_01","autoplay":null})");
    app_.wait_for("game-exited");
}

TEST_F(CommandsTest, FrameworkRejectsUnknownCommandsAndBadArguments) {
    auto unknown = call(*dispatcher_, "delete_everything");
    EXPECT_FALSE(unknown->ok);
    EXPECT_EQ(unknown->json, R"("command delete_everything not found")");
    for (const char* args : {R"({"username":"Ali_01"})", R"({"username":5,"repair":false})",
                             R"({"username":"Ali_01","repair":"yes"})", "[1,2", "null"}) {
        auto reply = call(*dispatcher_, "play", args);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->json.front(), '"') << "a plain text, not a command error: " << reply->json;
    }
    EXPECT_FALSE(call(*dispatcher_, "stats", R"({"username":3})")->ok);
    EXPECT_FALSE(fs::exists(root_ / "launcher.json")) << "no play ran";
}

TEST_F(CommandsTest, PlayChecksTheNameAndHoldsOneRunAtATime) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {" Ali_01", "Kullanıcı adında yalnız İngilizce harf, rakam ve alt çizgi (_) olabilir."},
        {"ab", "Kullanıcı adı 3–16 karakter olmalı."},
        {"şş", "Kullanıcı adı 3–16 karakter olmalı."},
    };
    for (auto& c : cases) {
        auto reply = call(*dispatcher_, "play",
                          fmt::format(R"({{"username":"{}","repair":false}})", c.name));
        EXPECT_EQ(reply->json,
                  fmt::format(R"({{"kind":"input","message":"{0}","detail":"{0}"}})", c.message));
    }
    EXPECT_FALSE(state_->busy);

    game_script_ = "sleep 1; exit 0";
    ASSERT_TRUE(call(*dispatcher_, "play", R"({"username":"Oyuncu_123456789","repair":true})")->ok);
    EXPECT_TRUE(seen_input_.repair);
    EXPECT_EQ(seen_input_.player_name, "Oyuncu_123456789");
    EXPECT_EQ(seen_input_.client_executable, "/opt/quenk/quenk-client");
    auto busy = call(*dispatcher_, "play", R"({"username":"Ali_01","repair":false})");
    EXPECT_EQ(
        busy->json,
        R"({"kind":"input","message":"Oyun zaten hazırlanıyor ya da açık.","detail":"Oyun zaten hazırlanıyor ya da açık."})");
    EXPECT_EQ(app_.main.calls(), std::vector<std::string>{"hide"});

    auto exited = app_.wait_for("game-exited");
    ASSERT_TRUE(exited);
    EXPECT_EQ(exited->payload, "0");
    EXPECT_EQ(app_.main.calls(), (std::vector<std::string>{"hide", "show", "focus"}));
    // Freed before the event went out.
    EXPECT_FALSE(state_->busy);
    EXPECT_NE(log_text().find("oyun kapandı (çıkış kodu 0)\n"), std::string::npos);

    // Free again after the game ended.
    app_.clear();
    ASSERT_TRUE(call(*dispatcher_, "play", R"({"username":"Ali_01","repair":false})")->ok);
    EXPECT_EQ(app_.wait_for("game-exited")->payload, "0");
}

TEST_F(CommandsTest, PlayReportsTheStagesAndTheGameExit) {
    game_script_ = "sleep 0.3; exit 3";
    auto reply = call(*dispatcher_, "play", R"({"username":"Ali_01","repair":false})");
    ASSERT_TRUE(reply->ok) << reply->json;
    EXPECT_EQ(reply->json, "null");
    auto progress = app_.events("progress");
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(
        progress[0].payload,
        R"({"type":"started","stage":"manifest","total":0,"unit":"files","label":"İçerik listesi"})");
    EXPECT_EQ(progress[1].payload,
              R"({"type":"finished","stage":"manifest","label":"İçerik listesi"})");
    EXPECT_EQ(progress[2].payload,
              R"({"type":"advanced","stage":"game","delta":5,"label":"Oyun"})");

    EXPECT_EQ(app_.wait_for("game-exited")->payload, "3");
    auto log = log_text();
    EXPECT_NE(log.find(" İçerik listesi başladı\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" İçerik listesi bitti\n"), std::string::npos);
    EXPECT_NE(log.find(" oyun açıldı (pid "), std::string::npos);
    EXPECT_NE(log.find(" oyun kapandı (çıkış kodu 3)\n"), std::string::npos);
    EXPECT_EQ(quenk_core::read_file(root_ / "launcher.json").value(),
              "{\n  \"username\": \"Ali_01\"\n}");
}

TEST_F(CommandsTest, AGameEndedBySignalReportsTheShellCode) {
    game_script_ = "kill -9 $$";
    ASSERT_TRUE(call(*dispatcher_, "play", R"({"username":"Ali_01","repair":false})")->ok);
    EXPECT_EQ(app_.wait_for("game-exited")->payload, "137");
}

TEST_F(CommandsTest, FailedRunsFreeTheLauncherAndKeepTheName) {
    pipeline_error_ = LauncherError::status("https://meta.example/v.json", 503);
    auto reply = call(*dispatcher_, "play", R"({"username":"Ali_01","repair":false})");
    EXPECT_EQ(
        reply->json,
        R"({"kind":"data","message":"Sunucu 503 yanıtı verdi: https://meta.example/v.json","detail":"Sunucu 503 yanıtı verdi: https://meta.example/v.json"})");
    EXPECT_FALSE(state_->busy);
    EXPECT_EQ(quenk_core::read_launcher_username(root_.path()), "Ali_01");
    EXPECT_NE(
        log_text().find(" HATA [oyna] Sunucu 503 yanıtı verdi: https://meta.example/v.json\n"),
        std::string::npos);
    EXPECT_TRUE(app_.main.calls().empty());

    // A missing client is reported after the content list stage ran.
    app_.clear();
    client_missing_ = true;
    seen_server_.clear();
    auto missing = call(*dispatcher_, "play", R"({"username":"Veli_02","repair":false})");
    EXPECT_EQ(
        missing->json,
        R"j({"kind":"launch","message":"Oyun başlatılamadı: launcher'ın kendi yeri okunamadı (x)","detail":"Oyun başlatılamadı: launcher'ın kendi yeri okunamadı (x)"})j");
    EXPECT_EQ(app_.events("progress").size(), 2u) << "started and finished of the manifest stage";
    EXPECT_TRUE(seen_server_.empty()) << "the pipeline did not run";
    EXPECT_FALSE(state_->busy);
}

TEST_F(CommandsTest, StatsWithoutConnectionIsOffAndSilent) {
    state_->stats_connection.reset();
    auto reply = call(*dispatcher_, "stats", R"({"username":"Ali_01"})");
    ASSERT_TRUE(reply->ok);
    EXPECT_EQ(
        reply->json,
        R"({"state":"off","problem":null,"fetched":null,"retryAfter":null,"boards":null,"card":{"state":"unknown","player":null},"drc":{"state":"unknown","balance":null,"status":null}})");
    EXPECT_EQ(log_text().find("istatistik"), std::string::npos);
    EXPECT_NE(
        call(*dispatcher_, "stats", R"({"username":null})")->json.find(R"("card":{"state":"none")"),
        std::string::npos);
}

namespace {

// testing/stats_server.py with its data file, on a free loopback port.
class StatsService {
public:
    explicit StatsService(std::string_view data) {
        quenk_testing::write_file(dir_ / "data.json", data);
        process_ = quenk_testing::ChildProcess(
            {"python3", (quenk_testing::source_dir() / "testing" / "stats_server.py").string(),
             (dir_ / "data.json").string(), (dir_ / "port").string(),
             (dir_ / "requests.jsonl").string()},
            dir_ / "server.out");
        for (int i = 0; i < 1000 && port_ == 0; ++i) {
            std::string text = quenk_testing::read_file(dir_ / "port");
            if (!text.empty() && text.back() == '\n')
                port_ = std::stoi(text);
            else
                std::this_thread::sleep_for(10ms);
        }
        EXPECT_NE(port_, 0) << quenk_testing::read_file(dir_ / "server.out");
    }
    std::string base() const { return fmt::format("http://127.0.0.1:{}/quenk/api", port_); }
    std::string requests() const { return quenk_testing::read_file(dir_ / "requests.jsonl"); }

private:
    quenk_testing::TempDir dir_;
    quenk_testing::ChildProcess process_;
    int port_ = 0;
};

const char* kStatsData = R"({"prefix":"/quenk/api",
  "boards":{"updated":9,"kd":{"total":1,"top":[{"name":"Ali_01","kills":10}]},"rating":{}},
  "players":{"ali_01":{"player":{"name":"Ali_01","mmr":1500,"places":{"kd":1}},"drc":{"state":"ok","balance":250,"status":"aktif"}}},
  "tokens":{"good-token":"ali_01"}})";

}  // namespace

TEST_F(CommandsTest, StatsUsesTheSavedListTheTokenAndTheStoredCopies) {
    StatsService service(kStatsData);
    std::string list = fmt::format(
        R"({{"schema":1,"minecraft":"26.2","server":{{"name":"Q","address":"a"}},"stats":{{"url":"{}/"}}}})",
        service.base());
    ASSERT_TRUE(quenk_core::write_file_atomic(root_ / "meta/manifest.json", list));
    ASSERT_TRUE(
        quenk_core::write_file_atomic(root_ / "meta/manifest.json.sig", keys_.sign_hex(list)));
    const std::string token_file =
        R"({"token":"good-token","name":"Ali_01","expires":99999999999})";
    ASSERT_TRUE(quenk_core::write_file_atomic(root_ / "oturum/ali_01.json", token_file));

    auto first = call(*dispatcher_, "stats", R"({"username":"Ali_01"})");
    ASSERT_TRUE(first && first->ok);
    auto view = platform::json::parse(first->json).value();
    EXPECT_EQ(view.find("state")->as_string(), "live");
    EXPECT_EQ(view.find("drc")->find("balance")->as_i64(), 250);
    EXPECT_EQ(view.find("card")->find("state")->as_string(), "found");
    EXPECT_NE(service.requests().find(R"("authorization": "Bearer good-token")"),
              std::string::npos);

    // Asked again: the boards come back as 304 and the summary is not repeated.
    auto second = call(*dispatcher_, "stats", R"({"username":"Ali_01"})");
    EXPECT_EQ(platform::json::parse(second->json)->find("state")->as_string(), "live");
    EXPECT_NE(service.requests().find(R"("if-none-match": ")"), std::string::npos);
    auto log = log_text();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;  // start-up line and one summary
    EXPECT_NE(log.find(" istatistik: Live\n"), std::string::npos);
    EXPECT_EQ(log.find("good-token"), std::string::npos) << "the token is never logged";

    // A token the service refuses is removed; the public card follows.
    ASSERT_TRUE(quenk_core::write_file_atomic(
        root_ / "oturum/ali_01.json",
        R"({"token":"old-token","name":"ali_01","expires":99999999999})"));
    auto refused = call(*dispatcher_, "stats", R"({"username":"Ali_01"})");
    auto refused_view = platform::json::parse(refused->json).value();
    EXPECT_EQ(refused_view.find("drc")->find("state")->as_string(), "no_token");
    EXPECT_TRUE(refused_view.find("problem")->is_null());
    EXPECT_FALSE(fs::exists(root_ / "oturum/ali_01.json"));

    // An unknown player is "missing"; the stored copies stand in when the service is down.
    auto missing = call(*dispatcher_, "stats", R"({"username":"Nobody_1"})");
    EXPECT_EQ(platform::json::parse(missing->json)->find("card")->find("state")->as_string(),
              "missing");
}

TEST_F(CommandsTest, StatsShowsStoredCopiesWhenTheServiceFails) {
    std::string data = kStatsData;
    std::optional<StatsService> up(std::in_place, data);
    std::string list = fmt::format(
        R"({{"schema":1,"minecraft":"26.2","server":{{"name":"Q","address":"a"}},"stats":{{"url":"{}"}}}})",
        up->base());
    ASSERT_TRUE(quenk_core::write_file_atomic(root_ / "meta/manifest.json", list));
    ASSERT_TRUE(
        quenk_core::write_file_atomic(root_ / "meta/manifest.json.sig", keys_.sign_hex(list)));
    ASSERT_EQ(platform::json::parse(call(*dispatcher_, "stats", R"({"username":"Ali_01"})")->json)
                  ->find("state")
                  ->as_string(),
              "live");
    up.reset();  // the service goes away; its address now refuses connections

    auto stale =
        platform::json::parse(call(*dispatcher_, "stats", R"({"username":"Ali_01"})")->json)
            .value();
    EXPECT_EQ(stale.find("state")->as_string(), "stale");
    EXPECT_EQ(stale.find("problem")->as_string(), "unreachable");
    EXPECT_EQ(stale.find("boards")->find("updated")->as_u64(), 9u);
    EXPECT_EQ(stale.find("card")->find("player")->find("mmr")->as_i64(), 1500);
    EXPECT_NE(log_text().find(" istatistik: Stale (Bağlantı kurulamadı: "), std::string::npos)
        << log_text();
}
