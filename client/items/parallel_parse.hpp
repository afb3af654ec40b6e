#pragma once
// Mapping a per-item function over a batch on a few short-lived workers:
// the batch is cut into at most eight equal consecutive chunks, one worker
// each, and the results come back in batch order. The workers only borrow
// the batch and are joined before the call returns. A worker that stops
// abnormally, or one that cannot be started at all, fails the whole batch:
// the caller has no partial results to go on with.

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
    // Makes the pool of a batch; it may throw std::system_error when the
    // system refuses a thread. Tests replace it.
    std::function<platform::rt::TaskPool(std::size_t threads)> make_pool;
};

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
