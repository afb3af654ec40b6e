#include "quenk-core/fs.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace quenk_core {

using quenk_common::LauncherError;
namespace fs = std::filesystem;

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

fs::path unique_temp_path(const fs::path& path) {
    static std::atomic<std::uint64_t> counter{0};
    auto name = path.filename().string();
    name += "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
    return path.parent_path() / name;
}

}  // namespace

tl::expected<void, LauncherError> write_file_atomic(const fs::path& path, std::string_view bytes) {
    if (auto dir = path.parent_path(); !dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return tl::unexpected(LauncherError::file(dir, ec));
    }
    fs::path tmp = unique_temp_path(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return tl::unexpected(LauncherError::file(tmp, last_error()));
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            auto ec = n < 0 ? last_error() : std::make_error_code(std::errc::io_error);
            ::close(fd);
            return tl::unexpected(LauncherError::file(tmp, ec));
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return tl::unexpected(LauncherError::file(tmp, last_error()));
    if (::rename(tmp.c_str(), path.c_str()) != 0) return tl::unexpected(LauncherError::file(path, last_error()));
    return {};
}

tl::expected<std::string, std::error_code> read_file(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return tl::unexpected(last_error());
    std::string out;
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            auto ec = last_error();
            ::close(fd);
            return tl::unexpected(ec);
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

std::uint64_t unix_now() {
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

}  // namespace quenk_core
