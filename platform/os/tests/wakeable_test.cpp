/*
 * Runs WakeableInput on real pipes: one test drains a pipe to its end, the other wakes a reader
 * that has no input. The writing end stays open in the second, so only the wake-up can end the
 * read.
 */
#include "platform/os/wakeable.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>

namespace {

using platform::os::WakeableInput;

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    void close_writer() {
        ::close(fds[1]);
        // Keeps the destructor from closing the same number again.
        fds[1] = -1;
    }
};

TEST(WakeableInput, ReadsUntilTheEndOfTheInput) {
    Pipe p;
    auto in = WakeableInput::open(p.fds[0]);
    ASSERT_TRUE(in) << in.error().display();
    ASSERT_EQ(::write(p.fds[1], "abc", 3), 3);
    p.close_writer();
    std::string got;
    // Smaller than "abc", so the text needs at least two reads.
    char buf[2];
    for (;;) {
        auto n = in->read_some(buf);
        ASSERT_TRUE(n) << n.error().display();
        if (*n == 0) break;
        got.append(buf, *n);
    }
    EXPECT_EQ(got, "abc");
}

TEST(WakeableInput, AWakeUpEndsAReadThatWouldWaitForeverAndEveryLaterOne) {
    Pipe p;
    auto in = WakeableInput::open(p.fds[0]);
    ASSERT_TRUE(in);
    const WakeableInput::Waker waker = in->waker();
    std::size_t read = 1;
    std::thread reader([&] {
        char buf[8];
        auto n = in->read_some(buf);
        // An error gives 99 and the start value is 1, so 0 proves a normal return.
        read = n ? *n : 99;
    });
    waker.wake();
    waker.wake();
    reader.join();
    EXPECT_EQ(read, 0u);
    // Input that comes after the wake-up is not read.
    ASSERT_EQ(::write(p.fds[1], "x", 1), 1);
    char buf[8];
    EXPECT_EQ(in->read_some(buf).value_or(99), 0u);
}

}  // namespace
