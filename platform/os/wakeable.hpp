#pragma once
// Reading input that may never come (standard input, a terminal, a pipe) on
// a thread that must still end when asked: read_some() waits for bytes, for
// the end of the input or for a wake-up from another thread, whichever
// comes first.

#include "platform/os/error.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <memory>
#include <span>

namespace platform::os {

class WakeableInput {
public:
    // Wakes the reader; copies share the one wake-up, and waking twice is
    // waking once. Safe from any thread.
    class Waker {
    public:
        void wake() const;

    private:
        friend class WakeableInput;
        struct Fd;
        explicit Waker(std::shared_ptr<Fd> fd) : fd_(std::move(fd)) {}
        std::shared_ptr<Fd> fd_;
    };

    // Reads `fd`, which stays the caller's (it is not closed here).
    static tl::expected<WakeableInput, Error> open(int fd);

    // The bytes read into `into`; 0 at the end of the input or once woken.
    tl::expected<std::size_t, Error> read_some(std::span<char> into);
    Waker waker() const { return waker_; }

private:
    WakeableInput(int fd, Waker waker) : fd_(fd), waker_(std::move(waker)) {}
    int fd_;
    Waker waker_;
};

}  // namespace platform::os
