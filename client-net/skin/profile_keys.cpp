// The vendor's profile-property keys and the signature checks made with them.
#include "client-net/skin/skin_service.hpp"

#include "client-net/skin/base64.hpp"
#include "client-net/text/helpers.hpp"
#include "platform/json/reader.hpp"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace client_net {

// The first call wins and later ones change nothing. The keys are stored before the release store
// of the flag, so a reader that sees the flag set may read them without the lock, and references
// handed out stay good because the list is not changed again.
void KeySet::complete_with(std::vector<std::shared_ptr<const PublicKey>> keys) {
    std::lock_guard lock(write_);
    if (complete_.load(std::memory_order_relaxed)) return;
    keys_ = std::move(keys);
    complete_.store(true, std::memory_order_release);
    completed_.notify_all();
}

bool KeySet::wait_for(std::chrono::nanoseconds limit) const {
    std::unique_lock lock(write_);
    // The predicate is tested under the lock that the writer holds while setting the flag, so a
    // completion between test and sleep is not missed, and spurious wake-ups do not end the wait.
    return completed_.wait_for(lock, limit, [&] { return complete(); });
}

const std::vector<std::shared_ptr<const PublicKey>>& KeySet::keys() const {
    // Gives early readers something to refer to without touching keys_, which the writer may be
    // filling.
    static const std::vector<std::shared_ptr<const PublicKey>> none;
    return complete() ? keys_ : none;
}

std::shared_ptr<const PublicKey> PublicKey::from_der(std::span<const std::uint8_t> der) {
    const unsigned char* p = der.data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
    if (!key) return nullptr;
    // d2i_PUBKEY moves p past what it read, so bytes left after the key are refused, as is a key
    // of another type.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || p != der.data() + der.size()) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return std::shared_ptr<const PublicKey>(new PublicKey(key));
}

PublicKey::~PublicKey() {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

bool PublicKey::verify_sha1(std::span<const std::uint8_t> message,
                            std::span<const std::uint8_t> signature) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return false;
    // Both calls must return exactly 1; a mismatch and an OpenSSL error alike count as not
    // verified.
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr,
                                   static_cast<EVP_PKEY*>(key_)) == 1 &&
              EVP_DigestVerify(ctx, signature.data(), signature.size(), message.data(),
                               message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

// A body that is no JSON, or has no key array, gives an empty list here, not an error.
std::vector<std::shared_ptr<const PublicKey>> parse_profile_keys(std::string_view body) {
    namespace json = platform::json;
    std::vector<std::shared_ptr<const PublicKey>> out;
    auto doc = json::parse(body);
    if (!doc) return out;
    const json::Value* list = doc->find("profilePropertyKeys");
    if (!list || !list->if_array()) return out;
    for (const json::Value& e : *list->if_array()) {
        const json::Value* k = e.find("publicKey");
        if (!k || !k->if_string()) continue;
        auto der = base64_decode(*k->if_string(), Base64Padding::Canonical);
        if (!der) continue;
        if (auto key = PublicKey::from_der(*der)) out.push_back(std::move(key));
    }
    return out;
}

tl::expected<std::vector<std::shared_ptr<const PublicKey>>, HttpError> fetch_profile_keys(
    HttpClient& http, const SkinServiceSettings& settings) {
    auto reply = http.get(settings.key_service + "/publickeys", max_key_list_bytes);
    if (!reply) return tl::unexpected(std::move(reply.error()));
    if (reply->status < 200 || reply->status > 299)
        return tl::unexpected(HttpError{HttpError::Kind::Status, {}, reply->status});
    const std::string_view body(reinterpret_cast<const char*>(reply->body.data()),
                                reply->body.size());
    // Parsed here as well, because parse_profile_keys cannot tell broken JSON from a list without
    // keys. Valid JSON without keys is a success with an empty result.
    if (auto doc = platform::json::parse(body); !doc)
        return tl::unexpected(HttpError{HttpError::Kind::Body, doc.error().display(), 0});
    return parse_profile_keys(body);
}

SignatureState check_property_signature(const SkinFetcher& fetcher, std::string_view value,
                                        const std::optional<std::string>& signature) {
    if (!signature) return SignatureState::Invalid;
    // Comes before decoding, so even a malformed signature is Pending until the keys are complete;
    // only a missing one is Invalid from the start.
    if (!fetcher.keys->complete()) return SignatureState::Pending;
    auto sig = base64_decode(text::trim_unicode_white_space(*signature), Base64Padding::Canonical);
    if (!sig) return SignatureState::Invalid;
    // The signature covers the base64 text of the property as it stands, not the bytes it decodes
    // to.
    const std::span<const std::uint8_t> message(reinterpret_cast<const std::uint8_t*>(value.data()),
                                                value.size());
    for (const auto& key : fetcher.keys->keys())
        if (key->verify_sha1(message, *sig)) return SignatureState::Valid;
    return SignatureState::Invalid;
}

}  // namespace client_net
