#pragma once
// The handle to the skin service that the relay and the proxy hold: the
// download requests, the vendor's profile keys once they have arrived, and
// the signature check of "textures" properties against them.

#include "platform/rt/channel.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client_net {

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

}  // namespace client_net
