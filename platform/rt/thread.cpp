/*
 * Runs a body on a named thread and lets its owner wait for the end, with or without a limit.
 * Thread and owner share a heap record whose flag is set once the body has ended; the timed join
 * waits on that flag, as std::thread has no timed join of its own. A thread that overruns can be
 * moved to a list that is never destroyed, and StoppableThread adds a callback that asks the body
 * to end before the join.
 */
#include "platform/rt/thread.hpp"

#include "platform/log/log.hpp"
#include "platform/rt/texts.hpp"

#include <fmt/format.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace platform::rt {

std::string thread_name(std::string_view role, std::size_t index) {
    return fmt::format("{}-{}", role, index);
}

std::string ThreadError::display() const {
    return fmt::format("{}: {}", name, code.message());
}

namespace {

// On Linux a nice value belongs to the thread, not the process; a new
// thread starts with its creator's.
void lower_priority(const std::string& name) {
    const auto self = static_cast<id_t>(gettid());
    // -1 is also a valid nice value, so only errno, cleared first, tells a failed getpriority from
    // a real result.
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    // 19 is the weakest nice value: a creator at 0 gives 10, one at 12 gives 19 and not 22.
    if (errno == 0 &&
        setpriority(PRIO_PROCESS, self, std::min(now + background_nice_steps, 19)) == 0)
        return;
    QLOG_WARN("platform::rt::thread", "{}: priority not lowered: {}", name, std::strerror(errno));
}

}  // namespace

tl::expected<Thread, ThreadError> Thread::start(std::string name, std::function<void()> body,
                                                ThreadPriority priority) {
    Thread t;
    t.done_ = std::make_shared<Done>();
    t.name_ = name;
    try {
        t.thread_ = std::thread([name, body = std::move(body), done = t.done_, priority]() mutable {
            // Linux refuses a name longer than 15 bytes rather than cutting it, so it is cut here.
            pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
            if (priority == ThreadPriority::Background) lower_priority(name);
            try {
                body();
            } catch (const std::exception& e) {
                QLOG_ERROR("platform::rt::thread", "{}: {}", name, e.what());
            } catch (...) {
                QLOG_ERROR("platform::rt::thread", "{}: unknown failure", name);
            }
            // What the body held is released before the owner hears it ended.
            body = nullptr;
            // The flag changes under the mutex, so a waiter in join_for cannot test it and then
            // miss the notification.
            std::lock_guard lock(done->mutex);
            done->done = true;
            done->cv.notify_all();
        });
    } catch (const std::system_error& e) {
        // The lambda took a copy of the name, so this one is still whole for the error.
        return tl::unexpected(ThreadError{std::move(name), e.code()});
    }
    return t;
}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        // Assigning over a joinable std::thread would end the process through std::terminate.
        join();
        thread_ = std::move(other.thread_);
        done_ = std::move(other.done_);
        name_ = std::move(other.name_);
    }
    return *this;
}

bool Thread::finished() const {
    // A default-constructed or moved-from Thread has no record and counts as finished.
    if (!done_) return true;
    std::lock_guard lock(done_->mutex);
    return done_->done;
}

bool Thread::join_for(std::chrono::nanoseconds limit) {
    if (!thread_.joinable()) return true;
    {
        std::unique_lock lock(done_->mutex);
        if (!done_->cv.wait_for(lock, limit, [&] { return done_->done; })) return false;
    }
    thread_.join();
    return true;
}

void Thread::join() {
    if (thread_.joinable()) thread_.join();
}

void Thread::keep_until_exit() {
    if (!thread_.joinable()) return;
    // Never destroyed: the process's end takes these threads.
    static auto* mutex = new std::mutex();
    // A vector destroyed at exit would call std::terminate for its joinable threads.
    static auto* kept = new std::vector<std::thread>();
    std::lock_guard lock(*mutex);
    kept->push_back(std::move(thread_));
}

bool Thread::join_or_leave(std::chrono::nanoseconds limit, std::FILE* console) {
    if (join_for(limit)) return true;
    keep_until_exit();
    fmt::print(console, "{}\n", fmt::format(texts::thread_left_at_exit, name_));
    std::fflush(console);
    return false;
}

bool join_all_or_leave(std::span<Thread> threads, std::chrono::nanoseconds limit,
                       std::FILE* console) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool all = true;
    for (Thread& t : threads) {
        // The threads share one deadline: of 5 s, a first thread that takes 3 s leaves 2 s for the
        // second. Past the deadline the wait is zero, which still joins a thread that has
        // finished.
        const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                                   std::chrono::steady_clock::duration::zero());
        // The call stands left of &&, so an earlier failure does not skip the remaining threads.
        all = t.join_or_leave(left, console) && all;
    }
    return all;
}

StoppableThread& StoppableThread::operator=(StoppableThread&& other) noexcept {
    if (this != &other) {
        // The request must come first: the assignment to thread_ joins, and would wait for a body
        // that nobody had woken.
        stop();
        thread_ = std::move(other.thread_);
        stop_ = std::move(other.stop_);
    }
    return *this;
}

void StoppableThread::stop() {
    // stop_ is emptied before the call, so the destructor does not ask again after an explicit
    // stop.
    if (auto stop = std::exchange(stop_, nullptr)) stop();
}

}  // namespace platform::rt
