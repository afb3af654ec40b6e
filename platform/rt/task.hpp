#pragma once
// Task handles: the result of work running elsewhere (on the single-threaded
// runtime or on a task pool), collected without blocking by poll(). Dropping
// the handle of an unfinished coroutine task cancels it: the wait it is in
// ends at once with its cancelled result (a sleep gives false, a channel
// receive nothing, a socket operation operation_aborted), and the task's code
// returns. Work given as a plain function cannot be interrupted; its result
// is then dropped.
//
// Cancellation is one model everywhere: Asio's terminal cancellation signal,
// sent when a handle is dropped or cancelled, when a race is lost
// (with_timeout) and when a sibling fails (run_limited). The wait in progress
// ends with its cancelled result; any later co_await in the cancelled task
// throws operation_aborted, so its frames unwind (RAII releases what they
// hold) and its handle reports Cancelled. Failures of our own code are
// tl::expected values; this unwinding is the only exception in play.

#include "platform/log/log.hpp"

#include <fmt/format.h>
#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/error.hpp>
#include <asio/experimental/channel_error.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <tl/expected.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

namespace platform::rt {

template <class T>
using awaitable = asio::awaitable<T>;

using Clock = std::chrono::steady_clock;

// Whether an operation ended because its task was cancelled: a timer or a
// socket reports operation_aborted, a channel channel_cancelled.
inline bool is_cancellation(const std::error_code& code) {
    return code == asio::error::operation_aborted ||
           code == asio::experimental::error::channel_cancelled;
}

struct TaskError {
    enum class Kind { Failed, Cancelled } kind = Kind::Failed;
    std::string message;
    std::string display() const {
        return kind == Kind::Cancelled ? "task cancelled" : "task failed: " + message;
    }
};

template <class T>
using TaskResult = tl::expected<T, TaskError>;

namespace detail {
// What a task's runner needs whatever the result type, so that starting a
// coroutine task is compiled once (task.cpp) rather than for every type.
struct TaskCore {
    // For coroutine tasks: where the task runs and how to stop it.
    std::optional<asio::strand<asio::any_io_executor>> strand;
    asio::cancellation_signal cancel;

    // Ends the task with this error unless it has finished already.
    virtual void fail(TaskError error) = 0;

protected:
    ~TaskCore() = default;
};

template <class T>
struct TaskShared final : TaskCore {
    std::mutex mutex;
    std::condition_variable done_cv;
    std::optional<TaskResult<T>> result;
    std::atomic<bool> done{false};
    bool taken = false;
    bool detached = false;  // nobody will collect the result

    void finish(TaskResult<T> r) {
        {
            std::lock_guard lock(mutex);
            if (done.load()) return;
            result.emplace(std::move(r));
            done.store(true);
            if (detached) report_failure();
        }
        done_cv.notify_all();
    }

    void fail(TaskError error) override { finish(tl::unexpected(std::move(error))); }

    void detach() {
        std::lock_guard lock(mutex);
        detached = true;
        if (done.load() && !taken) report_failure();
    }

    // A detached task's failure would otherwise vanish.
    void report_failure() const {
        if (result && !*result && result->error().kind == TaskError::Kind::Failed)
            QLOG_ERROR("platform::rt", "{}", result->error().display());
    }
};

std::string describe(std::exception_ptr e);

// Calls f, turning a throw into a Failed error.
template <class F>
auto invoke_catching(F& f) -> TaskResult<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    try {
        if constexpr (std::is_void_v<R>) {
            f();
            return {};
        } else {
            return f();
        }
    } catch (...) {
        return tl::unexpected(
            TaskError{TaskError::Kind::Failed, describe(std::current_exception())});
    }
}
}  // namespace detail

template <class T>
class Task {
public:
    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskShared<T>> shared) : shared_(std::move(shared)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            cancel();
            shared_ = std::move(other.shared_);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { cancel(); }

    bool valid() const { return shared_ != nullptr; }
    bool is_finished() const { return shared_ && shared_->done.load(); }

    // The result once the task has finished, handed out once; nothing while
    // it runs (and after the result was taken).
    std::optional<TaskResult<T>> poll() {
        if (!shared_ || !shared_->done.load()) return std::nullopt;
        std::lock_guard lock(shared_->mutex);
        if (shared_->taken) return std::nullopt;
        shared_->taken = true;
        return std::move(shared_->result);
    }

    // Blocks the calling thread until the task has finished. Not for the
    // thread that runs the task.
    TaskResult<T> wait() {
        std::unique_lock lock(shared_->mutex);
        shared_->done_cv.wait(lock, [&] { return shared_->done.load(); });
        shared_->taken = true;
        return std::move(*shared_->result);
    }

    // Blocks the calling thread until the task has finished, at most
    // `limit`; true once it has. The result stays for poll() or wait().
    bool wait_for(std::chrono::nanoseconds limit) const {
        if (!shared_) return false;
        std::unique_lock lock(shared_->mutex);
        return shared_->done_cv.wait_for(lock, limit, [&] { return shared_->done.load(); });
    }

    // Stops an unfinished coroutine task at its next wait.
    void cancel() {
        if (!shared_ || shared_->done.load() || !shared_->strand) return;
        asio::post(*shared_->strand,
                   [s = shared_] { s->cancel.emit(asio::cancellation_type::terminal); });
    }
    // Lets the task run on without a handle; a failure is logged.
    void detach() {
        if (shared_) shared_->detach();
        shared_.reset();
    }

private:
    std::shared_ptr<detail::TaskShared<T>> shared_;
};

namespace detail {
template <class T>
awaitable<void> run_into(std::shared_ptr<TaskShared<T>> s, awaitable<T> work) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(work);
        s->finish(TaskResult<T>{});
    } else {
        s->finish(TaskResult<T>(co_await std::move(work)));
    }
}

// Runs work on its own strand of exec, stopped by core's cancellation
// signal; a throw that escapes it fails the task.
void start_task(asio::any_io_executor exec, std::shared_ptr<TaskCore> core, awaitable<void> work);

// Starts a coroutine on its own strand of `exec`.
template <class T>
Task<T> spawn_on(asio::any_io_executor exec, awaitable<T> work) {
    auto s = std::make_shared<TaskShared<T>>();
    start_task(std::move(exec), s, run_into<T>(s, std::move(work)));
    return Task<T>(s);
}
}  // namespace detail

}  // namespace platform::rt
