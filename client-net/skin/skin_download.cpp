// Skin downloads: the requests, the disk cache and the worker that serves
// them on "quenk-net-skins".
#include "client-net/skin/skin_service.hpp"

#include "client-net/texts.hpp"
#include "platform/base/png_signature.hpp"
#include "platform/base/text.hpp"
#include "platform/os/files.hpp"

#include "client-net/thread/print.hpp"

#include <fmt/format.h>
#include <openssl/sha.h>

#include <sys/stat.h>

#include <fstream>

namespace client_net {

// Sends each URL to the worker at most once per set of requests shared by the fetcher's copies.
// Nothing here takes a URL out again, so one whose download failed is not asked for a second time.
void request_skin_download(const SkinFetcher& fetcher, const std::string& url) {
    if (url.empty()) return;
    {
        std::lock_guard lock(*fetcher.requested_lock);
        // Inserting and testing in one step under the lock lets just one of two threads with the
        // same URL go on to send.
        if (!fetcher.requested->insert(url).second) return;
    }
    (void)fetcher.requests.send(url);
}

// Only the part after the last slash counts, so the same texture name on two hosts shares one
// cache file. A URL without a slash is used whole; one ending in a slash hashes no bytes at all.
std::filesystem::path skin_cache_path(const std::filesystem::path& dir, std::string_view url) {
    const auto slash = url.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? url : url.substr(slash + 1);
    std::vector<std::uint8_t> utf16;
    for (std::size_t i = 0; i < segment.size();) {
        const auto d = platform::text::decode_utf8(segment.substr(i));
        i += d.length;
        // Low byte first, which makes the hashed bytes UTF-16LE.
        auto unit = [&](std::uint32_t u) {
            utf16.push_back(static_cast<std::uint8_t>(u & 0xFF));
            utf16.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        const std::uint32_t cp = d.code_point;
        if (cp >= 0x10000) {
            // Code points past the 16-bit range become a surrogate pair: U+1F600 leaves 0xF600,
            // whose upper bits give 0xD83D and whose lower ten give 0xDE00.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    std::uint8_t digest[SHA_DIGEST_LENGTH];
    SHA1(utf16.data(), utf16.size(), digest);
    const std::string name = platform::text::hex(digest);
    return dir / name.substr(0, 2) / name;
}

namespace {

// A regular file (no link, no folder) read whole, within the cap.
std::optional<std::vector<std::uint8_t>> read_cached(const std::filesystem::path& p) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link is not a regular file here and is turned
    // down.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<std::uint64_t>(st.st_size) > max_skin_bytes) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file may change between lstat and the read. A short read or a byte beyond the expected
    // size counts as no cached file, and the image is downloaded.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()) || in.peek() != EOF)
        return std::nullopt;
    return bytes;
}

tl::expected<void, platform::os::Error> write_cached(const std::filesystem::path& p,
                                                     const std::vector<std::uint8_t>& bytes) {
    platform::os::WriteOptions options;
    options.create_directories = true;
    // A lost cache file is fetched again.
    options.sync = false;
    return platform::os::write_file_atomic(
        p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
}

}  // namespace

// Serves one request at a time: cache first, then the network, then the optional decoder, then the
// event to the game. A failed request costs a warning and the loop goes on.
void skin_download_worker(platform::rt::Receiver<std::string> requests,
                          std::optional<std::filesystem::path> skin_dir, Sender<NetEvent> to_game,
                          tl::expected<HttpClient, HttpError> http, std::FILE* err,
                          const SkinDecoder& decode) {
    while (auto url = requests.recv()) {
        // request_skin_download drops empty URLs, so an empty string here is not a skin request
        // but the call to finish.
        if (url->empty()) return;
        auto fail = [&](const HttpError& why) {
            // A stop is asked for by the service itself and so is not worth a warning.
            if (why.kind != HttpError::Kind::Stopped)
                print_line(err, texts::skin_failed, *url, why.display());
        };
        // Without a client the worker still takes requests, so each one gets its warning with the
        // set-up error.
        if (!http) {
            fail(http.error());
            continue;
        }
        std::optional<std::filesystem::path> cache;
        if (skin_dir) cache = skin_cache_path(*skin_dir, *url);
        std::optional<std::vector<std::uint8_t>> image;
        // A cached file is checked again on use: something that is not a
        // PNG is fetched anew and overwritten.
        if (cache)
            if (auto cached = read_cached(*cache); cached && platform::has_png_signature(*cached))
                image = std::move(cached);
        if (!image) {
            auto reply = http->get(*url, max_skin_bytes);
            if (!reply) {
                fail(reply.error());
                if (reply.error().kind == HttpError::Kind::Stopped) return;
                continue;
            }
            if (reply->status < 200 || reply->status > 299) {
                fail(HttpError{HttpError::Kind::Status, {}, reply->status});
                continue;
            }
            // The body is moved out of the reply. A failed cache write below only warns, since the
            // image in memory can still be delivered.
            image = std::move(reply->body);
            if (cache)
                if (auto written = write_cached(*cache, *image); !written)
                    print_line(err, texts::skin_cache_failed, cache->string(),
                               written.error().code.message());
        }
        auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(*image));
        // Stays null when there is no decoder or it refuses the image; the event is sent all the
        // same. Decoding must come before the send, which moves shared away.
        std::shared_ptr<const std::vector<std::uint8_t>> pixels;
        if (decode)
            if (auto decoded = decode(*shared))
                pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(*decoded));
        if (send_to_game(to_game, NetEvent(std::in_place_type<net_event::PlayerSkin>, *url,
                                           std::move(shared), std::move(pixels))))
            return;
    }
}

}  // namespace client_net
