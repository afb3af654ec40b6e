/*
 * Appends time-stamped lines to a log file through a descriptor that LauncherLog owns.
 * open_launcher_log prepares the directory, sets an oversized file aside and hands over the open
 * descriptor; log_line and log_error then both go through LauncherLog::line. A descriptor of -1
 * means no file, which line and the destructor test for.
 */
#include "quenk-core/launcher_log.hpp"

#include "platform/log/log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace quenk_core {

namespace fs = std::filesystem;

LauncherLog::~LauncherLog() {
    if (fd_ >= 0) ::close(fd_);
}

LauncherLog::LauncherLog(LauncherLog&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
    // Without this both objects would close the same descriptor. The mutex is not moved; each
    // object keeps its own.
    other.fd_ = -1;
}

LauncherLog& LauncherLog::operator=(LauncherLog&& other) noexcept {
    if (this != &other) {
        // The old descriptor would leak if it were not closed before being overwritten.
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void LauncherLog::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    std::string out = utc_timestamp();
    out += ' ';
    out += text;
    out += '\n';
    // A partly written line stays; there is nothing better to do with a log error.
    const char* data = out.data();
    std::size_t left = out.size();
    // write may take only part of the bytes, so the loop resumes at the first unwritten one.
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n <= 0) break;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

LauncherLog open_launcher_log(const fs::path& root) {
    std::error_code ec;
    fs::path dir = root / "logs";
    fs::create_directories(dir, ec);
    if (ec) return LauncherLog{};
    fs::path path = dir / "launcher.log";
    auto size = fs::file_size(path, ec);
    // A missing file sets ec and skips this step. The rename replaces an earlier
    // launcher.onceki.log, so one old log is kept; if it fails, the large file is simply appended
    // to.
    if (!ec && size > 1'000'000) fs::rename(path, dir / "launcher.onceki.log", ec);
    // O_CLOEXEC keeps programs the launcher executes from inheriting the descriptor.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return LauncherLog{};
    return LauncherLog(path, fd);
}

void log_line(LauncherLog& log, std::string_view text) {
    log.line(text);
}

void log_error(LauncherLog& log, std::string_view context,
               const quenk_common::LauncherError& error) {
    log.line("HATA [" + std::string(context) + "] " + quenk_common::error_log_text(error));
}

std::string utc_timestamp_at(std::int64_t unix_seconds) {
    if (unix_seconds < 0) unix_seconds = 0;
    return platform::log::format_utc(
        std::chrono::system_clock::time_point(std::chrono::seconds(unix_seconds)));
}

std::string utc_timestamp() {
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    return utc_timestamp_at(secs);
}

}  // namespace quenk_core
