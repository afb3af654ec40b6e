#pragma once
// Mapping a per-item function over a batch on a few short-lived workers:
// the batch is cut into at most eight equal consecutive chunks, one batch of
// a pool's parallel loop each (the calling thread takes one), and the results
// come back in batch order. The chunks only borrow the batch and are all
// done before the call returns. A chunk that stops abnormally, or a pool
// that cannot be started at all, fails the whole batch: the caller has no
// partial results to go on with.

#include <tl/expected.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace platform::rt {
class TaskPool;
}

namespace client::items {

inline constexpr std::size_t max_parse_workers = 8;

// A worker that ended abnormally or could not be started.
struct WorkerFailure {};

struct ParseWorkers {
    // The processor count the rule starts from; 0 asks the system.
    unsigned processors = 0;
    // Makes a pool; it may throw std::system_error when the system refuses
    // a thread. Tests replace it.
    std::function<platform::rt::TaskPool(std::size_t threads)> make_pool;
    // The pool every batch runs on, kept by whoever reads many batches (a
    // load); without one each batch makes its own.
    const platform::rt::TaskPool* pool = nullptr;
};

// The pool for batches read with these options, on threads named
// "quenk-silah-<i>": none when no batch needs one, or when it could not be
// started (`started` false then).
std::optional<platform::rt::TaskPool> make_parse_pool(const ParseWorkers& options, bool& started);

// How a batch of n items is cut: the worker count and chunk size, or none
// when it runs on the calling thread.
struct ChunkPlan {
    std::size_t workers = 0, chunk = 0;
};
std::optional<ChunkPlan> plan_chunks(std::size_t n, unsigned processors);

namespace detail {
// Calls fill(first, count) for each chunk of a batch of n items, on the
// workers or (without a plan) once on the calling thread; false when a
// worker ended abnormally or could not be started. Every chunk is waited
// for, even after a failure, since they borrow the caller's batch.
[[nodiscard]] bool run_parse_chunks(std::size_t n, const ParseWorkers& options,
                                    const std::function<void(std::size_t, std::size_t)>& fill);
}  // namespace detail

template <class Item, class F>
auto parallel_parse_scope(std::span<const Item> batch, F&& parse, const ParseWorkers& options)
    -> tl::expected<std::vector<std::invoke_result_t<F&, const Item&>>, WorkerFailure> {
    using R = std::invoke_result_t<F&, const Item&>;
    // Each chunk fills its own slots, so the results keep the batch's order.
    std::vector<std::optional<R>> slots(batch.size());
    const bool done =
        detail::run_parse_chunks(batch.size(), options, [&](std::size_t first, std::size_t count) {
            for (std::size_t i = first; i < first + count; ++i) slots[i].emplace(parse(batch[i]));
        });
    if (!done) return tl::unexpected(WorkerFailure{});
    std::vector<R> results;
    results.reserve(slots.size());
    for (std::optional<R>& slot : slots) results.push_back(std::move(*slot));
    return results;
}

}  // namespace client::items
