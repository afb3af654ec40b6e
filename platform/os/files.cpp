/*
 * Replaces files whole through a temporary sibling and a rename, and reads files whole up to a
 * size limit. A write opens the temporary, hands its descriptor to a TempFile, then writes, syncs
 * if asked, closes and renames, in that order. Until keep() is called, each early return removes
 * the temporary through TempFile's destructor. Failures come back as Error values, mostly taken
 * from errno.
 */
#include "platform/os/files.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {
namespace fs = std::filesystem;
namespace {

std::uint64_t random_bits() {
    std::uint64_t value = 0;
    // GRND_NONBLOCK makes the call fail rather than wait when the kernel's generator is not ready;
    // the fallback below then takes over.
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value))
        return value;
    // Without the kernel's generator the counter and the process id still
    // keep names apart; the clock only adds variety.
    static std::atomic<std::uint64_t> fallback{0x9e3779b97f4a7c15ull};
    // The | 1 keeps the step from being 0, so the counter moves on each call even when clock()
    // returns 0.
    return fallback.fetch_add(static_cast<std::uint64_t>(::clock()) | 1) * 0xbf58476d1ce4e5b9ull;
}

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    // A copy would close the descriptor and unlink the path a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    const fs::path& path() const { return path_; }
    // Forgets the descriptor even when closing fails, so the destructor cannot close a number that
    // has since been reused. The result matters because close() can report a delayed write error.
    int close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }
    // An empty path tells the destructor there is nothing to unlink.
    void keep() { path_.clear(); }

private:
    int fd_;
    fs::path path_;
};

// write() may take only part of the data: if it takes 4 of 10 bytes, the next turn offers the
// other 6. On false, errno still holds the cause for last_error().
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void sync_directory(const fs::path& dir) {
    // A target without a folder part has an empty parent path, which stands for the current
    // folder.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename itself has already happened
    ::close(fd);
}

}  // namespace

// For "a/b.txt" the first call gives "a/.b.txt.<pid>-0-<16 hex digits>.tmp". It stays in the
// target's folder because rename() cannot cross file systems.
fs::path temporary_path_for(const fs::path& target) {
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
    const std::string name = fmt::format(".{}.{}-{}-{:016x}.tmp", target.filename().string(),
                                         ::getpid(), n, random_bits());
    return target.parent_path() / name;
}

tl::expected<void, Error> write_file_atomic(const fs::path& target, std::string_view bytes,
                                            const WriteOptions& options) {
    const fs::path dir = target.parent_path();
    if (options.create_directories && !dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return tl::unexpected(Error{"create directories", dir, ec});
    }
    fs::path tmp_path;
    int fd = -1;
    // O_EXCL: a name that somehow exists already is never written into.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp_path = temporary_path_for(target);
        fd = ::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode);
        // Only a name already taken leads to another attempt, with a new name; after eight of
        // those the last EEXIST is reported below.
        if (fd < 0 && errno != EEXIST) return tl::unexpected(last_error("create", tmp_path));
    }
    if (fd < 0) return tl::unexpected(last_error("create", tmp_path));
    TempFile tmp(fd, tmp_path);
    if (!write_all(tmp.fd(), bytes)) return tl::unexpected(last_error("write", tmp.path()));
    // Flushing comes before the rename, or a power failure could leave the target's name on
    // incomplete data.
    if (options.sync && ::fsync(tmp.fd()) != 0)
        return tl::unexpected(last_error("sync", tmp.path()));
    // Closed before the rename, so an error reported here still leaves the old target in place.
    if (tmp.close() != 0) return tl::unexpected(last_error("close", tmp.path()));
    if (::rename(tmp.path().c_str(), target.c_str()) != 0)
        return tl::unexpected(last_error("rename", target));
    // The temporary name is gone after the rename, so the destructor must not unlink it.
    tmp.keep();
    if (options.sync) sync_directory(dir);
    return {};
}

tl::expected<std::string, Error> read_file(const fs::path& path, std::size_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return tl::unexpected(last_error("open", path));
    // Closes the descriptor on every return below. The Error is built before this destructor runs,
    // so close() cannot disturb its errno.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return tl::unexpected(last_error("stat", path));
    // Opening a folder read-only succeeds, so it has to be caught here.
    if (S_ISDIR(st.st_mode))
        return tl::unexpected(make_error("read", path, std::errc::is_a_directory));
    // Only a regular file's reported size is used to refuse early; other kinds are limited while
    // reading.
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > max_bytes)
        return tl::unexpected(make_error("read", path, std::errc::file_too_large));
    std::string out;
    if (S_ISREG(st.st_mode)) out.reserve(static_cast<std::size_t>(st.st_size));
    // Read until the end rather than trusting the size: the file may grow,
    // or be a pipe or a file of /proc that reports no size.
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(last_error("read", path));
        }
        if (n == 0) break;
        // Checked before appending, so out never grows past max_bytes; a file of exactly max_bytes
        // is accepted.
        if (out.size() + static_cast<std::size_t>(n) > max_bytes)
            return tl::unexpected(make_error("read", path, std::errc::file_too_large));
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

}  // namespace platform::os
