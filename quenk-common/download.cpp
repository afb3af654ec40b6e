#include "quenk-common/download.hpp"

#include "quenk-common/paths.hpp"
#include "quenk-common/retry.hpp"

#include "platform/rt/limited.hpp"
#include "platform/rt/timer.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <set>

namespace quenk_common::download {

namespace fs = std::filesystem;

namespace {

using Result = tl::expected<void, LauncherError>;

std::error_code last_error() {
    return std::error_code(errno, std::generic_category());
}

std::error_code sync_file(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return last_error();
    std::error_code ec;
    if (::fsync(fd) != 0) ec = last_error();
    ::close(fd);
    return ec;
}

// An open part file, closed when dropped.
class PartFile {
public:
    PartFile() = default;
    explicit PartFile(int fd) : fd_(fd) {}
    PartFile(PartFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    PartFile& operator=(PartFile&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~PartFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Writes every byte; a write that takes none is an error.
    std::error_code write_all(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return last_error();
            }
            if (n == 0) return std::make_error_code(std::errc::io_error);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    // Every written byte is already with the operating system (no buffer of
    // our own); closing reports the last deferred error.
    std::error_code close() {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) return last_error();
        return {};
    }

private:
    int fd_ = -1;
};

// A blocking file task whose own failure counts as an I/O error on `path`.
template <class F>
rt::awaitable<Result> file_task(fs::path path, F f) {
    auto r = co_await rt::run_blocking(std::move(f));
    if (!r)
        co_return tl::unexpected(
            LauncherError::file(path, ErrorSource{task_failure_text(r.error()), nullptr}));
    co_return std::move(*r);
}

bool retryable(const LauncherError& e) {
    if (e.is<LauncherError::Network>() || e.is<LauncherError::Verify>()) return true;
    if (auto* s = e.get_if<LauncherError::Status>()) return http::is_transient_status(s->status);
    return false;
}

// "bytes 100-199/200" starts at 100; anything unreadable is no start.
std::optional<std::uint64_t> content_range_start(std::string_view value) {
    if (value.size() < 6) return std::nullopt;
    std::string unit = ascii_lower(value.substr(0, 5));
    if (unit != "bytes" || value[5] != ' ') return std::nullopt;
    value.remove_prefix(6);
    std::uint64_t start = 0;
    std::size_t digits = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') {
        if (start > (UINT64_MAX - 9) / 10) return std::nullopt;
        start = start * 10 + static_cast<std::uint64_t>(value[digits] - '0');
        ++digits;
    }
    if (digits == 0 || digits >= value.size() || value[digits] != '-') return std::nullopt;
    return start;
}

rt::awaitable<void> remove_quietly(fs::path path) {
    auto work = [path] {
        std::error_code ec;
        fs::remove(path, ec);
    };
    co_await rt::run_blocking(std::move(work));
}

struct Prepared {
    std::uint64_t part_length = 0;
    bool part_exists = false;
};

rt::awaitable<Result> one_attempt(const Downloader& dl, const DownloadJob& job,
                                  const std::optional<std::string>& validator,
                                  const ByteProgress& progress, std::uint32_t attempt) {
    const fs::path part = part_path(job.path);
    const fs::path parent = job.path.parent_path();

    // Parent directory and the length of a leftover part file.
    Prepared prepared;
    {
        auto work = [parent, part]() -> tl::expected<Prepared, LauncherError> {
            std::error_code ec;
            if (!parent.empty()) {
                fs::create_directories(parent, ec);
                if (ec) return tl::unexpected(LauncherError::file(parent, ec));
            }
            Prepared p;
            struct stat st {};
            if (::stat(part.c_str(), &st) == 0) {
                p.part_exists = true;
                p.part_length = static_cast<std::uint64_t>(st.st_size);
            }
            return p;
        };
        auto r = co_await rt::run_blocking(std::move(work));
        if (!r)
            co_return tl::unexpected(
                LauncherError::file(parent, ErrorSource{task_failure_text(r.error()), nullptr}));
        if (!*r) co_return tl::unexpected(std::move(*r).error());
        prepared = **r;
    }
    const bool resumable = job.digest.has_value() || validator.has_value();
    std::uint64_t offset = resumable && prepared.part_exists ? prepared.part_length : 0;

    std::optional<http::Response> response;
    for (bool restarted = false;;) {
        http::Request request;
        request.url = job.url;
        request.min_rate = dl.min_rate;
        request.min_rate_window = dl.min_rate_window;
        if (offset > 0) {
            request.headers.push_back({"Range", fmt::format("bytes={}-", offset)});
            if (validator) request.headers.push_back({"If-Range", *validator});
        }
        auto sent = co_await dl.client.send(std::move(request));
        if (!sent) co_return tl::unexpected(LauncherError::network(job.url, sent.error().source()));
        const std::uint16_t status = sent->status();
        if (status == 416 && offset > 0) {
            offset = 0;
            continue;
        }
        if (status < 200 || status > 299) {
            co_return tl::unexpected(LauncherError::status(job.url, status));
        }
        if (status == 206 && offset > 0) {
            // A range that does not begin where the part file ends would
            // splice foreign bytes into it: ask once more for the whole file.
            auto range = sent->header("Content-Range");
            auto start = range ? content_range_start(*range) : std::nullopt;
            if (start != offset && !restarted) {
                restarted = true;
                offset = 0;
                continue;
            }
            if (start != offset) {
                co_return tl::unexpected(LauncherError::network(
                    job.url, ErrorSource{"Content-Range istenen konumda başlamıyor", nullptr}));
            }
        } else if (status != 206) {
            offset = 0;
        }
        response.emplace(std::move(*sent));
        break;
    }

    PartFile file;
    {
        const bool append = offset > 0;
        auto work = [part, append]() -> tl::expected<int, LauncherError> {
            int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
            int fd = ::open(part.c_str(), flags, 0644);
            if (fd < 0) return tl::unexpected(LauncherError::file(part, last_error()));
            return fd;
        };
        auto r = co_await rt::run_blocking(std::move(work));
        if (!r)
            co_return tl::unexpected(
                LauncherError::file(part, ErrorSource{task_failure_text(r.error()), nullptr}));
        if (!*r) co_return tl::unexpected(std::move(*r).error());
        file = PartFile(**r);
    }
    if (offset > 0 && attempt == 0) progress(offset);

    std::uint64_t length = offset;
    const std::uint64_t limit =
        job.size ? *job.size
                 : std::min(job.max_size.value_or(dl.max_unsized_bytes), dl.max_unsized_bytes);
    for (;;) {
        auto piece = co_await response->read_some();
        if (!piece)
            co_return tl::unexpected(LauncherError::network(job.url, piece.error().source()));
        if (piece->empty()) break;
        if (length + piece->size() > limit) {
            // Longer than it may be: stop reading and throw the bytes away.
            file = PartFile();
            co_await remove_quietly(part);
            if (job.size) {
                co_return tl::unexpected(
                    LauncherError::verify(job.path, fmt::format("{} bayt", *job.size),
                                          fmt::format("{} bayt", length + piece->size())));
            }
            co_return tl::unexpected(LauncherError::network(
                job.url, ErrorSource{fmt::format("yanıt {} bayttan büyük", limit), nullptr}));
        }
        if (auto ec = file.write_all(*piece))
            co_return tl::unexpected(LauncherError::file(part, ec));
        length += piece->size();
        progress(piece->size());
    }
    response.reset();
    if (auto ec = file.close()) co_return tl::unexpected(LauncherError::file(part, ec));

    auto verify = [job, part] { return verify_download(job, part); };
    auto verified = co_await rt::run_blocking(std::move(verify));
    if (!verified) {
        co_return tl::unexpected(LauncherError::message(Notice::VerifyIncomplete, {},
                                                        task_failure_text(verified.error())));
    }
    if (!*verified) {
        co_await remove_quietly(part);
        co_return tl::unexpected(std::move(*verified).error());
    }
    auto rename = [part, target = job.path]() -> Result {
        // On the disk before it takes its final name, so a power cut cannot
        // leave a file of the right size with bytes that never arrived.
        if (auto ec = sync_file(part)) return tl::unexpected(LauncherError::file(part, ec));
        std::error_code ec;
        fs::rename(part, target, ec);
        if (ec) return tl::unexpected(LauncherError::file(target, ec));
        return {};
    };
    co_return co_await file_task(job.path, std::move(rename));
}

}  // namespace

ExpectedDigest expected_sha1(std::string_view text) {
    return ExpectedDigest{hash::normalize_hex(text), HashAlgorithm::Sha1};
}

bool file_is_current(const DownloadJob& job, bool check_digest) {
    struct stat st {};
    if (::lstat(job.path.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return false;
    if (job.size && static_cast<std::uint64_t>(st.st_size) != *job.size) return false;
    if (!check_digest || !job.digest) return true;
    auto digest = hash_file(job.path, job.digest->algorithm);
    return digest && *digest == job.digest->hex;
}

tl::expected<void, LauncherError> verify_download(const DownloadJob& job, const fs::path& part) {
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0)
        return tl::unexpected(LauncherError::file(part, last_error()));
    const auto length = static_cast<std::uint64_t>(st.st_size);
    if (job.size && length != *job.size) {
        return tl::unexpected(LauncherError::verify(job.path, fmt::format("{} bayt", *job.size),
                                                    fmt::format("{} bayt", length)));
    }
    if (job.digest) {
        auto digest = hash_file(part, job.digest->algorithm);
        if (!digest) return tl::unexpected(std::move(digest).error());
        if (*digest != job.digest->hex) {
            return tl::unexpected(LauncherError::verify(job.path, job.digest->hex, *digest));
        }
    }
    return {};
}

rt::awaitable<tl::expected<void, LauncherError>> download_file(const Downloader& downloader,
                                                               DownloadJob job,
                                                               std::optional<std::string> validator,
                                                               ByteProgress progress) {
    if (!progress) progress = [](std::uint64_t) {};
    for (std::uint32_t attempt = 0;;) {
        auto result = co_await one_attempt(downloader, job, validator, progress, attempt);
        if (result) co_return result;
        if (!retryable(result.error()) || attempt >= downloader.retries) co_return result;
        ++attempt;
        co_await rt::sleep_for(retry_delay(attempt));
    }
}

rt::awaitable<tl::expected<bool, LauncherError>> ensure_file(const Downloader& downloader,
                                                             DownloadJob job, bool repair) {
    auto check = [job, repair] { return file_is_current(job, repair); };
    auto current = co_await rt::run_blocking(std::move(check));
    if (current && *current) co_return false;
    const ByteProgress ignore;
    auto r = co_await download_file(downloader, std::move(job), std::nullopt, ignore);
    if (!r) co_return tl::unexpected(std::move(r).error());
    co_return true;
}

rt::awaitable<tl::expected<DownloadSummary, LauncherError>> download_all(
    std::vector<DownloadJob> jobs, const Downloader& downloader, ProgressSink& sink, Stage stage,
    bool repair) {
    // The first job of each path stays.
    {
        std::set<fs::path> seen;
        std::vector<DownloadJob> unique;
        unique.reserve(jobs.size());
        for (auto& job : jobs) {
            if (seen.insert(job.path).second) unique.push_back(std::move(job));
        }
        jobs = std::move(unique);
    }
    const std::size_t unique = jobs.size();

    // Check phase: 8 checkers on the blocking pool, each taking the next
    // file as soon as it is done with one. The list lives in shared state,
    // since a checker runs to its end even if this task is dropped.
    struct Checks {
        std::vector<DownloadJob> jobs;
        std::vector<char> current;
        std::atomic<std::size_t> next{0};
        std::atomic<bool> stop{false};
    };
    auto checks = std::make_shared<Checks>();
    checks->jobs = std::move(jobs);
    checks->current.assign(unique, 0);
    struct StopOnDrop {
        std::shared_ptr<Checks> checks;
        ~StopOnDrop() { checks->stop = true; }
    } stop_on_drop{checks};
    // Named, not written inside co_await: GCC 12 destroys such lambdas twice.
    auto checker = [checks, repair](std::size_t) -> rt::awaitable<bool> {
        auto check = [checks, repair] {
            for (;;) {
                if (checks->stop) return;
                std::size_t i = checks->next++;
                if (i >= checks->jobs.size()) return;
                checks->current[i] = file_is_current(checks->jobs[i], repair) ? 1 : 0;
            }
        };
        co_await rt::run_blocking(std::move(check));
        co_return true;
    };
    co_await rt::run_limited(std::min<std::size_t>(8, unique), 8, std::move(checker));
    const std::vector<DownloadJob>& all_jobs = checks->jobs;
    std::vector<std::size_t> queued;
    for (std::size_t i = 0; i < unique; ++i) {
        if (!checks->current[i]) queued.push_back(i);
    }

    ProgressUnit unit = ProgressUnit::Bytes;
    std::uint64_t total = 0;
    for (std::size_t i : queued) {
        if (!all_jobs[i].size) {
            unit = ProgressUnit::Files;
            break;
        }
        total += *all_jobs[i].size;
    }
    if (unit == ProgressUnit::Files) total = queued.size();
    sink.report(ProgressEvent::started(stage, total, unit));

    std::atomic<std::uint64_t> bytes{0};
    std::size_t downloaded = 0;
    std::optional<LauncherError> failure;
    ByteProgress counting = [&](std::uint64_t n) {
        bytes += n;
        if (unit == ProgressUnit::Bytes) sink.report(ProgressEvent::advanced(stage, n));
    };
    auto fetch_one = [&](std::size_t k) -> rt::awaitable<bool> {
        auto r = co_await download_file(downloader, all_jobs[queued[k]], std::nullopt, counting);
        if (!r) {
            if (!failure) failure = std::move(r).error();
            co_return false;
        }
        ++downloaded;
        if (unit == ProgressUnit::Files) sink.report(ProgressEvent::advanced(stage, 1));
        co_return true;
    };
    co_await rt::run_limited(queued.size(), downloader.parallelism, std::move(fetch_one));
    if (failure) co_return tl::unexpected(std::move(*failure));
    sink.report(ProgressEvent::finished(stage));
    co_return DownloadSummary{downloaded, unique - downloaded, bytes.load()};
}

}  // namespace quenk_common::download
