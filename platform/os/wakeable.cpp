/*
 * Waits with poll() on the input and an eventfd together, so another thread can end a read that
 * has no data. Waker copies share the eventfd, and its counter stays raised after the first
 * wake().
 */
#include "platform/os/wakeable.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::os {

// Held by shared_ptr: the eventfd is closed when the last Waker or input goes.
struct WakeableInput::Waker::Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { ::close(fd); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

void WakeableInput::Waker::wake() const {
    const std::uint64_t one = 1;
    // A full counter is already a wake-up; nothing else can fail here.
    while (::write(fd_->fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

tl::expected<WakeableInput, Error> WakeableInput::open(int fd) {
    // Non-blocking, so that wake() on a full counter fails instead of waiting.
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) return tl::unexpected(last_error("eventfd"));
    return WakeableInput(fd, Waker(std::make_shared<Waker::Fd>(wake)));
}

tl::expected<std::size_t, Error> WakeableInput::read_some(std::span<char> into) {
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {waker_.fd_->fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(last_error("poll"));
        }
        // The wake-up is never consumed: once woken, every later read ends too.
        if (fds[1].revents != 0) return 0;
        if (fds[0].revents == 0) continue;
        // A hang-up or error without data also gets here, and read() tells which. An empty `into`
        // would give 0, which looks like the end.
        const ssize_t n = ::read(fd_, into.data(), into.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return tl::unexpected(last_error("read"));
        }
        return static_cast<std::size_t>(n);
    }
}

}  // namespace platform::os
