// The parts of tasks.hpp that need the threaded runtime itself, apart from
// the rest: its spawn and the concurrent channel that carries a blocking
// job's end back to its task cost as much to compile as the others together.
#include "quenk-common/tasks.hpp"

#include "platform/rt/threaded.hpp"

namespace quenk_common {

rt::awaitable<rt::TaskResult<void>> run_blocking_work(BlockingWork work) {
    co_return co_await rt::run_blocking(std::move(work));
}

rt::Task<void> spawn(rt::ThreadedRuntime& runtime, rt::awaitable<void> work) {
    return runtime.spawn(std::move(work));
}

}  // namespace quenk_common
