#pragma once
// The launcher's HTTP client (module http), on libcurl: HTTP/1.1 and HTTP/2,
// the system's certificates (and, when set, more certificate authorities
// from a file), proxies from the environment, redirects.
//
// A `Client` is a cheap, copyable handle to one connection pool served by one
// network thread; every copy uses the same pool, and it may be used from any
// task at once. `send` completes when the answer's head has arrived; the body
// is then read piece by piece with `Response::read_some`, so large bodies are
// never held whole. Dropping a `Response` (or the task awaiting it) ends the
// exchange.
//
// Time-outs: connecting gives up after `connect_timeout`; waiting for the
// answer to begin, and for each further piece of the body, after
// `read_timeout`; a request may also carry a limit on its whole duration.

#include "platform/rt/threaded.hpp"
#include "quenk-common/error.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenk_common {
namespace rt = platform::rt;
}  // namespace quenk_common

namespace quenk_common::http {

struct Header {
    std::string name;
    std::string value;  // as received, surrounding blanks removed
};

// A share of a client's transfers: the requests of one lane run at most
// `limit` at once; the others wait on the network thread in the order they
// were sent and start there the moment one of the lane's transfers ends, so
// a caller that keeps a lane's queue full leaves no connection idle between
// two requests. A waiting request's time-outs begin when it starts.
struct Lane {
    std::uint64_t id = 0;
    std::size_t limit = 1;
};

struct Request {
    std::string method = "GET";  // "GET" or "HEAD"
    std::string url;
    std::vector<Header> headers;
    // A limit on the whole exchange, head and body; none by default.
    std::optional<std::chrono::milliseconds> timeout;
    // The exchange fails when fewer bytes than this arrive per second,
    // averaged over `min_rate_window`; none by default. For large bodies,
    // whose time cannot be bounded in advance, so a trickle still ends.
    std::optional<std::uint32_t> min_rate;
    std::chrono::seconds min_rate_window{20};
    std::optional<Lane> lane;  // none: starts at once
};

// The HTTP client's own error: a Turkish text for the player and, when it
// has one, the library's own text, which only the log shows. Becomes the
// cause of a LauncherError::Network.
struct HttpError {
    std::string text;
    std::string detail;
    bool timed_out = false;

    ErrorSource source() const;
};

struct ClientSettings {
    std::string user_agent;
    std::chrono::milliseconds connect_timeout{15'000};
    std::chrono::milliseconds read_timeout{30'000};
    long max_redirects = 10;
    // A PEM file of certificate authorities trusted besides the system's
    // store; empty: the system's store alone. Read when the client is made.
    std::string extra_ca_file;
};

class Engine;
struct Transfer;

class Response {
public:
    Response(Response&&) noexcept;
    Response& operator=(Response&&) noexcept;
    ~Response();

    std::uint16_t status() const { return status_; }
    const std::vector<Header>& headers() const { return headers_; }
    // The first header of that name, compared without regard to ASCII case.
    std::optional<std::string_view> header(std::string_view name) const;

    // The next piece of the body as it arrived; an empty string at its end.
    rt::awaitable<tl::expected<std::string, HttpError>> read_some();

private:
    friend class Client;
    Response(std::shared_ptr<Engine> engine, std::shared_ptr<Transfer> transfer);
    void drop();

    std::shared_ptr<Engine> engine_;
    std::shared_ptr<Transfer> transfer_;
    std::uint16_t status_ = 0;
    std::vector<Header> headers_;
};

class Client {
public:
    static tl::expected<Client, HttpError> create(ClientSettings settings);

    rt::awaitable<tl::expected<Response, HttpError>> send(Request request) const;
    const ClientSettings& settings() const;
    // A new lane of this client with room for `limit` transfers (at least 1).
    Lane lane(std::size_t limit) const;

private:
    explicit Client(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {}
    std::shared_ptr<Engine> engine_;
};

// "QUENK-Launcher/<version> (<makers' domain>)".
std::string user_agent();

// The launcher's client: its user agent, 15 s to connect, 30 s to wait for
// each piece of an answer, no limit on a whole request, 10 redirects, and the
// build's extra certificate authorities.
// Failure: Message "Ağ istemcisi kurulamadı: {}".
tl::expected<Client, LauncherError> build_http_client();

// The largest body fetch_bytes takes unless told otherwise.
inline constexpr std::size_t kDefaultFetchLimit = 16 * 1024 * 1024;

// The time a small document may take as a whole, however it trickles.
inline constexpr std::chrono::milliseconds kDocumentDeadline{30'000};

// GETs a small document whole into memory within `deadline`. Errors:
// Network (no answer, the body broke off or took longer than the deadline,
// or the body is larger than `max_bytes`), Status (outside 200-299; the
// body is not read). Never retries.
rt::awaitable<tl::expected<std::vector<std::uint8_t>, LauncherError>> fetch_bytes(
    const Client& client, std::string url, std::size_t max_bytes = kDefaultFetchLimit,
    std::chrono::milliseconds deadline = kDocumentDeadline);

// Whether the text is an absolute URL with the scheme http or https (in any
// letter case) and a host.
bool is_http_url(std::string_view text);

// True for the status codes a download may try again: 408, 429 and >= 500.
constexpr bool is_transient_status(std::uint16_t status) {
    return status == 408 || status == 429 || status >= 500;
}

}  // namespace quenk_common::http

namespace quenk_common {
using http::build_http_client;
using http::fetch_bytes;
}  // namespace quenk_common
