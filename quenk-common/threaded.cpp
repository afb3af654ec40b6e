// The parts of tasks.hpp that need the threaded runtime's own header, apart
// from the rest, which would otherwise all read it.
#include "quenk-common/tasks.hpp"

#include "platform/rt/threaded.hpp"

namespace quenk_common {

rt::Task<void> spawn(rt::ThreadedRuntime& runtime, rt::awaitable<void> work) {
    return runtime.spawn(std::move(work));
}

}  // namespace quenk_common
