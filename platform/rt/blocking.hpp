#pragma once
// Blocking work awaited from a task: run on the blocking pool of the current
// threaded runtime. Apart from threaded.hpp so that files which only await
// blocking work need not read the runtime itself.

#include "platform/rt/task.hpp"

#include <tl/expected.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::rt {

namespace detail {
// run_blocking for work of any type, compiled once (threaded.cpp): its
// channel would otherwise be built again for every callable.
awaitable<TaskResult<void>> run_blocking_work(std::function<void()> work);

template <class R>
awaitable<TaskResult<R>> collect_blocking(std::function<void()> work,
                                          std::shared_ptr<std::optional<R>> slot) {
    auto done = co_await run_blocking_work(std::move(work));
    if (!done) co_return tl::unexpected(std::move(done).error());
    co_return std::move(**slot);
}
}  // namespace detail

// Runs f on the blocking pool of the current threaded runtime and awaits its
// result; a throw becomes a Failed error. f must own what it uses (capture
// by value): when the awaiting task is cancelled the job still runs to its
// end and its result is dropped. With GCC 12, pass a named callable, never a
// lambda written inside the co_await expression.
template <class F>
awaitable<TaskResult<std::invoke_result_t<F&>>> run_blocking(F f) {
    using R = std::invoke_result_t<F&>;
    // Held by pointer, since f may be move-only; only the job holds it.
    auto held = std::make_shared<F>(std::move(f));
    if constexpr (std::is_void_v<R>) {
        return detail::run_blocking_work([held] { (*held)(); });
    } else {
        auto slot = std::make_shared<std::optional<R>>();
        return detail::collect_blocking<R>([held, slot] { slot->emplace((*held)()); }, slot);
    }
}

}  // namespace platform::rt
