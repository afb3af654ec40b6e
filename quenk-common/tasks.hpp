#pragma once
// The runtime's task helpers as the launcher's libraries use them: blocking
// work, bounded sets of sub-tasks, waits and deadlines. They behave as their
// platform::rt namesakes, but the runtime's templates are compiled once,
// for type-erased work: each distinct callable given to
// rt::run_blocking or rt::run_limited would otherwise expand Asio's channel,
// strand and spawn machinery again in the file that calls it.

#include "platform/rt/blocking.hpp"
#include "platform/rt/task.hpp"
#include "quenk-common/error.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::rt {
class ThreadedRuntime;
}  // namespace platform::rt

namespace quenk_common {
namespace rt = platform::rt;

// ThreadedRuntime::spawn for a task without a result.
rt::Task<void> spawn(rt::ThreadedRuntime& runtime, rt::awaitable<void> work);

using BlockingWork = std::function<void()>;

// Runs f on the blocking pool and awaits its result (rt::run_blocking).
using rt::run_blocking;

// Blocking work for a file step: work that cannot complete is the
// Message "Dosya işlemi tamamlanamadı: {}".
rt::awaitable<tl::expected<void, LauncherError>> run_file_work(BlockingWork work);

namespace detail {
// Awaits the step, which leaves its result in `slot`.
template <class R>
rt::awaitable<R> collect_file_step(BlockingWork work, std::shared_ptr<std::optional<R>> slot) {
    auto done = co_await run_file_work(std::move(work));
    if (!done) co_return tl::unexpected(std::move(done).error());
    co_return std::move(**slot);
}
}  // namespace detail

// run_blocking for a file step that gives a tl::expected<..., LauncherError>:
// a step that cannot complete is the Message "Dosya işlemi tamamlanamadı: {}".
template <class F>
rt::awaitable<std::invoke_result_t<F&>> run_file_step(F f) {
    using R = std::invoke_result_t<F&>;
    auto slot = std::make_shared<std::optional<R>>();
    if constexpr (std::is_copy_constructible_v<F>) {
        // The work itself goes into the function: no second shared block.
        return detail::collect_file_step<R>(
            [f = std::move(f), slot]() mutable { slot->emplace(f()); }, slot);
    } else {
        auto held = std::make_shared<F>(std::move(f));
        return detail::collect_file_step<R>([held, slot] { slot->emplace((*held)()); }, slot);
    }
}

using LimitedJob = std::function<rt::awaitable<bool>(std::size_t)>;

// rt::run_limited: job(i) for every i in [0, count), at most `limit` at a
// time on the calling task's strand; a job that gives false stops the set.
rt::awaitable<bool> run_limited(std::size_t count, std::size_t limit, LimitedJob job);

// rt::sleep_for: false when the wait was cancelled.
rt::awaitable<bool> sleep_for(rt::Clock::duration d);

// Whether the work ended within d; when it did not, it was cancelled. (Its
// value says nothing: a result travels beside it.)
rt::awaitable<bool> finish_within(rt::Clock::duration d, rt::awaitable<bool> work);

namespace detail {
template <class T>
rt::awaitable<bool> store_result(rt::awaitable<T> work, std::shared_ptr<std::optional<T>> slot) {
    slot->emplace(co_await std::move(work));
    co_return true;
}
}  // namespace detail

namespace detail {
template <class T>
rt::awaitable<void> fill_slot(rt::awaitable<T> work, std::shared_ptr<std::optional<T>> slot) {
    slot->emplace(co_await std::move(work));
}
}  // namespace detail

// ThreadedRuntime::block_on through the spawn compiled once: runs the work
// to its end and returns its result. Not for a thread of the runtime.
template <class T>
rt::TaskResult<T> block_on(rt::ThreadedRuntime& runtime, rt::awaitable<T> work) {
    auto slot = std::make_shared<std::optional<T>>();
    auto done = spawn(runtime, detail::fill_slot<T>(std::move(work), slot)).wait();
    if (!done) return tl::unexpected(std::move(done).error());
    return rt::TaskResult<T>(std::move(**slot));
}

// rt::with_timeout: the work's result, or nothing when it did not finish
// within d (the work is then cancelled).
template <class T>
rt::awaitable<std::optional<T>> with_timeout(rt::Clock::duration d, rt::awaitable<T> work) {
    auto slot = std::make_shared<std::optional<T>>();
    // Named, not built inside the co_await: GCC 12 mishandles temporaries there.
    rt::awaitable<bool> storing = detail::store_result<T>(std::move(work), slot);
    if (!co_await finish_within(d, std::move(storing))) co_return std::nullopt;
    co_return std::move(*slot);
}

}  // namespace quenk_common
