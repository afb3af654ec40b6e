#pragma once
// Named threads with an owner. A Thread runs its body once; whoever holds
// it joins it, outright or within a time limit (join_for), and destroying it
// joins what was not joined. A thread that does not end within its owner's
// limit keeps the owner waiting, unless the owner leaves it to the process's
// end (keep_until_exit; join_or_leave also says so on the console): it is
// then never joined, and what its body reads must outlive the owner. The
// client's main thread ends the process instead when the network thread
// does not end in time.

#include <tl/expected.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace platform::rt {

// The one naming scheme of the program's threads: a role ("quenk-net",
// "ses-aygiti"), and for the i-th of a set of workers the role with "-<i>"
// ("quenk-ag-0"). The system keeps the first 15 bytes of a name.
std::string thread_name(std::string_view role, std::size_t index);

struct ThreadError {
    std::string name;
    std::error_code code;
    // "quenk-net: Resource temporarily unavailable"
    std::string display() const;
};

// How a thread's work weighs against the program's other threads.
enum class ThreadPriority {
    Normal,
    // Work that may wait (meshing, say): while the frame's threads or the
    // driver's want a core, they get it first. A background thread still
    // runs on the cores they leave free.
    Background,
};

// How many nice steps a background thread runs below the thread that
// starts it: on a core that a normal thread also wants, it gets about a
// tenth.
inline constexpr int background_nice_steps = 10;

class Thread {
public:
    // Starts `body` on a thread with this name (the system keeps 15 bytes of
    // it). A throw that escapes the body is logged and ends that thread alone.
    // A priority the system refuses leaves the thread at normal priority.
    static tl::expected<Thread, ThreadError> start(
        std::string name, std::function<void()> body,
        ThreadPriority priority = ThreadPriority::Normal);

    Thread() = default;
    Thread(Thread&&) noexcept = default;
    // Joins the thread this one held before taking the other's.
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    ~Thread() { join(); }

    bool joinable() const { return thread_.joinable(); }
    // The body has returned (the thread may still be winding down).
    bool finished() const;
    // Waits until the body has returned, at most `limit`; true once joined.
    bool join_for(std::chrono::nanoseconds limit);
    void join();
    // For the program's end only, after a join_for that timed out: the
    // thread is kept, unjoined, until the process ends, so that no
    // destructor waits for a thread that hangs (in a driver, say).
    void keep_until_exit();
    // join_for, and for a thread still running then keep_until_exit and one
    // line naming it on `console`. True once joined.
    bool join_or_leave(std::chrono::nanoseconds limit, std::FILE* console = stderr);

private:
    struct Done {
        mutable std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    std::thread thread_;
    std::shared_ptr<Done> done_;
    std::string name_;
};

// join_or_leave for a set of threads under one limit for them all; true
// when every one joined.
bool join_all_or_leave(std::span<Thread> threads, std::chrono::nanoseconds limit,
                       std::FILE* console = stderr);

// A thread with the means to ask it to end: a body that waits on something
// that may never come (a socket, a terminal, a slow download) is woken by
// `stop`. Dropping it asks, then joins.
class StoppableThread {
public:
    StoppableThread() = default;
    StoppableThread(Thread thread, std::function<void()> stop)
        : thread_(std::move(thread)), stop_(std::move(stop)) {}
    StoppableThread(StoppableThread&&) noexcept = default;
    StoppableThread& operator=(StoppableThread&& other) noexcept;
    ~StoppableThread() { stop(); }

    // Asks once; later calls do nothing.
    void stop();
    bool join_for(std::chrono::nanoseconds limit) { return thread_.join_for(limit); }
    bool finished() const { return thread_.finished(); }

private:
    Thread thread_;
    std::function<void()> stop_;
};

}  // namespace platform::rt
