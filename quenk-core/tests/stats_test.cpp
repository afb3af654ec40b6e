#include "quenk-core/stats.hpp"
#include "quenk-common/tasks.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/tests/temp_dir.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace quenk_core;
using quenk_test::TempDir;
using quenk_testing::ScriptServer;
namespace json = platform::json;
namespace fs = std::filesystem;

namespace {

struct SeenRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;

    static constexpr std::string_view json_name = "SeenRequest";
    void fields(auto& v) {
        v("method", method);
        v("path", path);
        v("headers", headers);
    }
};

std::vector<SeenRequest> seen(const ScriptServer& server) {
    return json::from_json<std::vector<SeenRequest>>(server.requests_json()).value();
}

std::vector<std::string> paths(const ScriptServer& server) {
    std::vector<std::string> out;
    for (auto& r : seen(server)) out.push_back(r.path);
    return out;
}

class StatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        quenk_testing::clear_proxy_environment();
        auto built = StatsClient::build();
        ASSERT_TRUE(built);
        client_.emplace(std::move(*built));
        client_->timeout = std::chrono::milliseconds(1500);
    }

    template <class T>
    T run(rt::awaitable<T> task) {
        return quenk_common::block_on(runtime_, std::move(task)).value();
    }

    tl::expected<StatsReply, StatsFetchError> fetch(const std::string& url,
                                                    std::optional<std::string> token = {},
                                                    std::optional<std::string> etag = {}) {
        return run(fetch_stats(*client_, url, std::move(token), std::move(etag)));
    }

    StatsView view(const ScriptServer& server, std::optional<std::string> name,
                   std::uint64_t now = 1000) {
        return run(load_stats_view(*client_, server.url("/api"), std::move(name), root_.path(),
                                   now))
            .view;
    }

    void write(const std::string& rel, std::string_view text) {
        ASSERT_TRUE(write_file_atomic(root_ / rel, text));
    }

    rt::ThreadedRuntime runtime_;
    std::optional<StatsClient> client_;
    TempDir root_;
};

const std::string kBoards = R"({"updated":5,"kd":{"total":1,"top":[{"name":"A"}]},"rating":{}})";
const std::string kPlayer =
    R"({"player":{"name":"Ali_01","mmr":1200},"drc":{"state":"ok","balance":50}})";

std::string route(std::string_view path, std::string_view steps) {
    return fmt::format(R"("/api{}":[{}])", path, steps);
}

std::string script(std::initializer_list<std::string> routes) {
    std::string out = R"({"routes":{)";
    bool first = true;
    for (auto& r : routes) {
        if (!first) out += ",";
        out += r;
        first = false;
    }
    return out + "}}";
}

std::string body(std::string_view json_text, int status = 200, std::string_view headers = "{}") {
    return fmt::format(R"({{"status":{},"headers":{},"body":{}}})", status, headers,
                       json::write(json::Value(std::string(json_text))));
}

}  // namespace

TEST_F(StatsTest, FetchSendsItsHeadersAndReadsTagsAndBodies) {
    ScriptServer server(script({
        route("/a", body("{}", 200, R"({"ETag":"W/\"v1\""})")),
        route("/b", R"({"status":304,"headers":{"ETag":"\"x\""}})"),
        route("/c", body("{}", 200, R"({"ETag":"\"caf\u00e9\""})")),
    }));
    auto a = fetch(server.url("/api/a"), "tok.1", "\"old\"");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->body, "{}");
    EXPECT_EQ(a->etag, "W/\"v1\"");
    auto b = fetch(server.url("/api/b"));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->body || b->etag);
    auto c = fetch(server.url("/api/c"));
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->etag) << "a tag with a byte outside ASCII is dropped";

    auto requests = seen(server);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].headers["accept"], "application/json");
    EXPECT_EQ(requests[0].headers["authorization"], "Bearer tok.1");
    EXPECT_EQ(requests[0].headers["if-none-match"], "\"old\"");
    EXPECT_FALSE(requests[1].headers.contains("authorization"));
    EXPECT_FALSE(requests[1].headers.contains("if-none-match"));
}

TEST_F(StatsTest, FetchClassifiesFailures) {
    ScriptServer server(script({
        route("/busy", body(R"({"error":"MAINT"})", 503)),
        route(
            "/slow",
            R"({"status":429,"headers":{"Retry-After":"30"}},{"status":429,"headers":{"Retry-After":"+30"}},)"
            R"({"status":429,"headers":{"Retry-After":"  30 "}},{"status":429,"headers":{"Retry-After":"30s"}},)"
            R"({"status":429,"headers":{"Retry-After":"-30"}},)"
            R"({"status":429,"headers":{"Retry-After":"Wed, 21 Oct 2015 07:28:00 GMT"}})"),
        route("/gone", R"({"status":404})"),
        route("/exact", R"({"body_size":1048576})"),
        route("/huge", R"({"body_size":1048577})"),
        route("/huge404", R"({"status":404,"body_size":1048577})"),
        route("/stall", R"({"stall":4})"),
    }));
    auto busy = fetch(server.url("/api/busy"));
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().kind, StatsProblem::NotReady);
    EXPECT_EQ(busy.error().status, std::uint16_t{503});
    EXPECT_EQ(busy.error().code, "MAINT");
    EXPECT_EQ(busy.error().message, server.url("/api/busy") + ": 503 MAINT");

    std::optional<std::uint64_t> expected[] = {30,           30,           30,
                                               std::nullopt, std::nullopt, std::nullopt};
    for (auto want : expected) {
        auto slow = fetch(server.url("/api/slow"));
        ASSERT_FALSE(slow);
        EXPECT_EQ(slow.error().kind, StatsProblem::RateLimited);
        EXPECT_EQ(slow.error().retry_after, want);
    }

    auto gone = fetch(server.url("/api/gone"));
    EXPECT_EQ(gone.error().kind, StatsProblem::Unreachable);
    EXPECT_FALSE(gone.error().code);
    EXPECT_EQ(gone.error().message, server.url("/api/gone") + ": 404");

    EXPECT_EQ(fetch(server.url("/api/exact"))->body->size(), 1048576u);
    for (const char* p : {"/api/huge", "/api/huge404"}) {
        auto huge = fetch(server.url(p));
        ASSERT_FALSE(huge);
        EXPECT_EQ(huge.error().kind, StatsProblem::BadData);
        EXPECT_EQ(huge.error().message, server.url(p) + ": cevap okunamadı (cevap çok büyük)");
    }

    auto stall = fetch(server.url("/api/stall"));
    ASSERT_FALSE(stall);
    EXPECT_EQ(stall.error().kind, StatsProblem::Unreachable);
    EXPECT_TRUE(stall.error().message.starts_with(
        "Bağlantı kurulamadı: " + server.url("/api/stall") + " <- "))
        << stall.error().message;

    auto refused =
        fetch("http://127.0.0.1:" + std::to_string(quenk_testing::closed_port()) + "/v1/boards");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, StatsProblem::Unreachable);
    EXPECT_FALSE(refused.error().status);
}

TEST(StatsToken, TravelsOnlyOverHttpsOrToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://stats.example.net/api", true},
        {"HTTPS://x", true},
        {"http://127.0.0.1:8080/api", true},
        {"http://127.9.9.9", true},
        {"http://localhost/api", true},
        {"http://[::1]:80/api", true},
        {"http://oyna.quenk.net/quenk/api", false},
        {"http://127.0.0.1.evil.net/api", false},
        {"http://user@127.0.0.1x/", false},
        {"ftp://127.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"no scheme", false},
    };
    for (auto& c : cases) EXPECT_EQ(token_transport_allowed(c.url), c.allowed) << c.url;
}

TEST_F(StatsTest, AddressAndNameAreNormalised) {
    ScriptServer server(
        script({route("/v1/boards", body(kBoards)), route("/v1/players/Ali_01", body(kPlayer))}));
    auto result = run(load_stats_view(*client_, "\u3000 " + server.url("/api") + "/// \n",
                                      std::string("\u00a0Ali_01\t"), root_.path(), 1000));
    EXPECT_EQ(result.view.state, StatsState::Live);
    EXPECT_EQ(result.view.card.state, CardState::Found);
    EXPECT_EQ(result.view.drc.state, DrcState::NoToken) << "the public lookup carries no balance";
    EXPECT_EQ(paths(server),
              (std::vector<std::string>{"/api/v1/boards", "/api/v1/players/Ali_01"}));
    EXPECT_TRUE(fs::exists(root_ / "cache/stats/ali_01.json"));
    EXPECT_TRUE(fs::exists(root_ / "cache/stats/boards.json"));

    auto two_letters = view(server, std::string("ab"));
    EXPECT_EQ(two_letters.card.state, CardState::None);
    EXPECT_EQ(two_letters.drc.state, DrcState::Unknown);
    EXPECT_EQ(paths(server).size(), 3u) << "only the boards were asked";

    for (const char* blank : {"", " / // "}) {
        auto off = run(load_stats_view(*client_, std::string(blank), std::string("Ali_01"),
                                       root_.path(), 1000))
                       .view;
        EXPECT_EQ(off.state, StatsState::Off);
        EXPECT_EQ(off.card.state, CardState::Unknown);
    }
    EXPECT_EQ(off_stats_view(std::string("x")).card.state, CardState::None);
    EXPECT_EQ(off_stats_view(std::nullopt).card.state, CardState::None);
}

TEST_F(StatsTest, RefusedTokenIsRemovedAndThePublicCardShown) {
    ScriptServer server(script({route("/v1/boards", body(kBoards)),
                                route("/v1/me", body(R"({"error":"BAD_TOKEN"})", 401)),
                                route("/v1/players/Ali_01", body(kPlayer))}));
    write("oturum/ali_01.json", R"({"token":"tok","name":"Ali_01","expires":2000})");
    auto v = view(server, std::string("Ali_01"));
    EXPECT_FALSE(fs::exists(root_ / "oturum/ali_01.json"));
    EXPECT_EQ(paths(server),
              (std::vector<std::string>{"/api/v1/boards", "/api/v1/me", "/api/v1/players/Ali_01"}));
    EXPECT_EQ(v.state, StatsState::Live);
    EXPECT_FALSE(v.problem);
    EXPECT_EQ(v.drc.state, DrcState::NoToken);
    EXPECT_FALSE(v.detail);
}

TEST_F(StatsTest, TokenCardDerivesTheBalance) {
    struct Case {
        const char* drc;
        DrcState state;
        std::optional<std::int64_t> balance;
    } cases[] = {
        {"", DrcState::Unavailable, std::nullopt},
        {R"(,"drc":{"state":"ok","balance":50,"status":"aktif"})", DrcState::Ok, 50},
        {R"(,"drc":{"state":"ok"})", DrcState::Unavailable, std::nullopt},
        {R"(,"drc":{"state":"none","balance":3})", DrcState::None, std::nullopt},
        {R"(,"drc":{"state":"frozen"})", DrcState::Unknown, std::nullopt},
    };
    for (auto& c : cases) {
        ScriptServer server(script(
            {route("/v1/boards", body(kBoards)),
             route("/v1/me", body(std::string(R"({"player":{"name":"Ali_01"})") + c.drc + "}"))}));
        write("oturum/ali_01.json", R"({"token":"tok","name":"ali_01","expires":2000})");
        auto v = view(server, std::string("Ali_01"));
        EXPECT_EQ(v.drc.state, c.state) << c.drc;
        EXPECT_EQ(v.drc.balance.value, c.balance) << c.drc;
        EXPECT_EQ(seen(server).at(1).headers["authorization"], "Bearer tok");
        auto copy =
            json::from_json<Cached<CardData>>(read_file(root_ / "cache/stats/ali_01.json").value());
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->etag);
        EXPECT_EQ(copy->body.drc, v.drc);
    }
}

TEST_F(StatsTest, UnknownPlayerIsMissingAndStored) {
    for (auto [status, code] : {std::pair{404, "NOT_FOUND"}, std::pair{400, "BAD_NAME"}}) {
        ScriptServer server(script(
            {route("/v1/boards", body(kBoards)),
             route("/v1/players/Nobody", body(fmt::format(R"({{"error":"{}"}})", code), status))}));
        auto v = view(server, std::string("Nobody"));
        EXPECT_EQ(v.card.state, CardState::Missing);
        EXPECT_EQ(v.drc.state, DrcState::NoToken);
        EXPECT_FALSE(v.problem);
        auto copy =
            json::from_json<Cached<CardData>>(read_file(root_ / "cache/stats/nobody.json").value())
                .value();
        EXPECT_FALSE(copy.body.player);
        EXPECT_EQ(copy.body.drc.state, DrcState::NoToken);
    }
    ScriptServer other_code(
        script({route("/v1/boards", body(kBoards)),
                route("/v1/players/Nobody", body(R"({"error":"not_found"})", 404))}));
    TempDir fresh;
    auto v = run(load_stats_view(*client_, other_code.url("/api"), std::string("Nobody"),
                                 fresh.path(), 1000))
                 .view;
    EXPECT_EQ(v.card.state, CardState::Unknown);
    EXPECT_EQ(v.problem, Nullable<StatsProblem>(StatsProblem::Unreachable));
    EXPECT_EQ(v.state, StatsState::Live) << "a failed card without a copy leaves the state live";
}

TEST_F(StatsTest, StoredCopiesStandInAndTheStateFollows) {
    // Boards from the copy after a failure, card fresh: stale, oldest time.
    write("cache/stats/boards.json", R"({"fetched":400,"etag":"\"b1\"","body":)" + kBoards + "}");
    {
        ScriptServer server(script(
            {route("/v1/boards", body("{}", 500)), route("/v1/players/Ali_01", body(kPlayer))}));
        auto v = view(server, std::string("Ali_01"));
        EXPECT_EQ(v.state, StatsState::Stale);
        EXPECT_EQ(v.fetched, Nullable<std::uint64_t>(400));
        ASSERT_TRUE(v.boards);
        EXPECT_EQ(v.boards->updated, 5u);
        EXPECT_EQ(seen(server).at(0).headers["if-none-match"], "\"b1\"");
        EXPECT_EQ(v.detail, server.url("/api/v1/boards") + ": 500");
    }
    // 304 confirms the copy and renews its time.
    {
        ScriptServer server(script({route("/v1/boards", R"({"status":304})"),
                                    route("/v1/players/Ali_01", R"({"status":304})")}));
        auto v = view(server, std::string("Ali_01"), 2000);
        EXPECT_EQ(v.state, StatsState::Live);
        auto copy =
            json::from_json<Cached<Boards>>(read_file(root_ / "cache/stats/boards.json").value())
                .value();
        EXPECT_EQ(copy.fetched, 2000u);
        EXPECT_EQ(copy.etag, "\"b1\"");
        EXPECT_EQ(v.card.state, CardState::Found) << "the card copy of the first run";
    }
    // Both failing: rate limit first, the larger retry-after wins.
    {
        ScriptServer server(script(
            {route("/v1/boards", R"({"status":429,"headers":{"Retry-After":"30"}})"),
             route("/v1/players/Ali_01", R"({"status":503,"headers":{"Retry-After":"60"}})")}));
        auto v = view(server, std::string("Ali_01"));
        EXPECT_EQ(v.problem, Nullable<StatsProblem>(StatsProblem::RateLimited));
        EXPECT_EQ(v.retry_after, Nullable<std::uint64_t>(60));
        EXPECT_EQ(v.state, StatsState::Stale);
        EXPECT_EQ(v.detail, server.url("/api/v1/boards") + ": 429 | " +
                                server.url("/api/v1/players/Ali_01") + ": 503");
    }
}

TEST_F(StatsTest, NothingToShowIsUnreachable) {
    ScriptServer server(script(
        {route("/v1/boards", R"({"status":304})"), route("/v1/players/Ali_01", body("not json"))}));
    auto v = view(server, std::string("Ali_01"));
    EXPECT_EQ(v.state, StatsState::Unreachable);
    EXPECT_FALSE(v.boards);
    EXPECT_EQ(v.problem, Nullable<StatsProblem>(StatsProblem::BadData));
    EXPECT_FALSE(v.fetched);
    ASSERT_TRUE(v.detail);
    EXPECT_TRUE(v.detail->starts_with(server.url("/api/v1/boards") +
                                      ": cevap okunamadı (304, ama kopya yok) | " +
                                      server.url("/api/v1/players/Ali_01") + ": cevap okunamadı ("))
        << *v.detail;
    EXPECT_FALSE(fs::exists(root_ / "cache/stats/ali_01.json"));
}

TEST_F(StatsTest, TokenCardCopyWithoutTokenStateShowsUnknownWhenTheServiceIsDown) {
    write("cache/stats/ali_01.json",
          R"({"fetched":300,"body":{"player":{"name":"Ali_01"},"drc":{"state":"no_token"}}})");
    write("oturum/ali_01.json", R"({"token":"tok","name":"ali_01","expires":2000})");
    auto url = "http://127.0.0.1:" + std::to_string(quenk_testing::closed_port()) + "/api";
    auto v = run(load_stats_view(*client_, url, std::string("Ali_01"), root_.path(), 1000)).view;
    EXPECT_EQ(v.state, StatsState::Stale);
    EXPECT_EQ(v.card.state, CardState::Found);
    EXPECT_EQ(v.drc.state, DrcState::Unknown);
    EXPECT_EQ(v.problem, Nullable<StatsProblem>(StatsProblem::Unreachable));
    EXPECT_TRUE(fs::exists(root_ / "oturum/ali_01.json")) << "only a 401 removes the token";
}
