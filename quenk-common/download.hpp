#pragma once
// The download engine (module download): puts files from HTTP servers onto
// the disk and guarantees that a file it reports as done has the expected
// size and digest whenever the caller gave them.
//
// A download is written to the target's name with ".part" appended and takes
// its own name only by a rename after it passed its checks, so a target is
// never half-written. A part file survives failures and dropping, and is
// resumed (Range, with If-Range when the caller has a validator) when the job
// has a digest or the caller gives a validator.
//
// All operations are tasks of the runtime; their file work and digests run on
// its blocking pool.

#include "platform/rt/threaded.hpp"
#include "quenk-common/error.hpp"
#include "quenk-common/hash.hpp"
#include "quenk-common/http.hpp"
#include "quenk-common/progress.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenk_common::download {

struct ExpectedDigest {
    std::string hex;  // compared byte for byte with the lower-case hex digest
    HashAlgorithm algorithm = HashAlgorithm::Sha1;
    bool operator==(const ExpectedDigest&) const = default;
};

// A SHA-1 digest from a vendor record: trimmed, ASCII letters lowered.
ExpectedDigest expected_sha1(std::string_view text);

// One file to fetch.
struct DownloadJob {
    std::optional<std::uint64_t> size;  // expected size in bytes
    std::string url;                    // fetched with a GET of exactly this URL
    std::filesystem::path path;         // where the finished file must end up
    std::optional<ExpectedDigest> digest;
    // Without a size: the most bytes the reader of the file takes (none: the
    // downloader's max_unsized_bytes).
    std::optional<std::uint64_t> max_size;
};

// The download context of a run, shared by all its downloads.
struct Downloader {
    http::Client client;
    std::size_t parallelism = 16;  // downloads at once in download_all
    std::uint32_t retries = 3;     // further attempts after a failure that may pass
    // A body without an expected size is refused beyond this many bytes.
    std::uint64_t max_unsized_bytes = std::uint64_t{4} << 30;
    // A transfer slower than this many bytes a second over the window of
    // the HTTP request fails (and is retried like other network failures).
    std::uint32_t min_rate = 1024;
    std::chrono::seconds min_rate_window{20};
};

struct DownloadSummary {
    std::size_t downloaded = 0;
    std::size_t skipped = 0;
    std::uint64_t bytes = 0;
    bool operator==(const DownloadSummary&) const = default;
};

// Called with the count of bytes newly on disk.
using ByteProgress = std::function<void(std::uint64_t)>;

// Fetches one file, resuming its part file where allowed, verifying it and
// moving it into place; retries Network, Verify and Status 408/429/5xx
// failures up to `retries` times with retry_delay waits. `validator` (an
// entity tag or a Last-Modified date) is sent as If-Range when resuming.
rt::awaitable<tl::expected<void, LauncherError>> download_file(const Downloader& downloader,
                                                               DownloadJob job,
                                                               std::optional<std::string> validator,
                                                               ByteProgress progress);

// Downloads the file only when the one on disk is not already right: a
// regular file of the expected size and, with `repair`, of the expected
// digest. True when it downloaded.
rt::awaitable<tl::expected<bool, LauncherError>> ensure_file(const Downloader& downloader,
                                                             DownloadJob job, bool repair);

// Checks the files (8 at a time) and downloads the missing or wrong ones
// (`parallelism` at a time), reporting started/advanced/finished of `stage`.
// The first failure stops the others where they stand (their part files
// stay) and is returned without a finished event.
rt::awaitable<tl::expected<DownloadSummary, LauncherError>> download_all(
    std::vector<DownloadJob> jobs, const Downloader& downloader, ProgressSink& sink, Stage stage,
    bool repair);

// Blocking: whether the target is a regular file (not a link) of the job's
// size and, when asked and the job has one, of its digest.
bool file_is_current(const DownloadJob& job, bool check_digest);

// Blocking: whether a finished part file matches the job. Errors: File for
// the part file; Verify for the target with "{} bayt" sizes or hex digests.
tl::expected<void, LauncherError> verify_download(const DownloadJob& job,
                                                  const std::filesystem::path& part);

}  // namespace quenk_common::download

namespace quenk_common {
using download::ByteProgress;
using download::download_all;
using download::download_file;
using download::Downloader;
using download::DownloadJob;
using download::DownloadSummary;
using download::ensure_file;
using download::ExpectedDigest;
}  // namespace quenk_common
