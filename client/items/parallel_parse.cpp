/*
 * Cuts a batch into consecutive chunks and runs them on a thread pool, the caller's or one made
 * for the call. The same plan decides how a batch is cut and how many threads a new pool gets;
 * without one the calling thread does the whole batch. An exception thrown while the pool runs
 * becomes a false result.
 */
#include "client/items/parallel_parse.hpp"

#include "platform/rt/pool.hpp"

#include <algorithm>
#include <system_error>
#include <thread>

namespace client::items {

std::optional<ChunkPlan> plan_chunks(std::size_t n, unsigned processors) {
    std::size_t c = processors;
    if (c == 0) c = std::max(1u, std::thread::hardware_concurrency());
    std::size_t w = std::min(c, n);
    if (w <= 1) return std::nullopt;
    w = std::min(w, max_parse_workers);
    // Both divisions round up: 20 items on 16 processors give w = 8, a chunk of 27 / 8 = 3 and 22
    // / 3 = 7 workers, the last with 2 items.
    const std::size_t chunk = (n + w - 1) / w;
    return ChunkPlan{(n + chunk - 1) / chunk, chunk};
}

std::optional<platform::rt::TaskPool> make_parse_pool(const ParseWorkers& options, bool& started) {
    started = true;
    // The largest plan, less the calling thread, which takes a chunk too.
    const auto plan = plan_chunks(max_parse_workers, options.processors);
    if (!plan) return std::nullopt;
    try {
        return options.make_pool ? options.make_pool(plan->workers - 1)
                                 : platform::rt::TaskPool("quenk-silah", plan->workers - 1);
    } catch (const std::system_error&) {
        // Sets this apart from the other empty result, where `started` stays true because no pool
        // is needed.
        started = false;
        return std::nullopt;
    }
}

namespace detail {

bool run_parse_chunks(std::size_t n, const ParseWorkers& options,
                      const std::function<void(std::size_t, std::size_t)>& fill) {
    const auto plan = plan_chunks(n, options.processors);
    if (!plan) {
        fill(0, n);
        return true;
    }
    std::optional<platform::rt::TaskPool> own;
    const platform::rt::TaskPool* pool = options.pool;
    if (pool == nullptr) {
        bool started = false;
        own = make_parse_pool(options, started);
        if (!started || !own) return false;
        pool = &*own;
    }
    try {
        pool->run_batches(plan->workers, [&](std::size_t chunk) {
            const std::size_t first = chunk * plan->chunk;
            fill(first, std::min(plan->chunk, n - first));
        });
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace detail
}  // namespace client::items
