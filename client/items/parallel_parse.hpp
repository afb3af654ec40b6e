#pragma once
// Mapping a per-item function over a batch on a few short-lived workers:
// the batch is cut into at most eight equal consecutive chunks, one worker
// each, and the results come back in batch order. The workers only borrow
// the batch and are joined before the call returns. A worker that stops
// abnormally, or one that cannot be started at all, fails the whole batch:
// the caller has no partial results to go on with.

#include "platform/rt/pool.hpp"

#include <tl/expected.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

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
inline std::optional<ChunkPlan> plan_chunks(std::size_t n, unsigned processors) {
    std::size_t c = processors;
    if (c == 0) c = std::max(1u, std::thread::hardware_concurrency());
    std::size_t w = std::min(c, n);
    if (w <= 1) return std::nullopt;
    w = std::min(w, max_parse_workers);
    const std::size_t chunk = (n + w - 1) / w;
    return ChunkPlan{(n + chunk - 1) / chunk, chunk};
}

template <class Item, class F>
auto parallel_parse_scope(std::span<const Item> batch, F&& parse, const ParseWorkers& options)
    -> tl::expected<std::vector<std::invoke_result_t<F&, const Item&>>, WorkerFailure> {
    using R = std::invoke_result_t<F&, const Item&>;
    std::vector<R> results;
    const auto plan = plan_chunks(batch.size(), options.processors);
    if (!plan) {
        results.reserve(batch.size());
        for (const Item& item : batch) results.push_back(parse(item));
        return results;
    }
    std::optional<platform::rt::TaskPool> pool;
    try {
        pool.emplace(options.make_pool ? options.make_pool(plan->workers)
                                       : platform::rt::TaskPool("silah verisi", plan->workers));
    } catch (const std::system_error&) {
        return tl::unexpected(WorkerFailure{});
    }
    std::vector<platform::rt::Task<std::vector<R>>> tasks;
    tasks.reserve(plan->workers);
    for (std::size_t first = 0; first < batch.size(); first += plan->chunk) {
        const auto chunk = batch.subspan(first, std::min(plan->chunk, batch.size() - first));
        tasks.push_back(pool->spawn_blocking([chunk, &parse] {
            std::vector<R> out;
            out.reserve(chunk.size());
            for (const Item& item : chunk) out.push_back(parse(item));
            return out;
        }));
    }
    results.reserve(batch.size());
    bool failed = false;
    // Every task is waited for, even after a failure: they borrow the batch.
    for (auto& task : tasks) {
        auto chunk_results = task.wait();
        if (!chunk_results) {
            failed = true;
            continue;
        }
        if (!failed)
            std::move(chunk_results->begin(), chunk_results->end(), std::back_inserter(results));
    }
    if (failed) return tl::unexpected(WorkerFailure{});
    return results;
}

}  // namespace client::items
