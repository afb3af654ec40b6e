#pragma once
// The server's texture pack (module pack): kept in cache/pack/ under the
// launcher root, checked with one HEAD request, downloaded (or resumed) when
// it changed, with a fallback to the previous pack when the server cannot be
// reached, and installed as instance/downloads/<pack id>/<sha1> for the client.

#include "platform/rt/threaded.hpp"
#include "quenk-common/download.hpp"
#include "quenk-common/error.hpp"
#include "quenk-common/http.hpp"
#include "quenk-common/progress.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenk_content::pack {

namespace rt = platform::rt;
using quenk_common::LauncherError;

// The content list's pack entry.
struct PackRef {
    std::string id;
    std::string url;
};

// The pack held in the cache.
struct Cached {
    std::string url;
    std::optional<std::string> etag;
    std::optional<std::string> last_modified;
    std::uint64_t size = 0;
    std::string sha1;

    static constexpr std::string_view json_name = "Cached";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("url", url);
        v("etag", etag);
        v("last_modified", last_modified);
        v("size", size);
        v("sha1", sha1);
    }
    bool operator==(const Cached&) const = default;
};

// The download in progress, kept so it can resume.
struct Partial {
    std::string url;
    std::string validator;

    static constexpr std::string_view json_name = "Partial";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("url", url);
        v("validator", validator);
    }
    bool operator==(const Partial&) const = default;
};

// The content of state.json.
struct State {
    std::optional<Cached> pack;
    std::optional<Partial> partial;

    static constexpr std::string_view json_name = "State";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("pack", pack);
        v("partial", partial);
    }
    bool operator==(const State&) const = default;
};

// What the HEAD reply tells.
struct HeadInfo {
    std::optional<std::uint64_t> content_length;
    std::optional<std::string> etag;
    std::optional<std::string> last_modified;
    bool operator==(const HeadInfo&) const = default;
};

struct InstalledPack {
    std::string sha1;
    std::filesystem::path path;
    std::uint64_t size = 0;
    bool downloaded = false;
};

// 36 characters, "-" at 8, 13, 18 and 23, hexadecimal digits elsewhere.
bool valid_pack_id(std::string_view id);

// A header value is kept only when all its bytes are visible ASCII or tab.
std::optional<std::string> header_value(const quenk_common::http::Response& reply,
                                        std::string_view name);
// Decimal digits after at most one "+", fitting in 64 bits.
std::optional<std::uint64_t> parse_content_length(std::string_view text);
HeadInfo head_info(const quenk_common::http::Response& reply);

// Whether the trusted pack is still what the server offers at `url`.
bool pack_is_current(const Cached& trusted, std::string_view url, const HeadInfo& head);
// The strong ETag, else Last-Modified, else nothing.
std::optional<std::string> resume_validator(const HeadInfo& head);

// State file. Blocking; run on the runtime's pool.
tl::expected<State, LauncherError> load_pack_state(const std::filesystem::path& dir,
                                                   const std::filesystem::path& state_path);
std::string pack_state_json(const State& state);
tl::expected<void, LauncherError> save_pack_state(const std::filesystem::path& state_path,
                                                  const State& state);
tl::expected<void, LauncherError> reset_partial_download(const std::filesystem::path& part,
                                                         const std::filesystem::path& state_path,
                                                         const State& state);
tl::expected<Cached, LauncherError> finalize_pack_download(
    const std::optional<std::string>& etag, const std::optional<std::string>& last_modified,
    const std::filesystem::path& incoming, std::string_view url, const std::filesystem::path& dir);
tl::expected<void, LauncherError> commit_downloaded_pack(const std::filesystem::path& state_path,
                                                         const std::filesystem::path& dir,
                                                         std::string_view keep_name,
                                                         const State& state);
tl::expected<std::filesystem::path, LauncherError> install_pack(
    const std::filesystem::path& source, const std::filesystem::path& pack_dir,
    std::string_view sha1, std::uint64_t size);

bool is_file_of_size(const std::filesystem::path& path, std::uint64_t size);
std::filesystem::path cached_zip_path(const std::filesystem::path& dir, const Cached& cached);
tl::expected<void, LauncherError> remove_file_if_present(const std::filesystem::path& path);

// The pack step: nothing when the list names no pack, else the installed
// pack. Reports started, advanced (bytes), a note on a fallback, finished.
// A repair trusts the remembered pack only when its bytes still give its
// SHA-1 and the server states a length equal to its recorded size; else it
// fetches the pack again.
rt::awaitable<tl::expected<std::optional<InstalledPack>, LauncherError>> ensure_texture_pack(
    std::filesystem::path root, std::optional<PackRef> pack,
    const quenk_common::Downloader& downloader, quenk_common::ProgressSink& progress,
    bool repair = false);

}  // namespace quenk_content::pack
