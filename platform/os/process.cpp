#include "platform/os/process.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::os {
namespace fs = std::filesystem;
namespace {

ExitStatus from_wait_status(int st) {
    ExitStatus s;
    if (WIFEXITED(st)) s.code = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) s.signal = WTERMSIG(st);
    return s;
}

int open_pidfd(int pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#endif
    (void)pid;
    return -1;
}

// The child's environment: ours, less the removed names, with the set ones
// replacing or added.
std::vector<std::string> child_environment(const Command& command) {
    std::vector<std::string> env;
    auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = name_of(entry);
        const bool removed = std::find(command.env_remove.begin(), command.env_remove.end(),
                                       name) != command.env_remove.end();
        const bool replaced = std::any_of(command.env_set.begin(), command.env_set.end(),
                                          [&](const auto& kv) { return kv.first == name; });
        if (!removed && !replaced) env.emplace_back(entry);
    }
    for (const auto& [name, value] : command.env_set) env.push_back(name + "=" + value);
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

bool valid_text(std::string_view s) {
    return s.find('\0') == std::string_view::npos;
}

// Set once the reaper has been destroyed at exit; trivially destructible,
// so a Process dropped by a later static destructor can still read it.
constinit std::atomic<bool> reaper_gone{false};

// Reaps the children whose Process was dropped while they ran. One thread,
// started with the first such child, waits on their pidfds (or looks again
// now and then where the kernel has none) and on a wake-up; the reaper's
// destructor at exit wakes it and joins it. Children still running then are
// left alone: they pass to init when we exit, which reaps them.
class Reaper {
public:
    static Reaper& instance() {
        static Reaper reaper;
        return reaper;
    }

    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;

    ~Reaper() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        if (thread_.joinable()) thread_.join();
        for (const Child& c : children_)
            if (c.pidfd >= 0) ::close(c.pidfd);
        if (wake_fd_ >= 0) ::close(wake_fd_);
        reaper_gone = true;
    }

    // False when the reaper cannot run (no thread or no wake-up could be
    // had); the child then stays a zombie until we exit.
    bool adopt(int pid, int pidfd) {
        std::lock_guard lock(mutex_);
        if (stopping_ || wake_fd_ < 0) return false;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        children_.push_back({pid, pidfd});
        wake();
        return true;
    }

    bool wait_idle_for(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, limit, [&] { return children_.empty(); });
    }

private:
    struct Child {
        int pid;
        int pidfd;
    };

    Reaper() : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void wake() const {
        const std::uint64_t one = 1;
        while (wake_fd_ >= 0 && ::write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    void run() {
        pthread_setname_np(pthread_self(), "quenk-reaper");
        std::vector<pollfd> fds;
        for (;;) {
            bool look_again = false;  // a child without a pidfd
            fds.assign(1, pollfd{wake_fd_, POLLIN, 0});
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                std::erase_if(children_, [](const Child& c) {
                    int st = 0;
                    pid_t r;
                    do {
                        r = ::waitpid(c.pid, &st, WNOHANG);
                    } while (r < 0 && errno == EINTR);
                    // Reaped now, or by someone else (ECHILD): done either way.
                    const bool done = r != 0;
                    if (done && c.pidfd >= 0) ::close(c.pidfd);
                    return done;
                });
                for (const Child& c : children_) {
                    if (c.pidfd >= 0)
                        fds.push_back({c.pidfd, POLLIN, 0});
                    else
                        look_again = true;
                }
                if (children_.empty()) idle_.notify_all();
            }
            if (::poll(fds.data(), fds.size(), look_again ? 100 : -1) < 0 && errno != EINTR) return;
            std::uint64_t count = 0;
            while (::read(wake_fd_, &count, sizeof count) < 0 && errno == EINTR) {
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Child> children_;
    bool stopping_ = false;
    int wake_fd_;
    std::thread thread_;
};

}  // namespace

bool wait_for_released_children(std::chrono::milliseconds limit) {
    if (reaper_gone) return false;
    return Reaper::instance().wait_idle_for(limit);
}

std::string ExitStatus::display() const {
    if (code) return fmt::format("exit code {}", *code);
    if (signal) return fmt::format("signal {}", *signal);
    return "unknown status";
}

tl::expected<Process, Error> Process::spawn(const Command& command) {
    if (command.program.empty())
        return tl::unexpected(make_error("spawn", {}, std::errc::invalid_argument));
    bool texts_ok = valid_text(command.program.native());
    for (const auto& a : command.args) texts_ok = texts_ok && valid_text(a);
    for (const auto& [k, v] : command.env_set)
        texts_ok = texts_ok && !k.empty() && k.find('=') == std::string::npos && valid_text(k) &&
                   valid_text(v);
    if (!texts_ok)
        return tl::unexpected(make_error("spawn", command.program, std::errc::invalid_argument));

    // The child changes folder before it runs the program, so a relative
    // program path is fixed against ours first.
    fs::path program = command.program;
    if (program.is_relative() && program.has_parent_path()) {
        std::error_code ec;
        program = fs::absolute(program, ec);
        if (ec) return tl::unexpected(Error{"spawn", command.program, ec});
    }

    std::vector<std::string> argv_strings;
    argv_strings.push_back(command.program.filename().string());
    argv_strings.insert(argv_strings.end(), command.args.begin(), command.args.end());
    std::vector<std::string> env_strings = child_environment(command);
    std::vector<char*> argv = pointers(argv_strings);
    std::vector<char*> envp = pointers(env_strings);

    int out_fd = -1;
    if (command.output_file) {
        out_fd =
            ::open(command.output_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out_fd < 0) return tl::unexpected(last_error("open", *command.output_file));
    }
    struct Cleanup {
        int fd;
        posix_spawn_file_actions_t* actions = nullptr;
        posix_spawnattr_t* attr = nullptr;
        ~Cleanup() {
            if (fd >= 0) ::close(fd);
            if (actions) posix_spawn_file_actions_destroy(actions);
            if (attr) posix_spawnattr_destroy(attr);
        }
    } cleanup{out_fd};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    cleanup.actions = &actions;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (out_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDERR_FILENO);
    }
    if (command.working_dir)
        posix_spawn_file_actions_addchdir_np(&actions, command.working_dir->c_str());

    // The child starts with no blocked signals and the default handling of
    // those a parent commonly changes (a network program ignores SIGPIPE).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    cleanup.attr = &attr;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int rc =
        command.search_path
            ? ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data())
            : ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    if (rc != 0)
        return tl::unexpected(
            Error{"spawn", command.program, std::error_code(rc, std::generic_category())});
    // Our copy of the output file is closed here by Cleanup: the child holds
    // its own, which ends with it.
    return Process(pid, open_pidfd(pid));
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      status_(other.status_) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
        status_ = other.status_;
    }
    return *this;
}

Process::~Process() {
    release();
}

void Process::release() {
    const int pid = std::exchange(pid_, -1);
    const int pidfd = std::exchange(pidfd_, -1);
    if (pid >= 0 && !status_) {
        int st = 0;
        // Still running: the reaper collects it when it ends, so it leaves
        // no zombie (and takes the pidfd with it).
        if (::waitpid(pid, &st, WNOHANG) == 0 && !reaper_gone &&
            Reaper::instance().adopt(pid, pidfd))
            return;
    }
    if (pidfd >= 0) ::close(pidfd);
}

tl::expected<ExitStatus, Error> Process::wait() {
    if (status_) return *status_;
    if (pid_ < 0) return tl::unexpected(make_error("wait", {}, std::errc::no_child_process));
    int st = 0;
    for (;;) {
        if (::waitpid(pid_, &st, 0) >= 0) break;
        if (errno != EINTR) return tl::unexpected(last_error("wait"));
    }
    status_ = from_wait_status(st);
    return *status_;
}

tl::expected<std::optional<ExitStatus>, Error> Process::try_wait() {
    if (status_) return status_;
    if (pid_ < 0) return tl::unexpected(make_error("wait", {}, std::errc::no_child_process));
    int st = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &st, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return tl::unexpected(last_error("wait"));
    if (r == 0) return std::optional<ExitStatus>();
    status_ = from_wait_status(st);
    return status_;
}

tl::expected<std::optional<ExitStatus>, Error> Process::wait_for(
    std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + timeout;
    for (;;) {
        auto status = try_wait();
        if (!status || *status) return status;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) return std::optional<ExitStatus>();
        if (pidfd_ >= 0) {
            pollfd p{pidfd_, POLLIN, 0};
            const int ms = static_cast<int>(std::min<std::int64_t>(left.count() + 1, 60'000));
            if (::poll(&p, 1, ms) < 0 && errno != EINTR) return tl::unexpected(last_error("poll"));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
        }
    }
}

tl::expected<void, Error> Process::kill() {
    if (status_ || pid_ < 0) return {};
    // The child has not been reaped, so its id cannot have been reused.
    if (::kill(pid_, SIGKILL) != 0 && errno != ESRCH) return tl::unexpected(last_error("kill"));
    return {};
}

tl::expected<void, Error> open_with_desktop(std::string_view target) {
    if (target.empty() || target.front() == '-' || !valid_text(target))
        return tl::unexpected(make_error("open with desktop", fs::path(std::string(target)),
                                         std::errc::invalid_argument));
    Command command;
    command.program = "xdg-open";
    command.search_path = true;
    command.args = {std::string(target)};
    auto process = Process::spawn(command);
    if (!process) return tl::unexpected(std::move(process).error());
    // Dropping the process reaps it in the background once the opener ends.
    return {};
}

}  // namespace platform::os
