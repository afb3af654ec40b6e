#pragma once
// The store's three task pools and the ticking of their local queues.

#include "calyra-client/plugins/base.hpp"
#include "platform/rt/pool.hpp"

#include <cstddef>

namespace calyra_client::plugins::task_pool {

struct PoolThreads {
    std::size_t io = 1;
    std::size_t async_compute = 1;
    std::size_t compute = 1;
};

// The thread counts of the three pools on a machine of `processors`.
PoolThreads pool_threads(std::size_t processors);

// Runs the work bound to the network thread: up to 100 ready handlers of each
// pool's local queue per pass (compute, then asynchronous compute, then I/O).
void tick_global_task_pools(platform::ecs::Res<platform::rt::ComputeTaskPool> compute,
                            platform::ecs::Res<platform::rt::AsyncComputeTaskPool> async_compute,
                            platform::ecs::Res<platform::rt::IoTaskPool> io);

// Creates the store's three task pools, unless they exist, and ticks their
// local queues at the end of every pass.
class TaskPoolPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::task_pool
