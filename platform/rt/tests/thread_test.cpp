/*
 * Checks the life of a Thread: its name and priority, joins with and without a time limit, a throw
 * in its body, and being left behind when it does not end. Bodies that must hang wait on a shared
 * future, which the test releases later, so a short join limit runs out for certain. Names and
 * nice values are read back from the system, and the console messages from a temporary file.
 */
#include "platform/rt/thread.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using platform::rt::Thread;
using namespace std::chrono_literals;

// Lists the names of the threads alive in this process, one directory per thread, as the kernel
// keeps them.
std::vector<std::string> thread_names() {
    std::vector<std::string> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        out.push_back(name);
    }
    return out;
}

TEST(Thread, RunsUnderItsNameAndJoinsWithinALimitOnceItsBodyReturns) {
    std::promise<void> started, release;
    auto go = release.get_future().share();
    // The body's copy raises the use count to 2, so a count of 1 after the join shows that the
    // body was destroyed and not just finished.
    auto held = std::make_shared<int>(1);
    auto t = Thread::start("quenk-a-very-long-name", [&started, go, held] {
        started.set_value();
        go.wait();
    });
    ASSERT_TRUE(t) << t.error().display();
    // Once this returns the body is running and held at the gate, so the thread is sure to be in
    // the list read next.
    started.get_future().wait();
    const auto names = thread_names();
    // The system keeps the first 15 bytes.
    EXPECT_NE(std::find(names.begin(), names.end(), "quenk-a-very-lo"), names.end());

    // A join that runs out of time changes nothing: the thread is still joinable and can be joined
    // again.
    EXPECT_FALSE(t->join_for(1ms));
    EXPECT_FALSE(t->finished());
    EXPECT_TRUE(t->joinable());
    release.set_value();
    EXPECT_TRUE(t->join_for(30s));
    EXPECT_FALSE(t->joinable());
    EXPECT_TRUE(t->finished());
    // What the body held went with it.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(t->join_for(0ms));
}

// Nice values as the thread itself sees them.
int own_nice() {
    // On Linux the nice value belongs to each thread, so the thread id is passed and not the
    // process id.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// A background thread yields to its creator's threads; a normal one, and
// the creator, keep their priority.
TEST(Thread, ABackgroundThreadRunsTenNiceStepsBelowItsCreator) {
    const int creator = own_nice();
    // Outside the nice range of -20 to 19, so a body that never ran can't pass for a real value.
    int background = -100, normal = -100;
    auto low = Thread::start(
        "background", [&] { background = own_nice(); }, platform::rt::ThreadPriority::Background);
    auto plain = Thread::start("normal", [&] { normal = own_nice(); });
    ASSERT_TRUE(low && plain);
    low->join();
    plain->join();
    // The system caps nice at 19: with ten steps a creator at 0 gives 10, while one at 12 gives 19
    // and not 22. The joins above make the plain ints readable here.
    EXPECT_EQ(background, std::min(creator + platform::rt::background_nice_steps, 19));
    EXPECT_EQ(normal, creator);
    EXPECT_EQ(own_nice(), creator);
}

TEST(Thread, AThrowEndsThatThreadAloneAndAssignmentJoinsTheOldOne) {
    auto thrower = Thread::start("thrower", [] { throw std::runtime_error("boom"); });
    ASSERT_TRUE(thrower);
    EXPECT_TRUE(thrower->join_for(30s));

    bool first_done = false;
    auto first = Thread::start("first", [&first_done] { first_done = true; });
    ASSERT_TRUE(first);
    auto second = Thread::start("second", [] {});
    ASSERT_TRUE(second);
    *first = std::move(*second);  // joins "first" before taking "second"
    // A plain bool is enough, since the assignment has joined the thread that writes it.
    EXPECT_TRUE(first_done);
    EXPECT_TRUE(first->join_for(30s));

    Thread none;
    EXPECT_FALSE(none.joinable());
    EXPECT_TRUE(none.join_for(0ms));
}

TEST(Thread, OneThatDoesNotEndInTimeCanBeLeftToTheProcesssEnd) {
    std::promise<void> release;
    auto go = release.get_future().share();
    // The body owns its copy of the future and refers to nothing in the test's frame, which it may
    // outlive.
    auto t = Thread::start("hung", [go] { go.wait(); });
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->join_for(1ms));
    t->keep_until_exit();
    // Its owner no longer waits for it, not even when destroyed.
    EXPECT_FALSE(t->joinable());
    EXPECT_TRUE(t->join_for(0ms));
    release.set_value();
}

// Reads the whole file from its start and leaves the position at the end, so later messages are
// appended and the next call sees them all.
std::string written(std::FILE* file) {
    std::rewind(file);
    std::string out;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        out.push_back(static_cast<char>(c));
    return out;
}

TEST(Thread, OnesLeftToTheProcesssEndAreNamedOnTheConsole) {
    std::promise<void> release;
    auto go = release.get_future().share();
    std::vector<Thread> threads;
    for (auto [name, hangs] : {std::pair{"quenk-biten", false}, std::pair{"quenk-takilan", true}}) {
        auto t = Thread::start(name, [go, hangs] {
            if (hangs) go.wait();
        });
        ASSERT_TRUE(t);
        threads.push_back(std::move(*t));
    }
    std::FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    // One thread of two misses the limit, which is enough for false, yet neither is joinable
    // afterwards.
    EXPECT_FALSE(platform::rt::join_all_or_leave(threads, 100ms, console));
    EXPECT_FALSE(threads[0].joinable());
    EXPECT_FALSE(threads[1].joinable());
    const std::string line =
        "Uyarı: quenk-takilan iş parçacığı zamanında durmadı; kapanışta bırakıldı.\n";
    EXPECT_EQ(written(console), line);

    // One that ends in time says nothing.
    auto quick = Thread::start("quenk-hizli", [] {});
    ASSERT_TRUE(quick);
    EXPECT_TRUE(quick->join_or_leave(30s, console));
    // The whole file is compared again, so any extra output from the quick thread would show.
    EXPECT_EQ(written(console), line);
    std::fclose(console);

    release.set_value();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // A thread that was left behind can still be asked whether it has finished. The deadline keeps
    // a stuck one from hanging the test.
    while (!threads[1].finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(threads[1].finished());
}

}  // namespace
