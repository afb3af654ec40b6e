#include "quenk-content/pack.hpp"

#include "quenk-common/hash.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-common/tasks.hpp"

#include <fmt/format.h>

namespace quenk_content::pack {

namespace fs = std::filesystem;
using quenk_common::ProgressEvent;
using quenk_common::Stage;

namespace {

struct PackFiles {
    fs::path dir;
    fs::path state;
    fs::path incoming;
    fs::path part;
};

// Downloads (or resumes) the pack, names it by its SHA-1 and records it.
rt::awaitable<tl::expected<Cached, LauncherError>> download_pack(
    State& state, const HeadInfo& head, const std::string& url, const PackFiles& files,
    const quenk_common::Downloader& downloader, quenk_common::ProgressSink& progress) {
    std::optional<std::string> validator = resume_validator(head);
    std::optional<Partial> fresh;
    if (validator) fresh = Partial{url, *validator};
    if (!(state.partial && fresh && *state.partial == *fresh)) {
        state.partial = fresh;
        auto reset = [part = files.part, path = files.state, copy = state] {
            return reset_partial_download(part, path, copy);
        };
        auto r = co_await quenk_common::run_file_step(std::move(reset));
        if (!r) co_return tl::unexpected(std::move(r).error());
    }
    quenk_common::DownloadJob job;
    job.url = url;
    job.path = files.incoming;
    job.size = head.content_length;
    const quenk_common::ByteProgress bytes = [&progress](std::uint64_t n) {
        progress.report(ProgressEvent::advanced(Stage::Pack, n));
    };
    auto fetched = co_await quenk_common::download_file(downloader, job, validator, bytes);
    if (!fetched) co_return tl::unexpected(std::move(fetched).error());

    auto finalize = [etag = head.etag, last_modified = head.last_modified,
                     incoming = files.incoming, url, dir = files.dir] {
        return finalize_pack_download(etag, last_modified, incoming, url, dir);
    };
    auto cached = co_await quenk_common::run_file_step(std::move(finalize));
    if (!cached) co_return tl::unexpected(std::move(cached).error());

    State next = state;
    next.pack = *cached;
    next.partial.reset();
    auto commit = [path = files.state, dir = files.dir, keep = cached->sha1 + ".zip", next] {
        return commit_downloaded_pack(path, dir, keep, next);
    };
    auto committed = co_await quenk_common::run_file_step(std::move(commit));
    if (!committed) co_return tl::unexpected(std::move(committed).error());
    state = std::move(next);
    co_return std::move(*cached);
}

bool allows_fallback(const LauncherError& e) {
    return e.is<LauncherError::Network>() || e.is<LauncherError::Status>() ||
           e.is<LauncherError::Verify>();
}

}  // namespace

bool valid_pack_id(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> header_value(const quenk_common::http::Response& reply,
                                        std::string_view name) {
    auto v = reply.header(name);
    if (!v) return std::nullopt;
    for (unsigned char c : *v) {
        if (!((c >= 0x20 && c <= 0x7e) || c == '\t')) return std::nullopt;
    }
    return std::string(*v);
}

std::optional<std::uint64_t> parse_content_length(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        auto d = static_cast<std::uint64_t>(c - '0');
        if (n > (UINT64_MAX - d) / 10) return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

HeadInfo head_info(const quenk_common::http::Response& reply) {
    HeadInfo info;
    if (auto length = header_value(reply, "Content-Length")) {
        info.content_length = parse_content_length(*length);
    }
    info.etag = header_value(reply, "ETag");
    info.last_modified = header_value(reply, "Last-Modified");
    return info;
}

bool pack_is_current(const Cached& trusted, std::string_view url, const HeadInfo& head) {
    if (trusted.url != url) return false;
    if (head.content_length && *head.content_length != trusted.size) return false;
    if (trusted.etag) return head.etag == trusted.etag;
    if (head.etag) return false;
    if (trusted.last_modified) return head.last_modified == trusted.last_modified;
    return !head.last_modified && head.content_length.has_value();
}

std::optional<std::string> resume_validator(const HeadInfo& head) {
    if (head.etag && !(head.etag->size() >= 2 && head.etag->starts_with("W/"))) return head.etag;
    return head.last_modified;
}

rt::awaitable<tl::expected<std::optional<InstalledPack>, LauncherError>> ensure_texture_pack(
    fs::path root, std::optional<PackRef> pack, const quenk_common::Downloader& downloader,
    quenk_common::ProgressSink& progress, bool repair) {
    using Result = tl::expected<std::optional<InstalledPack>, LauncherError>;
    if (!pack) co_return Result(std::nullopt);
    if (!valid_pack_id(pack->id)) {
        co_return tl::unexpected(LauncherError::message(quenk_common::Notice::PackIdInvalid));
    }
    const std::string id = quenk_common::ascii_lower(pack->id);
    const std::string url = pack->url;
    if (!quenk_common::http::is_http_url(url)) {
        co_return tl::unexpected(LauncherError::message(quenk_common::Notice::PackUrlInvalid, url));
    }
    const fs::path dir = root / "cache" / "pack";
    const fs::path state_path = dir / "state.json";
    const PackFiles files{dir, state_path, dir / "incoming.zip",
                          quenk_common::part_path(dir / "incoming.zip")};

    auto load = [dir, state_path] { return load_pack_state(dir, state_path); };
    auto loaded = co_await quenk_common::run_file_step(std::move(load));
    if (!loaded) co_return tl::unexpected(std::move(loaded).error());
    State state = std::move(*loaded);

    // The remembered pack is trusted by its name and size alone.
    std::optional<Cached> trusted;
    if (state.pack && quenk_common::is_lower_hex(state.pack->sha1, 40)) {
        auto check = [file = cached_zip_path(dir, *state.pack), size = state.pack->size,
                      sha1 = state.pack->sha1, repair] {
            if (!is_file_of_size(file, size)) return false;
            if (!repair) return true;
            auto digest = quenk_common::hash_file(file, quenk_common::HashAlgorithm::Sha1);
            return digest && *digest == sha1;
        };
        auto present = co_await quenk_common::run_blocking(std::move(check));
        if (present && *present) trusted = state.pack;
    }

    // One HEAD request decides.
    tl::expected<HeadInfo, LauncherError> head = HeadInfo{};
    {
        quenk_common::http::Request request;
        request.method = "HEAD";
        request.url = url;
        request.timeout = std::chrono::seconds(10);
        auto reply = co_await downloader.client.send(std::move(request));
        if (!reply) {
            head = tl::unexpected(LauncherError::network(url, reply.error()));
        } else if (reply->status() < 200 || reply->status() > 299) {
            head = tl::unexpected(LauncherError::status(url, reply->status()));
        } else {
            head = head_info(*reply);
        }
    }
    // A pack cut short on a body without a length would be taken whole by its
    // name and size: a repair asks the server's length to confirm them.
    const bool current = head && trusted && pack_is_current(*trusted, url, *head) &&
                         (!repair || head->content_length.has_value());
    const std::uint64_t total = head && !current ? head->content_length.value_or(0) : 0;
    progress.report(ProgressEvent::started(Stage::Pack, total, quenk_common::ProgressUnit::Bytes));

    std::optional<LauncherError> failure;
    std::optional<Cached> chosen;
    bool downloaded = false;
    if (!head) {
        failure = std::move(head).error();
    } else if (current) {
        chosen = trusted;
    } else {
        auto got = co_await download_pack(state, *head, url, files, downloader, progress);
        if (got) {
            chosen = std::move(*got);
            downloaded = true;
        } else {
            failure = std::move(got).error();
        }
    }

    if (failure) {
        if (!trusted || !allows_fallback(*failure)) co_return tl::unexpected(std::move(*failure));
        progress.report(ProgressEvent::note(
            Stage::Pack, "Doku paketi sunucusuna ulaşılamadı, önceki paket kullanılıyor."));
        chosen = trusted;
    }

    auto install = [source = cached_zip_path(dir, *chosen),
                    pack_dir = root / "instance" / "downloads" / id, sha1 = chosen->sha1,
                    size = chosen->size] { return install_pack(source, pack_dir, sha1, size); };
    auto installed = co_await quenk_common::run_file_step(std::move(install));
    if (!installed) co_return tl::unexpected(std::move(installed).error());
    progress.report(ProgressEvent::finished(Stage::Pack));
    co_return Result(InstalledPack{chosen->sha1, std::move(*installed), chosen->size, downloaded});
}

}  // namespace quenk_content::pack
