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
    const std::size_t chunk = (n + w - 1) / w;
    return ChunkPlan{(n + chunk - 1) / chunk, chunk};
}

namespace detail {

bool run_parse_chunks(std::size_t n, const ParseWorkers& options,
                      const std::function<void(std::size_t, std::size_t)>& fill) {
    const auto plan = plan_chunks(n, options.processors);
    if (!plan) {
        fill(0, n);
        return true;
    }
    std::optional<platform::rt::TaskPool> pool;
    try {
        pool.emplace(options.make_pool ? options.make_pool(plan->workers)
                                       : platform::rt::TaskPool("silah verisi", plan->workers));
    } catch (const std::system_error&) {
        return false;
    }
    std::vector<platform::rt::Task<bool>> tasks;
    tasks.reserve(plan->workers);
    for (std::size_t first = 0; first < n; first += plan->chunk) {
        const std::size_t count = std::min(plan->chunk, n - first);
        tasks.push_back(pool->spawn_blocking([first, count, &fill] {
            fill(first, count);
            return true;
        }));
    }
    bool failed = false;
    for (auto& task : tasks)
        if (!task.wait()) failed = true;
    return !failed;
}

}  // namespace detail
}  // namespace client::items
