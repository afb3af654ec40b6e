/*
 * Checks the HTTP client and fetch_bytes against servers that each test starts on this machine. A
 * test builds a client, hands a coroutine to block_on with the fixture's runtime, and unwraps two
 * layers: the value() after block_on takes the run's own result, and what remains is the request's
 * answer or error. Static servers give real files with validators and ranges, while script servers
 * give stalls, cuts and slow bodies on demand. The tests of limits pair a short limit with a far
 * longer script, so that only the limit under test can end the request early.
 */
#include "quenk-common/http.hpp"
#include "quenk-common/tasks.hpp"
#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using namespace std::chrono_literals;
namespace rt = platform::rt;
namespace http = quenk_common::http;
using quenk_common::LauncherError;

std::string text(const std::vector<std::uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

class Http : public ::testing::Test {
protected:
    // Runs once, before the suite's first test and so before a client is built, to keep the proxy
    // settings of the machine away from requests meant for the local servers.
    static void SetUpTestSuite() { quenk_testing::clear_proxy_environment(); }
    rt::ThreadedRuntime runtime;
};

TEST_F(Http, FetchBytesFromAStaticServer) {
    quenk_testing::TempDir www;
    quenk_testing::write_file(www / "doc.json", "{\"a\":1}");
    quenk_testing::StaticServer server(www.path());
    auto client = quenk_common::build_http_client();
    ASSERT_TRUE(client.has_value());
    // The value() throws if the run itself gave no result, so a failed request, which is an
    // ordinary value inside it, can't be mistaken for a broken run.
    auto r =
        quenk_common::block_on(runtime, quenk_common::fetch_bytes(*client, server.url("doc.json")))
            .value();
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(text(*r), "{\"a\":1}");

    auto missing =
        quenk_common::block_on(runtime, quenk_common::fetch_bytes(*client, server.url("nope")))
            .value();
    ASSERT_FALSE(missing.has_value());
    // A reply with an error status is an error of its own kind, apart from Network, and carries
    // the number.
    ASSERT_TRUE(missing.error().is<LauncherError::Status>());
    EXPECT_EQ(missing.error().get_if<LauncherError::Status>()->status, 404);
    EXPECT_EQ(missing.error().display(), "Sunucu 404 yanıtı verdi: " + server.url("nope"));
}

TEST_F(Http, HeadGivesValidatorsAndRangesWork) {
    quenk_testing::TempDir www;
    // The two halves differ, so the body shows which part of the file came: offset 1500 lies in
    // the second half and leaves 2000 - 1500 = 500 bytes of "y".
    quenk_testing::write_file(www / "f.bin", std::string(1000, 'x') + std::string(1000, 'y'));
    quenk_testing::StaticServer server(www.path());
    auto client = *quenk_common::build_http_client();
    auto [status, etag, length, body] =
        quenk_common::block_on(
            runtime,
            [&]() -> rt::awaitable<std::tuple<int, std::string, std::string, std::string>> {
                http::Request head_request;
                head_request.method = "HEAD";
                head_request.url = server.url("f.bin");
                auto head = co_await client.send(head_request);
                // Copied into strings, as the tag is used by the next request and both values
                // leave the coroutine after the reply is gone.
                std::string tag(head->header("etag").value_or(""));
                std::string size(head->header("Content-Length").value_or(""));
                http::Request get;
                get.url = server.url("f.bin");
                // If-Range makes the range depend on the tag: a server whose file still has it
                // answers 206 with the rest, otherwise 200 with the whole file. The 206 below thus
                // also shows that the tag was sent back intact.
                get.headers = {{"Range", "bytes=1500-"}, {"If-Range", tag}};
                auto ranged = co_await client.send(get);
                std::string got;
                for (;;) {
                    auto piece = co_await ranged->read_some();
                    // An empty piece is the end of the body. A read error leaves the loop too, and
                    // then shows as a body shorter than the 500 bytes expected.
                    if (!piece || piece->empty()) break;
                    got += *piece;
                }
                co_return std::tuple{static_cast<int>(ranged->status()), tag, size, got};
            }())
            .value();
    EXPECT_FALSE(etag.empty());
    EXPECT_EQ(length, "2000");
    EXPECT_EQ(status, 206);
    EXPECT_EQ(body, std::string(500, 'y'));
}

TEST_F(Http, SendsTheUserAgentAndFollowsRedirects) {
    // The Location is a path without a host, so the client must resolve it against the first
    // address. The body "here" is scripted for /new alone.
    quenk_testing::ScriptServer server(R"({"routes": {
        "/old": [{"status": 302, "headers": {"Location": "/new"}}],
        "/new": [{"body": "here"}]}})");
    auto client = *quenk_common::build_http_client();
    auto r = quenk_common::block_on(runtime, quenk_common::fetch_bytes(client, server.url("old")))
                 .value();
    ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
    EXPECT_EQ(text(*r), "here");
    // The match stops at the opening bracket, so what follows it in the header may vary between
    // machines.
    EXPECT_NE(server.requests_json().find("\"user-agent\": \"QUENK-Launcher/0.2.1 ("),
              std::string::npos);
}

// Requests of a lane beyond its room wait until a running one ends and
// then go out on the connection it leaves, each with its own answer; a
// waiting request's time-out starts only when it goes out.
TEST_F(Http, ALaneRunsItsRequestsInTurnOnOneConnection) {
    // Each answer comes 2.5 s within the time-out counted from when its
    // request goes out; counted from when it was queued, the last two would
    // run out.
    quenk_testing::ScriptServer server(R"({"routes": {
        "/a": [{"stall": 1.5, "body": "a"}], "/b": [{"body": "b"}],
        "/c": [{"stall": 1.5, "body": "c"}], "/d": [{"body": "d"}],
        "/e": [{"stall": 1.5, "body": "e"}], "/f": [{"body": "f"}]}})");
    http::ClientSettings settings;
    settings.user_agent = http::user_agent();
    // Sent in order, /a ends after about 1.5 s, /c after 3 s and /e after 4.5 s. Measured from
    // queueing, /e and /f would pass the 4 s, while measured from sending no request needs more
    // than about 1.5 s.
    settings.read_timeout = 4s;
    auto client = *http::Client::create(settings);
    const http::Lane lane = client.lane(1);
    const std::vector<std::string> paths{"a", "b", "c", "d", "e", "f"};
    // Sized before the jobs start: each one writes to its own slot, and the vector must not grow
    // while they hold references into it.
    std::vector<std::string> bodies(paths.size());
    auto fetch = [&](std::size_t i) -> rt::awaitable<bool> {
        http::Request request;
        request.url = server.url(paths[i]);
        request.lane = lane;
        auto response = co_await client.send(std::move(request));
        if (!response) {
            bodies[i] = "error: " + response.error().text;
            // A failed request still returns true, since false would make run_limited drop the
            // other jobs. The error text lands in the slot instead and shows in the comparison
            // below.
            co_return true;
        }
        for (;;) {
            auto piece = co_await response->read_some();
            if (!piece || piece->empty()) break;
            bodies[i] += *piece;
        }
        co_return true;
    };
    // The limit equals the number of jobs, so run_limited holds none back and all six are queued
    // at once; the lane alone puts them in turn.
    auto all = quenk_common::run_limited(paths.size(), paths.size(), fetch);
    ASSERT_TRUE(quenk_common::block_on(runtime, std::move(all)).has_value());
    // Each path answers with its own name, so equal vectors mean that no answer went to another
    // request.
    EXPECT_EQ(bodies, paths);

    // Every request came on the same connection, so none overlapped.
    std::set<std::string> peers;
    const std::string log = server.requests_json();
    const std::regex peer(R"re("peer": (\d+))re");
    // The set folds equal peer numbers together, so one entry is left when all logged requests
    // came from the same peer.
    for (std::sregex_iterator it(log.begin(), log.end(), peer), end; it != end; ++it)
        peers.insert((*it)[1]);
    int requests = 0;
    for (const std::string& p : paths) requests += server.count("/" + p);
    // Exactly six: a request sent twice would raise the count even if its body came out right.
    EXPECT_EQ(requests, 6);
    EXPECT_EQ(peers.size(), 1u) << log;
}

TEST_F(Http, SilentServerEndsWithATimeOut) {
    quenk_testing::ScriptServer server(R"({"routes": {"/slow": [{"stall": 60, "body": "late"}]}})");
    http::ClientSettings settings;
    settings.user_agent = http::user_agent();
    // Far below the 60 s stall, so the error must come from this limit and not from a late answer.
    settings.read_timeout = 500ms;
    auto client = *http::Client::create(settings);
    auto start = rt::Clock::now();
    auto r = quenk_common::block_on(runtime, quenk_common::fetch_bytes(client, server.url("slow")))
                 .value();
    ASSERT_FALSE(r.has_value());
    ASSERT_TRUE(r.error().is<LauncherError::Network>());
    EXPECT_EQ(r.error().display(), "Bağlantı kurulamadı: " + server.url("slow"));
    // A wide margin for a busy machine, yet well short of the 60 s that waiting for the answer
    // would take.
    EXPECT_LT(rt::Clock::now() - start, 20s);
}

TEST_F(Http, BodyThatStallsMidwayEndsWithATimeOut) {
    quenk_testing::ScriptServer server(
        R"({"routes": {"/cut": [{"body_size": 5000, "cut_after": 100, "stall_after": 30}]}})");
    http::ClientSettings settings;
    settings.user_agent = http::user_agent();
    settings.read_timeout = 500ms;
    auto client = *http::Client::create(settings);
    auto r = quenk_common::block_on(runtime, quenk_common::fetch_bytes(client, server.url("cut")))
                 .value();
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().is<LauncherError::Network>());
}

TEST_F(Http, RefusedConnectionAndOversizedBodyAreNetworkErrors) {
    auto client = *quenk_common::build_http_client();
    std::string url = "http://127.0.0.1:" + std::to_string(quenk_testing::closed_port()) + "/x";
    auto refused = quenk_common::block_on(runtime, quenk_common::fetch_bytes(client, url)).value();
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is<LauncherError::Network>());
    // The chain text joins an error to its cause with " <- ", so finding it shows that the network
    // error kept the underlying reason.
    EXPECT_NE(quenk_common::error_chain_text(refused.error()).find(" <- "), std::string::npos);

    quenk_testing::ScriptServer server(R"({"routes": {"/big": [{"body_size": 100000}]}})");
    // The third argument caps the body at 1000 bytes. A body of 100000 must give an error, not its
    // first 1000 bytes.
    auto big =
        quenk_common::block_on(runtime, quenk_common::fetch_bytes(client, server.url("big"), 1000))
            .value();
    ASSERT_FALSE(big.has_value());
    EXPECT_TRUE(big.error().is<LauncherError::Network>());
}

TEST_F(Http, ATricklingBodyEndsAtTheDeadlineOrBelowTheMinimumRate) {
    // 100 bytes, one each 0.6 s: every piece comes in time, the whole (a
    // minute) does not.
    quenk_testing::ScriptServer server(
        R"({"routes": {"/drip": [{"body_size": 100, "trickle": 0.6}]}})");
    auto client = *quenk_common::build_http_client();
    auto start = rt::Clock::now();
    // The cap of 1000 bytes is above the 100 that the body has, so size can't be what ends this;
    // the 1 s for the whole fetch does.
    auto r = quenk_common::block_on(runtime,
                                    quenk_common::fetch_bytes(client, server.url("drip"), 1000, 1s))
                 .value();
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().is<LauncherError::Network>());
    EXPECT_LT(rt::Clock::now() - start, 20s);

    start = rt::Clock::now();
    auto slow = quenk_common::block_on(runtime,
                                       [&]() -> rt::awaitable<bool> {
                                           http::Request request;
                                           request.url = server.url("drip");
                                           // One byte each 0.6 s puts one or two bytes into a
                                           // window of 1 s, far below the 100 per second asked
                                           // for.
                                           request.min_rate = 100;
                                           request.min_rate_window = 1s;
                                           auto resp = co_await client.send(request);
                                           if (!resp) co_return false;
                                           for (;;) {
                                               auto piece = co_await resp->read_some();
                                               // True only for a read that fails by time-out. A
                                               // failed send, a body that ends normally and other
                                               // read errors all give false.
                                               if (!piece) co_return piece.error().timed_out;
                                               if (piece->empty()) co_return false;
                                           }
                                       }())
                    .value();
    EXPECT_TRUE(slow);
    EXPECT_LT(rt::Clock::now() - start, 20s);
}

TEST_F(Http, WholeRequestLimit) {
    quenk_testing::ScriptServer server(R"({"routes": {"/slow": [{"stall": 60}]}})");
    auto client = *quenk_common::build_http_client();
    auto start = rt::Clock::now();
    auto r = quenk_common::block_on(runtime,
                                    [&]() -> rt::awaitable<bool> {
                                        http::Request request;
                                        request.method = "HEAD";
                                        request.url = server.url("slow");
                                        request.timeout = 300ms;
                                        auto resp = co_await client.send(request);
                                        // True stands for the wrong outcome, a reply or an error
                                        // other than a time-out, which is why the check below
                                        // expects false.
                                        co_return resp.has_value() || !resp.error().timed_out;
                                    }())
                 .value();
    EXPECT_FALSE(r);
    EXPECT_LT(rt::Clock::now() - start, 20s);
}

TEST_F(Http, HttpsAcceptsAServerOfTheExtraCertificateAuthorityOnly) {
    quenk_testing::TempDir dir;
    auto server_certs = quenk_testing::make_test_certificates(dir / "server-ca");
    // Made separately from the server's certificates, so this authority has no part in signing
    // them.
    auto other_certs = quenk_testing::make_test_certificates(dir / "other-ca");
    quenk_testing::write_file(dir / "www" / "quenk.json", "{}");
    quenk_testing::StaticServer server(dir / "www", &server_certs);
    // Guards the cases below: over plain http no certificate would be checked and they would prove
    // nothing. rfind from position 0 tests only the prefix.
    ASSERT_EQ(server.url("quenk.json").rfind("https://", 0), 0u);

    struct Case {
        const char* name;
        std::string extra_ca_file;
        bool accepted;
    };
    const Case cases[] = {
        {"system store only", "", false},
        {"an unrelated extra authority", other_certs.ca.string(), false},
        {"the server's authority", server_certs.ca.string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http::ClientSettings settings;
        settings.user_agent = http::user_agent();
        settings.extra_ca_file = c.extra_ca_file;
        auto client = http::Client::create(settings);
        // Creation succeeds in every case, also with the unrelated authority, since a certificate
        // is judged only when a connection is made.
        ASSERT_TRUE(client.has_value()) << client.error().text;
        auto r = quenk_common::block_on(
                     runtime, quenk_common::fetch_bytes(*client, server.url("quenk.json")))
                     .value();
        if (c.accepted) {
            ASSERT_TRUE(r.has_value()) << quenk_common::error_chain_text(r.error());
            EXPECT_EQ(text(*r), "{}");
        } else {
            ASSERT_FALSE(r.has_value());
            // A refused certificate is reported as the same kind of error as a refused connection.
            EXPECT_TRUE(r.error().is<LauncherError::Network>());
        }
    }

    // A certificate file that doesn't exist fails at creation, before a request is made, and the
    // error names the file.
    http::ClientSettings missing;
    missing.extra_ca_file = (dir / "no-such.pem").string();
    auto client = http::Client::create(missing);
    ASSERT_FALSE(client.has_value());
    EXPECT_NE(client.error().text.find("no-such.pem"), std::string::npos);
}

}  // namespace
