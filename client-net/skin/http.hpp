#pragma once
// A small blocking HTTP(S) client for the skin threads: GET only, http and
// https only (redirects too), a total time-out per request, a body cap
// enforced while the body streams in, whether or not a length was stated,
// and a stop flag that ends a transfer in progress.

#include <tl/expected.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace client_net {

struct HttpResponse {
    long status = 0;
    std::vector<std::uint8_t> body;
};

// The failures of the skin service's requests.
struct HttpError {
    enum class Kind {
        Setup,      // no client could be made; detail says why
        Transport,  // the request failed on its way; detail is the library's text
        TooLarge,   // the body passed its cap
        Status,     // a reply outside 200..299
        Body,       // the reply is not what was asked for; detail is the reader's text
        Stopped,    // the network side is stopping
    };
    Kind kind = Kind::Transport;
    std::string detail;
    long status = 0;
    std::string display() const;
};

class HttpClient {
public:
    // A set `stop` ends any transfer at once, with Stopped.
    static tl::expected<HttpClient, HttpError> build(
        std::chrono::milliseconds timeout, std::shared_ptr<const std::atomic<bool>> stop = {});
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;
    ~HttpClient();

    // A reply of any status; TooLarge once the body passes max_body bytes.
    tl::expected<HttpResponse, HttpError> get(const std::string& url, std::size_t max_body);

private:
    struct Impl;
    explicit HttpClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace client_net
