#include "app/shell/single_instance.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace app_shell {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRequest = "show\n";
constexpr std::string_view kYes = "ok\n";
constexpr std::string_view kNo = "no\n";
constexpr int kAnswerWaitMs = 1000;
constexpr int kRequestWaitMs = 200;
constexpr auto kRetryPause = std::chrono::milliseconds(200);

// An abstract socket: no file to go stale, and the holder's pid keeps the
// names of an ending launcher and its successor apart.
socklen_t socket_address(pid_t pid, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string name = "quenk-launcher-" + std::to_string(pid);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

bool same_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

bool wait_readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    int r = 0;
    do r = poll(&p, 1, ms);
    while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & POLLIN);
}

// Reads at most `limit` bytes, stopping at a line feed or after `ms`.
std::string read_line(int fd, std::size_t limit, int ms) {
    std::string text;
    char c = 0;
    while (text.size() < limit && wait_readable(fd, ms) && ::read(fd, &c, 1) == 1) {
        text.push_back(c);
        if (c == '\n') break;
    }
    return text;
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

int listen_as(pid_t pid) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_un address;
    const socklen_t size = socket_address(pid, address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The holder's pid as it wrote it into the lock file; nothing while it has
// not yet, or when the file holds anything else.
std::optional<pid_t> holder_of(int lock_fd) {
    char text[16] = {};
    const ssize_t n = pread(lock_fd, text, sizeof text - 1, 0);
    if (n <= 0) return std::nullopt;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(text, text + n, pid);
    if (ec != std::errc() || pid <= 0 || (end != text + n && *end != '\n')) return std::nullopt;
    return pid;
}

bool ask_to_show(pid_t holder) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address;
    const socklen_t size = socket_address(holder, address);
    bool shown = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && same_user(fd)) {
        write_all(fd, kRequest);
        shown = read_line(fd, kYes.size(), kAnswerWaitMs) == kYes;
    }
    close(fd);
    return shown;
}

std::string error_text(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : lock_fd_(std::exchange(other.lock_fd_, -1)),
      listen_fd_(std::exchange(other.listen_fd_, -1)),
      released_(other.released_.load()) {}

InstanceLock::~InstanceLock() {
    if (listen_fd_ >= 0) close(listen_fd_);
    release();
}

void InstanceLock::release() {
    if (released_.exchange(true)) return;
    if (lock_fd_ >= 0) close(lock_fd_);
}

bool InstanceLock::answer_request() {
    if (listen_fd_ < 0) return false;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    bool show = false;
    if (same_user(fd) && read_line(fd, kRequest.size(), kRequestWaitMs) == kRequest) {
        show = !released_.load();
        write_all(fd, show ? kYes : kNo);
    }
    close(fd);
    return show;
}

InstanceResult take_instance_lock(const fs::path& root, std::chrono::milliseconds patience) {
    std::error_code ec;
    fs::create_directories(root, ec);
    const fs::path path = root / kLockFileName;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return NoLock{error_text(path.string())};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const std::string pid = std::to_string(getpid()) + "\n";
            if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
                // The lock holds without the pid; a second launcher then
                // only reports that this one is open.
            }
            return InstanceResult(std::in_place_type<InstanceLock>, fd, listen_as(getpid()));
        }
        if (errno != EWOULDBLOCK) {
            NoLock failed{error_text(path.string())};
            close(fd);
            return failed;
        }
        const auto holder = holder_of(fd);
        close(fd);
        if (holder && ask_to_show(*holder)) return AlreadyRunning{true};
        if (std::chrono::steady_clock::now() >= deadline) return AlreadyRunning{false};
        std::this_thread::sleep_for(kRetryPause);
    }
}

void serve_on_main_loop(InstanceLock& lock, std::function<void()> show) {
    if (lock.listener() < 0) return;
    struct Served {
        InstanceLock* lock;
        std::function<void()> show;
    };
    g_unix_fd_add_full(
        G_PRIORITY_DEFAULT, lock.listener(), G_IO_IN,
        [](gint, GIOCondition, gpointer data) -> gboolean {
            auto* served = static_cast<Served*>(data);
            if (served->lock->answer_request()) served->show();
            return G_SOURCE_CONTINUE;
        },
        new Served{&lock, std::move(show)},
        [](gpointer data) { delete static_cast<Served*>(data); });
}

}  // namespace app_shell
