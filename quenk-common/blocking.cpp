// The blocking pool's part of tasks.hpp, apart from the rest: Asio's
// concurrent channel that carries a job's end back to its task costs as much
// to compile as the others together.
#include "quenk-common/tasks.hpp"

#include "platform/rt/threaded.hpp"

namespace quenk_common {

rt::awaitable<rt::TaskResult<void>> run_blocking_work(BlockingWork work) {
    co_return co_await rt::run_blocking(std::move(work));
}

}  // namespace quenk_common
