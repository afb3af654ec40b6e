/*
 * Obtains the content list, accepting a downloaded or saved copy only when its Ed25519 signature
 * fits the key given with the source. load_content_list drives the work: it decodes the key,
 * fetches the list and its signature, parses the list and saves both texts under meta/. When the
 * fetch or the check fails, it turns to that saved pair, verified again, and then to the list
 * embedded in the program. saved_stats_url reads the same saved pair without using the network.
 */
#include "quenk-core/content_list.hpp"
#include "platform/base/text.hpp"

#include "platform/base/text.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-core/build_settings.hpp"
#include "quenk-core/crypto.hpp"
#include "quenk-core/fs.hpp"

#include <fmt/format.h>

namespace quenk_core {

namespace fs = std::filesystem;
using quenk_common::LauncherError;
using quenk_common::ProgressEvent;
using quenk_common::Stage;

namespace {

// Compares characters directly, so the result does not depend on the locale and bytes above 127,
// as in UTF-8 text, do not match.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Two hexadecimal digits make one byte, so a size of 32 needs 64 digits. Callers copy the result
// into fixed arrays, which is only in bounds because of the exact size check. The subject names
// the value in the error message.
tl::expected<crypto::Bytes, LauncherError> decode_exact(std::string_view text,
                                                        std::string_view subject,
                                                        std::size_t size) {
    auto bytes = platform::text::unhex(trim(text));
    if (!bytes)
        return tl::unexpected(
            LauncherError::message(quenk_common::Notice::NotHex, std::string(subject)));
    if (bytes->size() != size)
        return tl::unexpected(LauncherError::message(quenk_common::Notice::WrongByteCount,
                                                     std::string(subject), std::to_string(size)));
    return std::move(*bytes);
}

std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

ContentListSource ContentListSource::built_in() {
    return {build_settings::content_list_key,
            fmt::format("https://{}/quenk.json", build_settings::download_host),
            embedded_content_list()};
}

// Length alone does not make a key: not every 32-byte value encodes a point on the curve, so that
// is checked before the key is used.
tl::expected<VerifyingKey, LauncherError> content_list_verifier_key(std::string_view key_text) {
    auto bytes = decode_exact(key_text, "Açık anahtar", 32);
    if (!bytes) return tl::unexpected(bytes.error());
    VerifyingKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    if (!crypto::ed25519_point_valid(key))
        return tl::unexpected(LauncherError::message(quenk_common::Notice::PublicKeyInvalid));
    return key;
}

// The signature covers the exact bytes of the list. Even a changed line ending makes it fail, so
// the text must be passed on and saved unaltered.
tl::expected<void, LauncherError> verify_content_list(const VerifyingKey& key,
                                                      std::string_view list,
                                                      std::string_view signature_text) {
    auto bytes = decode_exact(signature_text, "İmza", 64);
    if (!bytes) return tl::unexpected(bytes.error());
    std::array<std::uint8_t, 64> signature{};
    std::copy(bytes->begin(), bytes->end(), signature.begin());
    if (!crypto::ed25519_verify(key, crypto::as_bytes(list), signature))
        return tl::unexpected(LauncherError::message(quenk_common::Notice::ListSignatureMismatch));
    return {};
}

rt::awaitable<tl::expected<SignedContentList, LauncherError>> fetch_signed_content_list(
    const quenk_common::http::Client& client, const VerifyingKey& key, std::string list_url,
    std::chrono::milliseconds deadline) {
    auto list = co_await quenk_common::fetch_bytes(client, list_url, kContentListLimit, deadline);
    if (!list) co_return tl::unexpected(std::move(list).error());
    // The suffix goes at the very end of the address, quenk.json becoming quenk.json.sig, so
    // list_url must not carry a query. Each of the two fetches gets the full deadline, one after
    // the other.
    auto signature =
        co_await quenk_common::fetch_bytes(client, list_url + ".sig", kSignatureLimit, deadline);
    if (!signature) co_return tl::unexpected(std::move(signature).error());
    SignedContentList out{as_text(*list), as_text(*signature)};
    if (!platform::text::is_valid_utf8(out.signature))
        co_return tl::unexpected(LauncherError::message(quenk_common::Notice::SignatureUnreadable));
    if (auto ok = verify_content_list(key, out.list, out.signature); !ok)
        co_return tl::unexpected(ok.error());
    co_return out;
}

// Every failure gives nothing, so the caller simply moves on to the next source. The signature is
// checked again because the files may have changed since they were saved.
std::optional<Manifest> read_saved_content_list(const fs::path& list_path,
                                                const fs::path& signature_path,
                                                const VerifyingKey& key) {
    auto list = read_file(list_path);
    if (!list) return std::nullopt;
    auto signature = read_file(signature_path);
    if (!signature || !platform::text::is_valid_utf8(*signature)) return std::nullopt;
    if (!verify_content_list(key, *list, *signature)) return std::nullopt;
    auto manifest = parse_manifest(*list);
    if (!manifest) return std::nullopt;
    return std::move(*manifest);
}

rt::awaitable<tl::expected<Manifest, LauncherError>> load_content_list(
    fs::path root, ContentListSource source, quenk_common::ProgressSink& progress) {
    // A bad key or a failed client ends the call before any progress is reported, and no fallback
    // is tried.
    auto key = content_list_verifier_key(source.key_text);
    if (!key) co_return tl::unexpected(key.error());
    auto client = quenk_common::build_http_client();
    if (!client) co_return tl::unexpected(client.error());

    progress.report(ProgressEvent::started(Stage::Manifest, 0, quenk_common::ProgressUnit::Files));
    const fs::path list_path = root / "meta" / "manifest.json";
    const fs::path signature_path = root / "meta" / "manifest.json.sig";

    auto fetched =
        co_await fetch_signed_content_list(*client, *key, source.list_url, source.deadline);
    // A list that verifies but does not parse stays an error; the fallback below is for a failed
    // fetch or check.
    tl::expected<Manifest, LauncherError> result =
        fetched ? parse_manifest(fetched->list) : tl::unexpected(fetched.error());
    if (fetched) {
        // Only a list that parsed replaces the saved one. The signature is written second; if that
        // write fails, the pair no longer fits and read_saved_content_list turns it down.
        if (result) {
            // A failed save costs only the fallback copy; the run goes on.
            if (write_file_atomic(list_path, fetched->list))
                (void)write_file_atomic(signature_path, fetched->signature);
        }
    } else {
        const auto& error = fetched.error();
        // Network and Status errors mean the server gave no usable answer. The rest, such as a
        // signature mismatch, are reported as a list that could not be verified.
        bool unreachable = error.is<LauncherError::Network>() || error.is<LauncherError::Status>();
        std::string_view reason = unreachable ? "Sunucudaki içerik listesine ulaşılamadı"
                                              : "Sunucudaki içerik listesi doğrulanamadı";
        progress.report(ProgressEvent::note(
            Stage::Manifest, fmt::format("{}, son bilinen liste kullanılıyor. ({})", reason,
                                         quenk_common::error_chain_text(error))));
        if (auto saved = read_saved_content_list(list_path, signature_path, *key))
            result = std::move(*saved);
        else
            result = parse_manifest(source.embedded);
    }
    // Sent for an error result too, so the stage does not stay open.
    progress.report(ProgressEvent::finished(Stage::Manifest));
    co_return result;
}

// An invalid key or an unusable saved pair leads to the embedded list. A valid saved list without
// stats gives nothing, even if the embedded one has an address.
std::optional<std::string> saved_stats_url(const fs::path& root, std::string_view key_text,
                                           const Manifest& embedded) {
    std::optional<Manifest> saved;
    if (auto key = content_list_verifier_key(key_text))
        saved = read_saved_content_list(root / "meta" / "manifest.json",
                                        root / "meta" / "manifest.json.sig", *key);
    const Manifest& list = saved ? *saved : embedded;
    if (!list.stats) return std::nullopt;
    return list.stats->url;
}

}  // namespace quenk_core
