#pragma once
// Obtaining the content list for a play run: the signed list from the
// network's download host, else the last verified copy under meta/, else the
// list built into the launcher.

#include "platform/rt/threaded.hpp"
#include "quenk-common/error.hpp"
#include "quenk-common/http.hpp"
#include "quenk-common/progress.hpp"
#include "quenk-core/manifest.hpp"

#include <tl/expected.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenk_core {

namespace rt = platform::rt;

using VerifyingKey = std::array<std::uint8_t, 32>;

// Where the list comes from and the key that verifies it; the defaults are
// settings of the build.
struct ContentListSource {
    std::string key_text;  // 64 hexadecimal digits (white space around allowed)
    std::string list_url;  // the signature is at list_url + ".sig"
    std::string_view embedded = embedded_content_list();  // the last fallback
    // The time each of the list and its signature may take as a whole.
    std::chrono::milliseconds deadline = quenk_common::http::kDocumentDeadline;

    static ContentListSource built_in();
};

// Largest list and signature bodies taken from the network.
inline constexpr std::size_t kContentListLimit = 4 * 1024 * 1024;
inline constexpr std::size_t kSignatureLimit = 64 * 1024;

tl::expected<VerifyingKey, quenk_common::LauncherError> content_list_verifier_key(
    std::string_view key_text);

// Ed25519 over the exact list bytes; the signature as 128 hexadecimal digits.
tl::expected<void, quenk_common::LauncherError> verify_content_list(
    const VerifyingKey& key, std::string_view list, std::string_view signature_text);

struct SignedContentList {
    std::string list;
    std::string signature;
};

rt::awaitable<tl::expected<SignedContentList, quenk_common::LauncherError>>
fetch_signed_content_list(
    const quenk_common::http::Client& client, const VerifyingKey& key, std::string list_url,
    std::chrono::milliseconds deadline = quenk_common::http::kDocumentDeadline);

// The saved pair, verified and parsed again; nothing on any failure.
std::optional<Manifest> read_saved_content_list(const std::filesystem::path& list_path,
                                                const std::filesystem::path& signature_path,
                                                const VerifyingKey& key);

// The play run's "manifest" stage: reports started, at most one note about a
// fallback, then finished; saves a list that downloaded, verified and parsed.
rt::awaitable<tl::expected<Manifest, quenk_common::LauncherError>> load_content_list(
    std::filesystem::path root, ContentListSource source, quenk_common::ProgressSink& progress);

// The stats service's address without going to the network: the saved list
// when it verifies and parses, else the embedded one.
std::optional<std::string> saved_stats_url(const std::filesystem::path& root,
                                           std::string_view key_text, const Manifest& embedded);

}  // namespace quenk_core
