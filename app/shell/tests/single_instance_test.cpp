/*
 * Drives take_instance_lock to each of its three results, InstanceLock, AlreadyRunning and NoLock,
 * in fresh temporary directories. A holder has a listening descriptor; a later take of the same
 * root sends its request there, and `shown` tells whether the holder answered. The tests play both
 * launchers in one process, with a thread as the answering side where one is needed.
 */
#include "app/shell/single_instance.hpp"

#include "testing/servers.hpp"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// False covers both a timeout and a poll error; 0 ms only looks and does not wait.
bool wait_readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

}  // namespace

// flock belongs to the open file, so two takes in one process contend like
// two launchers do.
TEST(SingleInstance, SecondTakeFindsTheFirstAndItsWindow) {
    quenk_testing::TempDir dir;
    // Not created here, so the take has to cope with a root that does not exist yet, and with a
    // non-ASCII name.
    const auto root = dir.path() / "kök";
    auto first = app_shell::take_instance_lock(root, 0ms);
    ASSERT_TRUE(std::holds_alternative<app_shell::InstanceLock>(first));
    auto& lock = std::get<app_shell::InstanceLock>(first);
    ASSERT_GE(lock.listener(), 0);

    // Nobody serves the first one's requests: the second waits out its
    // patience and reports the launcher as open but not reached.
    const auto start = std::chrono::steady_clock::now();
    auto unanswered = app_shell::take_instance_lock(root, 300ms);
    ASSERT_TRUE(std::holds_alternative<app_shell::AlreadyRunning>(unanswered));
    EXPECT_FALSE(std::get<app_shell::AlreadyRunning>(unanswered).shown);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    while (wait_readable(lock.listener(), 0)) lock.answer_request();

    // The loop above has emptied the listener, so the thread's single answer goes to the new take
    // and not to a request left from the unanswered one.
    bool asked = false;
    std::thread server([&] {
        // The bounded wait lets join return even if no request comes. `asked` is read only after
        // the join, so the threads do not race on it.
        if (wait_readable(lock.listener(), 5000)) asked = lock.answer_request();
    });
    auto answered = app_shell::take_instance_lock(root, 0ms);
    server.join();
    ASSERT_TRUE(std::holds_alternative<app_shell::AlreadyRunning>(answered));
    EXPECT_TRUE(std::get<app_shell::AlreadyRunning>(answered).shown);
    EXPECT_TRUE(asked);

    // Once released (a launcher starting its successor), requests are refused
    // and the next launcher takes the lock.
    lock.release();
    // `first` is still alive, so it is release, not the destructor, that must have freed the lock.
    auto successor = app_shell::take_instance_lock(root, 0ms);
    EXPECT_TRUE(std::holds_alternative<app_shell::InstanceLock>(successor));
}

TEST(SingleInstance, EndingTheHolderFreesTheRoot) {
    quenk_testing::TempDir dir;
    {
        auto first = app_shell::take_instance_lock(dir.path(), 0ms);
        ASSERT_TRUE(std::holds_alternative<app_shell::InstanceLock>(first));
    }
    auto again = app_shell::take_instance_lock(dir.path(), 0ms);
    EXPECT_TRUE(std::holds_alternative<app_shell::InstanceLock>(again));
}

TEST(SingleInstance, ALockFileThatHoldsNoPidIsNotFollowed) {
    quenk_testing::TempDir dir;
    auto first = app_shell::take_instance_lock(dir.path(), 0ms);
    ASSERT_TRUE(std::holds_alternative<app_shell::InstanceLock>(first));
    // Rewrites the file in place, so the lock on it stays held while its content is no longer a
    // number. The leading digit catches a parser that would stop at the x and accept 1.
    std::ofstream(dir.path() / app_shell::kLockFileName) << "1x";
    auto second = app_shell::take_instance_lock(dir.path(), 0ms);
    ASSERT_TRUE(std::holds_alternative<app_shell::AlreadyRunning>(second));
    EXPECT_FALSE(std::get<app_shell::AlreadyRunning>(second).shown);
}

TEST(SingleInstance, ARootThatCannotHoldTheFileGoesOnWithoutLock) {
    quenk_testing::TempDir dir;
    // A regular file used as the root: no lock file can be created beneath it.
    std::ofstream(dir.path() / "dosya") << "x";
    auto taken = app_shell::take_instance_lock(dir.path() / "dosya", 0ms);
    EXPECT_TRUE(std::holds_alternative<app_shell::NoLock>(taken));
}
