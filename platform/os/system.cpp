/*
 * Answers questions about folders, processors, the environment and the running program by asking
 * the C library or the kernel afresh on each call, with fallbacks for folders and processor count.
 * The environment functions share one process-wide table, so a later home_dir or app_data_dir sees
 * what set_env changed. The only state kept here is three atomics. catch_quit_signals stores the
 * limit and exit code in two of them before it installs the handlers; the handlers set the flag
 * and watch the time, and quit_requested reads the flag.
 */
#include "platform/os/system.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <pwd.h>
#include <sched.h>
#include <unistd.h>

extern char** environ;

namespace platform::os {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> absolute_env_path(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    fs::path p(v);
    if (!p.is_absolute()) return std::nullopt;  // relative values are invalid by the XDG rules
    return p;
}

// Only what a signal handler may touch: lock-free atomics, set before the
// handlers are.
std::atomic<bool> quit_signal{false};
std::atomic<unsigned> quit_limit_seconds{0};  // 0: no watchdog
std::atomic<int> quit_exit_code{0};
static_assert(std::atomic<bool>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// exchange hands back the old value, so the first signal and a repeat are told apart in one atomic
// step. With a limit of 5, the first signal starts a 5 second alarm and a second one ends the
// process here. _exit is used because exit would run cleanup code that is not allowed inside a
// signal handler.
extern "C" void note_quit_signal(int) {
    const bool again = quit_signal.exchange(true);
    const unsigned limit = quit_limit_seconds.load();
    if (limit == 0) return;
    if (again) _exit(quit_exit_code.load());
    alarm(limit);
}

extern "C" void end_after_quit_limit(int) {
    _exit(quit_exit_code.load());
}

// The C calls stop at a NUL, so a name such as "A\0B" would otherwise read or change the variable
// A.
bool valid_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

fs::path home_dir() {
    if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') return fs::path(h);
    // sysconf gives -1 when it knows no size, and 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buf(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd pw{};
    passwd* result = nullptr;
    // A user without an entry gives return value 0 with a null result, so both are tested. pw_dir
    // points into buf; the returned path is a copy that outlives it.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return fs::path(result->pw_dir);
    return {};
}

fs::path app_data_dir() {
    if (auto p = absolute_env_path("XDG_DATA_HOME")) return *p;
    const fs::path home = home_dir();
    if (home.empty()) return {};
    return home / ".local" / "share";
}

fs::path program_data_dir() {
    if (const char* dirs = std::getenv("XDG_DATA_DIRS"); dirs != nullptr) {
        std::string_view rest(dirs);
        // With "rel::/opt/share:/usr/share" the loop passes over "rel" and the empty entry and
        // returns /opt/share.
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            if (!entry.empty() && entry.front() == '/') return fs::path(std::string(entry));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return fs::path("/usr/local/share");
}

std::size_t processor_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts what this process may use: pinned to 2 of 8 processors, it gives 2.
    // hardware_concurrency is only the fallback, and may itself return 0.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

tl::expected<fs::path, Error> executable_path() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return tl::unexpected(Error{"read link", "/proc/self/exe", ec});
    return p;
}

std::optional<std::string> get_env(std::string_view name) {
    if (!valid_name(name)) return std::nullopt;
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

tl::expected<void, Error> set_env(std::string_view name, std::string_view value) {
    if (!valid_name(name) || value.find('\0') != std::string_view::npos)
        return tl::unexpected(make_error("set environment", {}, std::errc::invalid_argument));
    if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0)
        return tl::unexpected(last_error("set environment"));
    return {};
}

tl::expected<void, Error> unset_env(std::string_view name) {
    if (!valid_name(name))
        return tl::unexpected(make_error("unset environment", {}, std::errc::invalid_argument));
    if (::unsetenv(std::string(name).c_str()) != 0)
        return tl::unexpected(last_error("unset environment"));
    return {};
}

std::vector<std::pair<std::string, std::string>> environment() {
    std::vector<std::pair<std::string, std::string>> out;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string_view entry(*e);
        const auto eq = entry.find('=');
        // The split is at the first '=', so "A=b=c" gives A and "b=c". Entries without a name are
        // left out.
        if (eq == std::string_view::npos || eq == 0) continue;
        out.emplace_back(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
    return out;
}

void catch_quit_signals(std::optional<std::chrono::seconds> close_limit, int exit_code) {
    if (close_limit) {
        quit_exit_code = exit_code;
        // The lower bound matters: a limit of 0 seconds becomes 1, since a stored 0 would switch
        // the watchdog off.
        quit_limit_seconds = static_cast<unsigned>(
            std::clamp<std::chrono::seconds::rep>(close_limit->count(), 1, 3600));
    }
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // Slow system calls that a signal interrupts are resumed where the system allows it, instead
    // of failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (close_limit) {
        action.sa_handler = end_after_quit_limit;
        ::sigaction(SIGALRM, &action, nullptr);
    }
    // The SIGALRM handler is in place before this one can call alarm; SIGALRM's default action
    // would end the process without the chosen exit code.
    action.sa_handler = note_quit_signal;
    for (int sig : {SIGINT, SIGTERM}) ::sigaction(sig, &action, nullptr);
}

bool quit_requested() {
    return quit_signal.load();
}

}  // namespace platform::os
