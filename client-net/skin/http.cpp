/*
 * Wraps one libcurl easy handle for blocking GET requests that end in a response or a typed
 * HttpError. The build step prepares libcurl and the handle; each get then sets the handle up
 * afresh and runs the transfer, during which libcurl calls back to store body bytes and to poll
 * the stop flag. What those callbacks refuse is turned back into TooLarge or Stopped afterwards.
 */
#include "client-net/skin/http.hpp"

#include "client-net/texts.hpp"

#include <fmt/format.h>

#include <curl/curl.h>

#include <mutex>

namespace client_net {

struct HttpClient::Impl {
    CURL* curl = nullptr;
    std::chrono::milliseconds timeout{};
    std::shared_ptr<const std::atomic<bool>> stop;
    ~Impl() {
        if (curl) curl_easy_cleanup(curl);
    }
};

namespace {

struct Sink {
    std::vector<std::uint8_t>* body;
    std::size_t max;
    bool too_large = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // Tested before the insert, so the body never grows past max; a body of exactly max bytes
    // passes.
    if (sink->body->size() + n > sink->max) {
        sink->too_large = true;
        return 0;  // stops the transfer
    }
    sink->body->insert(sink->body->end(), data, data + n);
    return n;
}

// A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which get reports as
// Stopped. The flag is null when the client was built without one.
int check_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop != nullptr && stop->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

std::string HttpError::display() const {
    switch (kind) {
        case Kind::TooLarge:
            return std::string(texts::too_large);
        case Kind::Status:
            return fmt::format(texts::http_status, status);
        case Kind::Stopped:
            return std::string(texts::cancelled);
        case Kind::Setup:
        case Kind::Transport:
        case Kind::Body:
            break;
    }
    return detail;
}

// The special members are defined here because destroying the unique_ptr needs Impl to be a whole
// type.
HttpClient::HttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

tl::expected<HttpClient, HttpError> HttpClient::build(
    std::chrono::milliseconds timeout, std::shared_ptr<const std::atomic<bool>> stop) {
    // The global set-up runs once per process, even with several threads building clients; its
    // result is kept, so later builds report the same failure.
    static std::once_flag global;
    static CURLcode global_result = CURLE_OK;
    std::call_once(global, [] { global_result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (global_result != CURLE_OK)
        return tl::unexpected(
            HttpError{HttpError::Kind::Setup, curl_easy_strerror(global_result), 0});
    auto impl = std::make_unique<Impl>();
    impl->curl = curl_easy_init();
    if (!impl->curl)
        return tl::unexpected(
            HttpError{HttpError::Kind::Setup, std::string(texts::http_client_failed), 0});
    impl->timeout = timeout;
    impl->stop = std::move(stop);
    return HttpClient(std::move(impl));
}

tl::expected<HttpResponse, HttpError> HttpClient::get(const std::string& url,
                                                      std::size_t max_body) {
    CURL* c = impl_->curl;
    // Clears the options of the last request, including pointers to its locals, but keeps open
    // connections for reuse.
    curl_easy_reset(c);
    HttpResponse response;
    Sink sink{&response.body, max_body};
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(impl_->timeout.count()));
    // Keeps libcurl from using signals for time-outs, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The progress callback, and with it the stop flag, is only consulted when this is 0.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, check_stop);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, impl_->stop.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "quenk-client");
    // A stated length above the cap fails before any body is read.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body));
    const CURLcode rc = curl_easy_perform(c);
    // Comes before the general check: a refused write ends as a plain write error, which would
    // otherwise be reported as Transport.
    if (sink.too_large || rc == CURLE_FILESIZE_EXCEEDED)
        return tl::unexpected(HttpError{HttpError::Kind::TooLarge, {}, 0});
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        return tl::unexpected(HttpError{HttpError::Kind::Stopped, {}, 0});
    if (rc != CURLE_OK)
        return tl::unexpected(
            HttpError{HttpError::Kind::Transport, error[0] ? error : curl_easy_strerror(rc), 0});
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace client_net
