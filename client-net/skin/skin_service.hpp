#pragma once
// Other players' skins without ever blocking the network thread: a
// short-lived thread fetches the vendor's public profile keys, with which
// the signatures of "textures" properties are checked, and a long-lived one
// downloads skin images on request, keeps them in a disk cache and hands
// each to the game thread as PlayerSkin.

#include "client-net/messages.hpp"
#include "client-net/skin/http.hpp"
#include "client-net/skin/skin_fetcher.hpp"

#include "platform/rt/channel.hpp"
#include "platform/rt/thread.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client_net {

// A downloaded image as the 64 x 64 RGBA8 skin the game thread draws, or
// none when it is no skin. The client's PNG decoder lies above this
// library, so the client hands it in; the skin thread decodes each image
// once, off the game thread.
using SkinDecoder =
    std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t>)>;

struct SkinServiceSettings {
    // Where "/publickeys" is asked for (the vendor's account services).
    std::string key_service = "https://api.minecraftservices.com";
    std::chrono::milliseconds timeout{15'000};
    SkinDecoder decode;  // none: the skins travel undecoded
};

inline constexpr std::size_t max_skin_bytes = 1'048'576;
// The key list is small; anything much larger is not a key list.
inline constexpr std::size_t max_key_list_bytes = 1'048'576;

// The running service: its fetcher and its two threads. Dropping it stops a
// transfer in progress and joins both; the download thread ends once every
// other fetcher is gone too, so everything holding one goes first.
struct SkinService {
    platform::rt::StoppableThread keys_thread;
    platform::rt::StoppableThread download_thread;
    SkinFetcher fetcher;
};

SkinService start_skin_service(std::optional<std::filesystem::path> skin_dir,
                               Sender<NetEvent> to_game, SkinServiceSettings settings = {});

tl::expected<std::vector<std::shared_ptr<const PublicKey>>, HttpError> fetch_profile_keys(
    HttpClient& http, const SkinServiceSettings& settings);
// Keys out of a "/publickeys" reply; elements that do not decode are skipped.
std::vector<std::shared_ptr<const PublicKey>> parse_profile_keys(std::string_view body);

// Where the image of this URL is cached: <dir>/<hh>/<sha1 of the last path
// segment in UTF-16LE>.
std::filesystem::path skin_cache_path(const std::filesystem::path& dir, std::string_view url);

// The body of "quenk-net-skins"; `err` takes the warnings. It ends when the
// requests end, when the game thread is gone, or at an empty request (the
// service's stop).
void skin_download_worker(platform::rt::Receiver<std::string> requests,
                          std::optional<std::filesystem::path> skin_dir, Sender<NetEvent> to_game,
                          tl::expected<HttpClient, HttpError> http, std::FILE* err,
                          const SkinDecoder& decode = {});

}  // namespace client_net
