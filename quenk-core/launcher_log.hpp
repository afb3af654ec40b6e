#pragma once
// The launcher's plain-text log, logs/launcher.log under the launcher root:
// one line per event, "YYYY-MM-DD HH:MM:SS text" in UTC. A log without a file
// (the directory could not be made or the file opened) drops every line.

#include "quenk-common/error.hpp"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace quenk_core {

class LauncherLog {
public:
    LauncherLog() = default;  // no file: every line is dropped
    LauncherLog(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~LauncherLog();
    LauncherLog(const LauncherLog&) = delete;
    LauncherLog& operator=(const LauncherLog&) = delete;
    LauncherLog(LauncherLog&& other) noexcept;
    // Takes the other's file; only while no line is being written.
    LauncherLog& operator=(LauncherLog&& other) noexcept;

    const std::filesystem::path& path() const { return path_; }
    bool has_file() const { return fd_ >= 0; }

    // One whole line: the stamp is taken and the line written under the lock,
    // so concurrent writers never mix their lines. Never fails.
    void line(std::string_view text);

private:
    std::filesystem::path path_;
    std::mutex mutex_;
    int fd_ = -1;
};

// Creates logs/ under the root, moves a launcher.log larger than 1,000,000
// bytes to launcher.onceki.log, and opens launcher.log for appending.
LauncherLog open_launcher_log(const std::filesystem::path& root);

void log_line(LauncherLog& log, std::string_view text);
// "HATA [context] <error chain text>".
void log_error(LauncherLog& log, std::string_view context,
               const quenk_common::LauncherError& error);

// "YYYY-MM-DD HH:MM:SS" in UTC for whole Unix seconds; times before 1970
// stamp as 1970-01-01 00:00:00.
std::string utc_timestamp_at(std::int64_t unix_seconds);
std::string utc_timestamp();

}  // namespace quenk_core
