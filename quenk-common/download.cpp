#include "quenk-common/download.hpp"

#include "quenk-common/download_batch.hpp"
#include "quenk-common/hash.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-common/retry.hpp"
#include "quenk-common/tasks.hpp"

#include "platform/base/try.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace quenk_common::download {

namespace fs = std::filesystem;

namespace {

std::error_code last_error() {
    return std::error_code(errno, std::generic_category());
}

}  // namespace

namespace detail {

PartFile::~PartFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::error_code PartFile::write_all(std::string_view bytes) {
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

std::error_code PartFile::restart() {
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) return last_error();
    return {};
}

void PartFile::start_writeback() {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

std::error_code PartFile::sync() {
    if (::fsync(fd_) != 0) return last_error();
    return {};
}

std::error_code PartFile::sync_data() {
    if (::fdatasync(fd_) != 0) return last_error();
    return {};
}

std::error_code PartFile::wait_for_writes() {
    if (::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0)
        return last_error();
    return {};
}

std::error_code PartFile::device(std::uint64_t& id) const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return last_error();
    id = static_cast<std::uint64_t>(st.st_dev);
    return {};
}

std::error_code PartFile::sync_file_system() {
    if (::syncfs(fd_) != 0) return last_error();
    return {};
}

std::error_code PartFile::close() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return last_error();
    return {};
}

Result finish_file(PartFile& file, const fs::path& part, const fs::path& target) {
    if (auto ec = file.sync()) return tl::unexpected(LauncherError::file(part, ec));
    if (auto ec = file.close()) return tl::unexpected(LauncherError::file(part, ec));
    std::error_code ec;
    fs::rename(part, target, ec);
    if (ec) return tl::unexpected(LauncherError::file(target, ec));
    return {};
}

}  // namespace detail

namespace {

using detail::Batch;
using detail::PartFile;
using detail::Permit;
using detail::Result;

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
    (void)co_await run_blocking(std::move(work));
}

// The part file of an attempt, opened before the request so that one trip
// to the blocking pool makes the directory, finds the bytes of an earlier
// run and opens the file.
struct Opened {
    PartFile file;
    std::uint64_t length = 0;  // bytes it held: where a resumed body goes on
    bool created = false;      // this attempt made it
};

// One file made at a time: the file system takes a lock to hand out each
// new file, and blocking threads that make files side by side spin on it for
// longer than one of them takes to make them all.
std::mutex& file_making() {
    static std::mutex making;
    return making;
}

// Blocking. With `resume` the file is kept and written at its end, else it
// is emptied.
tl::expected<Opened, LauncherError> open_part(const fs::path& parent, const fs::path& part,
                                              bool resume) {
    std::lock_guard one_at_a_time(file_making());
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) return tl::unexpected(LauncherError::file(parent, ec));
    }
    Opened o;
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        o.file = PartFile(fd);
        o.created = true;
        return o;
    }
    if (errno != EEXIST) return tl::unexpected(LauncherError::file(part, last_error()));
    fd = ::open(part.c_str(), O_WRONLY | O_CLOEXEC | (resume ? 0 : O_TRUNC));
    if (fd < 0) return tl::unexpected(LauncherError::file(part, last_error()));
    o.file = PartFile(fd);
    if (!resume) return o;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return tl::unexpected(LauncherError::file(part, last_error()));
    o.length = static_cast<std::uint64_t>(st.st_size);
    if (o.length > 0 && ::lseek(fd, 0, SEEK_END) < 0)
        return tl::unexpected(LauncherError::file(part, last_error()));
    return o;
}

// Bodies of at most this many bytes, of a file whose part file is known to
// be absent, are taken whole into memory and checked there; their part file
// is made and written in one step on the blocking pool, so the task that
// waits on the network neither writes nor hashes, and no trip to the pool
// precedes the request. A partial body of this size is not worth resuming.
constexpr std::uint64_t kWholeBody = 64 * 1024;

// Blocking: the part file of `bytes`, the file's body from its start,
// emptied first if something made one since.
tl::expected<PartFile, LauncherError> write_part(const fs::path& parent, const fs::path& part,
                                                 std::string_view bytes) {
    auto opened = open_part(parent, part, false);
    if (!opened) return tl::unexpected(std::move(opened).error());
    if (auto ec = opened->file.write_all(bytes))
        return tl::unexpected(LauncherError::file(part, ec));
    return std::move(opened->file);
}

// Blocking: whether the part file is right; a wrong one is closed and
// deleted, so the next attempt starts from nothing.
Result check_part(const DownloadJob& job, const fs::path& part, PartFile& file) {
    auto verified = verify_download(job, part);
    if (!verified) {
        file = PartFile();
        std::error_code ignored;
        fs::remove(part, ignored);
    }
    return verified;
}

// The answer to a request for the file, and where its body goes on in the
// part file.
struct Answer {
    http::Response response;
    std::uint64_t offset = 0;
};

// Asks for the file, from `offset` when the part file holds bytes already.
rt::awaitable<tl::expected<Answer, LauncherError>> request_file(
    const Downloader& dl, const DownloadJob& job, const std::optional<std::string>& validator,
    std::uint64_t offset, std::optional<http::Lane> lane) {
    for (bool restarted = false;;) {
        http::Request request;
        request.url = job.url;
        request.lane = lane;
        request.min_rate = dl.min_rate;
        request.min_rate_window = dl.min_rate_window;
        if (offset > 0) {
            request.headers.push_back({"Range", fmt::format("bytes={}-", offset)});
            if (validator) request.headers.push_back({"If-Range", *validator});
        }
        auto sent = co_await dl.client.send(std::move(request));
        if (!sent) co_return tl::unexpected(LauncherError::network(job.url, sent.error()));
        const std::uint16_t status = sent->status();
        if (status == 416 && offset > 0) {
            offset = 0;
            continue;
        }
        if (status < 200 || status > 299)
            co_return tl::unexpected(LauncherError::status(job.url, status));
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
        co_return Answer{std::move(*sent), offset};
    }
}

// Writes the body after the `offset` bytes the part file holds, refusing
// more than `limit` bytes in all; `length` ends as the file's length. The
// body also goes through `digest` when there is one.
rt::awaitable<Result> receive_body(http::Response& response, PartFile& file, const DownloadJob& job,
                                   const fs::path& part, std::uint64_t offset, std::uint64_t limit,
                                   const ByteProgress& progress, hash::Hasher* digest,
                                   std::uint64_t& length) {
    length = offset;
    for (;;) {
        auto piece = co_await response.read_some();
        if (!piece) co_return tl::unexpected(LauncherError::network(job.url, piece.error()));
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
        if (digest != nullptr) digest->update(*piece);
        length += piece->size();
        progress(piece->size());
    }
    co_return Result{};
}

// An attempt of download_all at a small file with a size and a digest and
// no part file: the body is read whole, checked, and only then written.
rt::awaitable<Result> whole_attempt(const Downloader& dl, const DownloadJob& job,
                                    const ByteProgress& progress, Batch& batch) {
    const fs::path part = part_path(job.path);
    Permit permit = co_await enter(&batch);
    auto answer = co_await request_file(dl, job, std::nullopt, 0, permit.lane());
    if (!answer) co_return tl::unexpected(std::move(answer).error());
    std::optional<http::Response> response(std::move(answer->response));
    std::string body;
    std::optional<LauncherError> broke;
    for (;;) {
        auto piece = co_await response->read_some();
        if (!piece) {
            broke = LauncherError::network(job.url, piece.error());
            break;
        }
        if (piece->empty()) break;
        if (body.size() + piece->size() > *job.size) {
            co_return tl::unexpected(
                LauncherError::verify(job.path, fmt::format("{} bayt", *job.size),
                                      fmt::format("{} bayt", body.size() + piece->size())));
        }
        progress(piece->size());
        if (body.empty()) {
            body = std::move(*piece);
        } else {
            body += *piece;
        }
    }
    response.reset();
    permit.release();

    if (broke) {
        // Kept as a part file, as a streamed body would be, for the next
        // attempt to go on from.
        if (!body.empty()) {
            auto keep = [parent = job.path.parent_path(), part, bytes = std::move(body)] {
                (void)write_part(parent, part, bytes);
            };
            (void)co_await run_blocking(std::move(keep));
        }
        co_return tl::unexpected(std::move(*broke));
    }
    auto write = [job, part, bytes = std::move(body)]() -> tl::expected<PartFile, LauncherError> {
        if (bytes.size() != *job.size) {
            return tl::unexpected(LauncherError::verify(job.path, fmt::format("{} bayt", *job.size),
                                                        fmt::format("{} bayt", bytes.size())));
        }
        if (std::string got = hash::hash_bytes(bytes, job.digest->algorithm);
            got != job.digest->hex)
            return tl::unexpected(LauncherError::verify(job.path, job.digest->hex, got));
        auto file = write_part(job.path.parent_path(), part, bytes);
        if (file) file->start_writeback();
        return file;
    };
    auto written = co_await run_blocking(std::move(write));
    if (!written) {
        co_return tl::unexpected(
            LauncherError::file(part, ErrorSource{task_failure_text(written.error()), nullptr}));
    }
    if (!*written) co_return tl::unexpected(std::move(*written).error());
    co_return co_await finish_batched(batch, std::move(**written), part, job.path);
}

rt::awaitable<Result> one_attempt(const Downloader& dl, const DownloadJob& job,
                                  const std::optional<std::string>& validator,
                                  const ByteProgress& progress, std::uint32_t attempt,
                                  Batch* batch) {
    const fs::path part = part_path(job.path);
    const bool resumable = job.digest.has_value() || validator.has_value();

    Opened opened;
    {
        auto work = [parent = job.path.parent_path(), part, resumable] {
            return open_part(parent, part, resumable);
        };
        auto r = co_await run_blocking(std::move(work));
        if (!r)
            co_return tl::unexpected(
                LauncherError::file(part, ErrorSource{task_failure_text(r.error()), nullptr}));
        if (!*r) co_return tl::unexpected(std::move(*r).error());
        opened = std::move(**r);
    }
    PartFile file = std::move(opened.file);
    std::uint64_t offset = opened.length;
    Permit permit = co_await enter(batch);

    auto answer = co_await request_file(dl, job, validator, offset, permit.lane());
    if (!answer) {
        // A part file this attempt made and never wrote is not left behind.
        if (opened.created) {
            file = PartFile();
            co_await remove_quietly(part);
        }
        co_return tl::unexpected(std::move(answer).error());
    }
    offset = answer->offset;
    std::optional<http::Response> response(std::move(answer->response));
    if (offset == 0 && opened.length > 0) {
        // The file travels to the blocking pool and back, so a dropped
        // attempt never leaves the step working on a closed descriptor.
        auto restart = [part,
                        f = std::move(file)]() mutable -> tl::expected<PartFile, LauncherError> {
            if (auto ec = f.restart()) return tl::unexpected(LauncherError::file(part, ec));
            return std::move(f);
        };
        auto r = co_await run_blocking(std::move(restart));
        if (!r)
            co_return tl::unexpected(
                LauncherError::file(part, ErrorSource{task_failure_text(r.error()), nullptr}));
        if (!*r) co_return tl::unexpected(std::move(*r).error());
        file = std::move(**r);
    }
    if (offset > 0 && attempt == 0) progress(offset);

    const std::uint64_t limit =
        job.size ? *job.size
                 : std::min(job.max_size.value_or(dl.max_unsized_bytes), dl.max_unsized_bytes);
    // A body that fills the part file from its start is checked as it
    // passes, so the file need not be read back.
    std::optional<hash::Hasher> digest;
    if (offset == 0 && job.digest) digest.emplace(job.digest->algorithm);
    std::uint64_t length = 0;
    CO_CHECK(co_await receive_body(*response, file, job, part, offset, limit, progress,
                                   digest ? &*digest : nullptr, length));
    response.reset();
    permit.release();
    const bool checked_here = digest.has_value();
    if (checked_here) {
        std::optional<LauncherError> wrong;
        if (job.size && length != *job.size)
            wrong = LauncherError::verify(job.path, fmt::format("{} bayt", *job.size),
                                          fmt::format("{} bayt", length));
        else if (std::string got = digest->finish(); got != job.digest->hex)
            wrong = LauncherError::verify(job.path, job.digest->hex, got);
        if (wrong) {
            // As a check of the file would: the next attempt starts from nothing.
            file = PartFile();
            co_await remove_quietly(part);
            co_return tl::unexpected(std::move(*wrong));
        }
    }

    if (!batch) {
        // One trip to the blocking pool for the checks, the flush and the
        // rename.
        auto finish = [job, part, checked_here, f = std::move(file)]() mutable -> Result {
            if (!checked_here)
                if (auto checked = check_part(job, part, f); !checked) return checked;
            return finish_file(f, part, job.path);
        };
        auto finished = co_await run_blocking(std::move(finish));
        if (!finished) {
            co_return tl::unexpected(LauncherError::message(Notice::VerifyIncomplete, {},
                                                            task_failure_text(finished.error())));
        }
        co_return std::move(*finished);
    }
    if (checked_here) {
        file.start_writeback();
        co_return co_await finish_batched(*batch, std::move(file), part, job.path);
    }
    auto check = [job, part,
                  f = std::move(file)]() mutable -> tl::expected<PartFile, LauncherError> {
        if (auto checked = check_part(job, part, f); !checked)
            return tl::unexpected(std::move(checked).error());
        f.start_writeback();
        return std::move(f);
    };
    auto checked = co_await run_blocking(std::move(check));
    if (!checked) {
        co_return tl::unexpected(LauncherError::message(Notice::VerifyIncomplete, {},
                                                        task_failure_text(checked.error())));
    }
    if (!*checked) co_return tl::unexpected(std::move(*checked).error());
    co_return co_await finish_batched(*batch, std::move(**checked), part, job.path);
}

}  // namespace

namespace detail {

rt::awaitable<Result> download_batched(const Downloader& downloader, const DownloadJob& job,
                                       std::optional<std::string> validator,
                                       const ByteProgress& progress, Batch* batch,
                                       bool part_absent) {
    const bool whole =
        batch && part_absent && !validator && job.digest && job.size && *job.size <= kWholeBody;
    for (std::uint32_t attempt = 0;;) {
        // A retry goes on from what an earlier attempt kept. (No co_await
        // inside a conditional expression: GCC 12 destroys its result twice.)
        Result result;
        if (whole && attempt == 0) {
            result = co_await whole_attempt(downloader, job, progress, *batch);
        } else {
            result = co_await one_attempt(downloader, job, validator, progress, attempt, batch);
        }
        if (result) co_return result;
        if (!retryable(result.error()) || attempt >= downloader.retries) co_return result;
        ++attempt;
        co_await sleep_for(retry_delay(attempt));
    }
}

}  // namespace detail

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
    co_return co_await detail::download_batched(downloader, job, std::move(validator), progress,
                                                nullptr, false);
}

rt::awaitable<tl::expected<bool, LauncherError>> ensure_file(const Downloader& downloader,
                                                             DownloadJob job, bool repair) {
    auto check = [job, repair] { return file_is_current(job, repair); };
    auto current = co_await run_blocking(std::move(check));
    if (current && *current) co_return false;
    const ByteProgress ignore;
    auto r = co_await download_file(downloader, std::move(job), std::nullopt, ignore);
    if (!r) co_return tl::unexpected(std::move(r).error());
    co_return true;
}

}  // namespace quenk_common::download
