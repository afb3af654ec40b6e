/*
 * Brings the texture pack of an instance up to date and installs it. The stored state names the
 * pack kept from an earlier run, and a single HEAD request tells whether that one still matches
 * the server. If not, the pack is downloaded, resuming where the server's validator allows it,
 * then named by its SHA-1 and recorded. When the server fails, a remembered pack takes its place.
 * The state travels in one PackRun through steps that must keep their order: load, check the file,
 * ask, download, choose, install. File work runs in blocking steps outside the coroutines.
 */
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

// The places the steps share: the cache folder, its state file, the finished download and the part
// file that belongs to it.
struct PackFiles {
    fs::path dir;
    fs::path state;
    fs::path incoming;
    fs::path part;
};

// The blocking file steps of the pack, each handed what it needs by value:
// the awaiting coroutines only wait for them.
rt::awaitable<tl::expected<void, LauncherError>> reset_step(const PackFiles& files,
                                                            const State& state) {
    auto reset = [part = files.part, path = files.state, copy = state] {
        return reset_partial_download(part, path, copy);
    };
    // Not a coroutine itself: the references are read before it returns, and the step owns copies,
    // so it doesn't depend on the caller's objects during the wait. The other steps built this way
    // follow the same rule.
    return quenk_common::run_file_step(std::move(reset));
}

rt::awaitable<tl::expected<Cached, LauncherError>> finalize_step(const HeadInfo& head,
                                                                 const std::string& url,
                                                                 const PackFiles& files) {
    auto finalize = [etag = head.etag, last_modified = head.last_modified,
                     incoming = files.incoming, url, dir = files.dir] {
        return finalize_pack_download(etag, last_modified, incoming, url, dir);
    };
    return quenk_common::run_file_step(std::move(finalize));
}

rt::awaitable<tl::expected<void, LauncherError>> commit_step(const PackFiles& files,
                                                             const Cached& cached,
                                                             const State& next) {
    // The kept file is named by its digest, so packs with different content don't share a name.
    auto commit = [path = files.state, dir = files.dir, keep = cached.sha1 + ".zip", next] {
        return commit_downloaded_pack(path, dir, keep, next);
    };
    return quenk_common::run_file_step(std::move(commit));
}

// Whether the part file must start afresh: it belongs to another download,
// or the server gives nothing to resume by. Records the download in `state`.
bool starts_afresh(State& state, const std::optional<std::string>& validator,
                   const std::string& url) {
    // Stays empty without a validator, which clears an older record and forces a fresh start. With
    // one, both address and validator must match: the same address with a new ETag starts afresh,
    // as the old bytes belong to another version.
    std::optional<Partial> fresh;
    if (validator) fresh = Partial{url, *validator};
    if (state.partial && fresh && *state.partial == *fresh) return false;
    state.partial = std::move(fresh);
    return true;
}

quenk_common::DownloadJob pack_job(const std::string& url, const PackFiles& files,
                                   const HeadInfo& head) {
    quenk_common::DownloadJob job;
    job.url = url;
    job.path = files.incoming;
    job.size = head.content_length;
    return job;
}

State with_pack(const State& state, const Cached& cached) {
    // Works on a copy, so the caller's state stays as it was until the new one has been committed.
    // The partial record goes, since the download it described is complete.
    State next = state;
    next.pack = cached;
    next.partial.reset();
    return next;
}

// Downloads (or resumes) the pack, names it by its SHA-1 and records it.
rt::awaitable<tl::expected<Cached, LauncherError>> download_pack(
    State& state, const HeadInfo& head, const std::string& url, const PackFiles& files,
    const quenk_common::Downloader& downloader, quenk_common::ProgressSink& progress) {
    const std::optional<std::string> validator = resume_validator(head);
    // Must come before the download: a part file left by another address or version would
    // otherwise be continued with bytes of this one.
    if (starts_afresh(state, validator, url)) {
        auto r = co_await reset_step(files, state);
        if (!r) co_return tl::unexpected(std::move(r).error());
    }
    const quenk_common::ByteProgress bytes = [&progress](std::uint64_t n) {
        progress.report(ProgressEvent::advanced(Stage::Pack, n));
    };
    // Named, not built inside the co_await: GCC 12 mishandles temporaries there.
    quenk_common::DownloadJob job = pack_job(url, files, head);
    auto fetched =
        co_await quenk_common::download_file(downloader, std::move(job), validator, bytes);
    // The partial record is left in place here, so a later run with the same address and validator
    // can go on from the part file.
    if (!fetched) co_return tl::unexpected(std::move(fetched).error());

    auto cached = co_await finalize_step(head, url, files);
    if (!cached) co_return tl::unexpected(std::move(cached).error());

    State next = with_pack(state, *cached);
    auto committed = co_await commit_step(files, *cached, next);
    if (!committed) co_return tl::unexpected(std::move(committed).error());
    // Only after the commit succeeded, so the state in memory doesn't name a pack that the commit
    // failed to record.
    state = std::move(next);
    co_return std::move(*cached);
}

// Failures of the server or of what it sent may fall back on the remembered pack. Other kinds of
// error are passed on, even when such a pack exists.
bool allows_fallback(const LauncherError& e) {
    return e.is<LauncherError::Network>() || e.is<LauncherError::Status>() ||
           e.is<LauncherError::Verify>();
}

}  // namespace

// The id becomes a folder name in install_step, so only the form 8-4-4-4-12 of hex digits passes,
// which leaves no room for path separators or dots. Both cases of letters are accepted, as
// start_pack_run lowers them.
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
    // One byte outside printable ASCII and tab makes the whole header count as absent. The bytes
    // are read as unsigned, so those above 0x7f don't turn negative.
    for (unsigned char c : *v) {
        if (!((c >= 0x20 && c <= 0x7e) || c == '\t')) return std::nullopt;
    }
    return std::string(*v);
}

std::optional<std::uint64_t> parse_content_length(std::string_view text) {
    // One leading plus is allowed: "+5" gives 5, while "+" alone and "++5" give nothing.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, as the product could wrap. With n at 1844674407370955161, a
        // next digit of 5 gives exactly UINT64_MAX and passes, while for 6 the bound drops to
        // 1844674407370955160 and the text is refused.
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

// Compares from the strongest sign to the weakest. A differing address or length settles it at
// once; then an ETag on either side decides alone, and Last-Modified counts only when neither side
// has one. A validator present on one side only means not current, so a server that begins to send
// ETags causes a new download.
bool pack_is_current(const Cached& trusted, std::string_view url, const HeadInfo& head) {
    if (trusted.url != url) return false;
    if (head.content_length && *head.content_length != trusted.size) return false;
    if (trusted.etag) return head.etag == trusted.etag;
    if (head.etag) return false;
    if (trusted.last_modified) return head.last_modified == trusted.last_modified;
    // With no validator on either side only the length is left. It was compared above, so here it
    // just has to exist; without it nothing speaks for the pack.
    return !head.last_modified && head.content_length.has_value();
}

std::optional<std::string> resume_validator(const HeadInfo& head) {
    // A weak ETag promises only equivalent content, not the same bytes, so it can't be used to
    // join two parts of a file. For W/"abc" the Last-Modified date is used if there is one,
    // otherwise nothing, and the download starts afresh.
    if (head.etag && !(head.etag->size() >= 2 && head.etag->starts_with("W/"))) return head.etag;
    return head.last_modified;
}

namespace {

// What the pack step keeps across its waits.
struct PackRun {
    std::string id;
    std::string url;
    PackFiles files;
    State state;
    // The remembered pack, trusted by its name and size alone.
    std::optional<Cached> trusted;
    // Filled by take_head with the server's details or with the error, which chosen_pack later
    // moves out.
    tl::expected<HeadInfo, LauncherError> head = HeadInfo{};
    // True only while `trusted` holds a pack; chosen_pack relies on this when it returns that pack
    // without a further check.
    bool current = false;
};

// The pack's id and address checked, and its files named.
tl::expected<PackRun, LauncherError> start_pack_run(const fs::path& root, const PackRef& pack) {
    if (!valid_pack_id(pack.id))
        return tl::unexpected(LauncherError::message(quenk_common::Notice::PackIdInvalid));
    PackRun run;
    // Ids that differ only in case thus lead to the same install folder.
    run.id = quenk_common::ascii_lower(pack.id);
    run.url = pack.url;
    if (!quenk_common::http::is_http_url(run.url))
        return tl::unexpected(
            LauncherError::message(quenk_common::Notice::PackUrlInvalid, run.url));
    // The cache folder doesn't depend on the pack's id. The address recorded with a pack or a
    // partial download is what keeps one pack from being taken for another.
    const fs::path dir = root / "cache" / "pack";
    run.files = PackFiles{dir, dir / "state.json", dir / "incoming.zip",
                          quenk_common::part_path(dir / "incoming.zip")};
    return run;
}

rt::awaitable<tl::expected<State, LauncherError>> load_step(const PackFiles& files) {
    auto load = [dir = files.dir, state_path = files.state] {
        return load_pack_state(dir, state_path);
    };
    return quenk_common::run_file_step(std::move(load));
}

// Whether the remembered pack's file is there at its size (and, on a
// repair, still gives its SHA-1).
rt::awaitable<rt::TaskResult<bool>> present_step(const PackFiles& files, const Cached& pack,
                                                 bool repair) {
    auto check = [file = cached_zip_path(files.dir, pack), size = pack.size, sha1 = pack.sha1,
                  repair] {
        // The size is checked first because it is cheap; the whole file is read only on a repair.
        // A file that can't be hashed counts as not present.
        if (!is_file_of_size(file, size)) return false;
        if (!repair) return true;
        auto digest = quenk_common::hash_file(file, quenk_common::HashAlgorithm::Sha1);
        return digest && *digest == sha1;
    };
    return quenk_common::run_blocking(std::move(check));
}

quenk_common::http::Request head_request(const std::string& url) {
    quenk_common::http::Request request;
    request.method = "HEAD";
    request.url = url;
    // A server that doesn't answer thus delays the start by seconds only, and the time-out counts
    // as a network error, for which a remembered pack may step in.
    request.timeout = std::chrono::seconds(10);
    return request;
}

// Takes the HEAD reply; whether the pack must be downloaded. Reports the
// stage's start with the bytes to come.
bool take_head(
    PackRun& run,
    const tl::expected<quenk_common::http::Response, quenk_common::http::HttpError>& reply,
    bool repair, quenk_common::ProgressSink& progress) {
    if (!reply) {
        run.head = tl::unexpected(LauncherError::network(run.url, reply.error()));
    } else if (reply->status() < 200 || reply->status() > 299) {
        run.head = tl::unexpected(LauncherError::status(run.url, reply->status()));
    } else {
        run.head = head_info(*reply);
    }
    const auto& head = run.head;
    // A pack cut short on a body without a length would be taken whole by its
    // name and size: a repair asks the server's length to confirm them.
    run.current = head && run.trusted && pack_is_current(*run.trusted, run.url, *head) &&
                  (!repair || head->content_length.has_value());
    // Zero both when nothing will be fetched and when the server gave no length. A new pack of
    // 5000 bytes reports 5000, the same pack already current reports 0.
    const std::uint64_t total = head && !run.current ? head->content_length.value_or(0) : 0;
    progress.report(ProgressEvent::started(Stage::Pack, total, quenk_common::ProgressUnit::Bytes));
    // False also when the HEAD request failed: no download is tried then, and chosen_pack tells
    // that case from a current pack.
    return head && !run.current;
}

// The pack to install: the downloaded or current one, or on a failure that
// allows it the remembered one, with a note.
tl::expected<Cached, LauncherError> chosen_pack(PackRun& run,
                                                tl::expected<Cached, LauncherError> got,
                                                quenk_common::ProgressSink& progress) {
    std::optional<LauncherError> failure;
    // The order matters: `got` is only a blank Cached when nothing was fetched, so it may be
    // looked at only after a failed request and a current pack are ruled out.
    if (!run.head) {
        failure = std::move(run.head).error();
    } else if (run.current) {
        return *run.trusted;
    } else if (got) {
        return std::move(*got);
    } else {
        failure = std::move(got).error();
    }
    // `failure` is set on both paths that reach this line. Without a remembered pack the error
    // goes to the caller as it is.
    if (!run.trusted || !allows_fallback(*failure)) return tl::unexpected(std::move(*failure));
    progress.report(ProgressEvent::note(
        Stage::Pack, "Doku paketi sunucusuna ulaşılamadı, önceki paket kullanılıyor."));
    return *run.trusted;
}

rt::awaitable<tl::expected<fs::path, LauncherError>> install_step(const fs::path& root,
                                                                  const PackRun& run,
                                                                  const Cached& chosen) {
    auto install = [source = cached_zip_path(run.files.dir, chosen),
                    pack_dir = root / "instance" / "downloads" / run.id, sha1 = chosen.sha1,
                    size = chosen.size] { return install_pack(source, pack_dir, sha1, size); };
    return quenk_common::run_file_step(std::move(install));
}

}  // namespace

// Root and pack are taken by value, so they live in the coroutine's frame; the downloader and the
// progress sink are references and must outlive the wait. No pack gives an empty result without
// reporting progress.
rt::awaitable<tl::expected<std::optional<InstalledPack>, LauncherError>> ensure_texture_pack(
    fs::path root, std::optional<PackRef> pack, const quenk_common::Downloader& downloader,
    quenk_common::ProgressSink& progress, bool repair) {
    using Result = tl::expected<std::optional<InstalledPack>, LauncherError>;
    if (!pack) co_return Result(std::nullopt);
    auto started = start_pack_run(root, *pack);
    if (!started) co_return tl::unexpected(std::move(started).error());
    PackRun& run = *started;

    auto loaded = co_await load_step(run.files);
    if (!loaded) co_return tl::unexpected(std::move(loaded).error());
    run.state = std::move(*loaded);

    // The digest comes from a file on disk and is used to name the cached pack, so it must be 40
    // lowercase hex digits first. Otherwise the record is passed over as if no pack were
    // remembered.
    if (run.state.pack && quenk_common::is_lower_hex(run.state.pack->sha1, 40)) {
        auto present = co_await present_step(run.files, *run.state.pack, repair);
        // A check that fails to run is treated like a missing file: the pack isn't trusted, but
        // the whole step goes on.
        if (present && *present) run.trusted = run.state.pack;
    }

    // One HEAD request decides; its reply is dropped before any download.
    bool fetch = false;
    {
        quenk_common::http::Request request = head_request(run.url);
        auto reply = co_await downloader.client.send(std::move(request));
        fetch = take_head(run, reply, repair, progress);
    }
    tl::expected<Cached, LauncherError> got = Cached{};
    bool downloaded = false;
    if (fetch) {
        // The request's details may be read here, as take_head asks for a download only when they
        // arrived.
        got =
            co_await download_pack(run.state, *run.head, run.url, run.files, downloader, progress);
        downloaded = got.has_value();
    }
    auto chosen = chosen_pack(run, std::move(got), progress);
    if (!chosen) co_return tl::unexpected(std::move(chosen).error());

    auto installed = co_await install_step(root, run, *chosen);
    if (!installed) co_return tl::unexpected(std::move(installed).error());
    progress.report(ProgressEvent::finished(Stage::Pack));
    // `downloaded` is false both for a current pack and for a fallback, so it tells whether new
    // bytes came, not whether the server was reached.
    co_return Result(InstalledPack{chosen->sha1, std::move(*installed), chosen->size, downloaded});
}

}  // namespace quenk_content::pack
