#pragma once
// Other players' skins without ever blocking the network thread: a
// short-lived thread fetches the vendor's public profile keys, with which
// the signatures of "textures" properties are checked, and a long-lived one
// downloads skin images on request, keeps them in a disk cache and hands
// each to the game thread as PlayerSkin.

#include "client-net/messages.hpp"
#include "client-net/skin/http.hpp"

#include "platform/rt/channel.hpp"
#include "platform/rt/thread.hpp"

#include <tl/expected.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client_net {

struct SkinServiceSettings {
    // Where "/publickeys" is asked for (the vendor's account services).
    std::string key_service = "https://api.minecraftservices.com";
    std::chrono::milliseconds timeout{15'000};
};

inline constexpr std::size_t max_skin_bytes = 1'048'576;
// The key list is small; anything much larger is not a key list.
inline constexpr std::size_t max_key_list_bytes = 1'048'576;

class PublicKey;

// Written once by the key thread; readers never wait for it, except the
// network thread's start, which may wait a little.
class KeySet {
public:
    bool complete() const { return complete_.load(std::memory_order_acquire); }
    // Stores the keys unless already complete.
    void complete_with(std::vector<std::shared_ptr<const PublicKey>> keys);
    // The keys once complete; empty before.
    const std::vector<std::shared_ptr<const PublicKey>>& keys() const;
    // Waits until complete, at most `limit`; whether it is.
    bool wait_for(std::chrono::nanoseconds limit) const;

private:
    mutable std::mutex write_;
    mutable std::condition_variable completed_;
    std::vector<std::shared_ptr<const PublicKey>> keys_;
    std::atomic<bool> complete_{false};
};

// An RSA public key ready for PKCS#1 v1.5 SHA-1 verification.
class PublicKey {
public:
    // From the DER SubjectPublicKeyInfo of an RSA key.
    static std::shared_ptr<const PublicKey> from_der(std::span<const std::uint8_t> der);
    bool verify_sha1(std::span<const std::uint8_t> message,
                     std::span<const std::uint8_t> signature) const;
    ~PublicKey();
    PublicKey(const PublicKey&) = delete;
    PublicKey& operator=(const PublicKey&) = delete;

private:
    explicit PublicKey(void* key) : key_(key) {}
    void* key_;  // EVP_PKEY
};

enum class SignatureState : std::uint8_t { Valid, Invalid, Pending };

// The handle the relay and the proxy hold; cheap to copy.
struct SkinFetcher {
    platform::rt::Sender<std::string> requests;
    std::shared_ptr<KeySet> keys;
    std::shared_ptr<std::mutex> requested_lock;
    std::shared_ptr<std::set<std::string>> requested;
};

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

// Pending while the keys have not arrived: the check must be made again
// once they have (a signature is never taken as false for want of keys).
SignatureState check_property_signature(const SkinFetcher& fetcher, std::string_view value,
                                        const std::optional<std::string>& signature);
inline bool verify_property_signature(const SkinFetcher& fetcher, std::string_view value,
                                      const std::optional<std::string>& signature) {
    return check_property_signature(fetcher, value, signature) == SignatureState::Valid;
}

// An empty URL is never asked for.
void request_skin_download(const SkinFetcher& fetcher, const std::string& url);

// Where the image of this URL is cached: <dir>/<hh>/<sha1 of the last path
// segment in UTF-16LE>.
std::filesystem::path skin_cache_path(const std::filesystem::path& dir, std::string_view url);

// The body of "quenk-net-skins"; `err` takes the warnings. It ends when the
// requests end, when the game thread is gone, or at an empty request (the
// service's stop).
void skin_download_worker(platform::rt::Receiver<std::string> requests,
                          std::optional<std::filesystem::path> skin_dir, Sender<NetEvent> to_game,
                          tl::expected<HttpClient, HttpError> http, std::FILE* err);

}  // namespace client_net
