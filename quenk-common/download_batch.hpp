#pragma once
// What the transfer of one file (download.cpp) shares with download_all
// (download_all.cpp): the part file it writes, a place among the transfers
// of a download_all that run at once, and that call's batched flushes.

#include "quenk-common/download.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace quenk_common::download::detail {

using Result = tl::expected<void, LauncherError>;

// An open part file, closed when dropped.
class PartFile {
public:
    PartFile() = default;
    explicit PartFile(int fd) : fd_(fd) {}
    PartFile(PartFile&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    PartFile& operator=(PartFile&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~PartFile();

    // Writes every byte; a write that takes none is an error.
    std::error_code write_all(std::string_view bytes);
    // Empties the file and writes from its start again.
    std::error_code restart();
    // Hands the written bytes to the disk without waiting for them.
    void start_writeback();
    std::error_code sync();
    // Writes the file's data to the disk and flushes it there; reports any
    // failed write of it since the file was opened.
    std::error_code sync_data();
    // Waits for the writes of the file's data under way, without a flush of
    // the disk; reports any failed write of it since the file was opened.
    std::error_code wait_for_writes();
    // The file system the file is on, and a flush of all that file system's
    // data and metadata to the disk, this file's among them.
    std::error_code device(std::uint64_t& id) const;
    std::error_code sync_file_system();
    // Every written byte is already with the operating system (no buffer of
    // our own); closing reports the last deferred error.
    std::error_code close();

private:
    int fd_ = -1;
};

// Blocking: the checked part file goes to the disk before it takes its
// final name, so a power cut cannot leave a file of the right size with
// bytes that never arrived.
Result finish_file(PartFile& file, const std::filesystem::path& part,
                   const std::filesystem::path& target);

// What the downloads of one download_all share.
struct Batch;

// A place among the requests of a Batch, given back when dropped. A batch
// lets more requests out than it runs transfers: the rest wait in its
// client lane, ready to start as soon as a connection is free.
class Permit {
public:
    Permit() = default;
    explicit Permit(Batch* batch) : batch_(batch) {}
    Permit(Permit&& o) noexcept : batch_(std::exchange(o.batch_, nullptr)) {}
    Permit& operator=(Permit&& o) noexcept {
        std::swap(batch_, o.batch_);
        return *this;
    }
    ~Permit() { release(); }
    void release();
    // The client lane of the batch's transfers; none without a batch.
    std::optional<http::Lane> lane() const;

private:
    Batch* batch_ = nullptr;
};

// Waits for a place among the batch's transfers; without a batch there is
// no bound and the permit holds nothing.
rt::awaitable<Permit> enter(Batch* batch);

// Flushes and renames the checked part file with the others of its batch.
rt::awaitable<Result> finish_batched(Batch& batch, PartFile file, std::filesystem::path part,
                                     std::filesystem::path target);

// download_file within a download_all when `batch` is set; `part_absent`:
// the job's part file was found missing just before.
rt::awaitable<Result> download_batched(const Downloader& downloader, const DownloadJob& job,
                                       std::optional<std::string> validator,
                                       const ByteProgress& progress, Batch* batch,
                                       bool part_absent);

}  // namespace quenk_common::download::detail
