#pragma once
// A small blocking HTTP(S) client for the skin threads: GET only, http and
// https only (redirects too), a total time-out per request, and a body cap
// enforced while the body streams in, whether or not a length was stated.

#include <tl/expected.hpp>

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

struct HttpError {
    enum class Kind { Transport, TooLarge } kind = Kind::Transport;
    std::string message;
};

class HttpClient {
public:
    static tl::expected<HttpClient, std::string> build(std::chrono::milliseconds timeout);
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
