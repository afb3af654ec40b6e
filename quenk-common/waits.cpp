// The waits and deadlines of tasks.hpp: the runtime's timers and its race of
// a task against one.
#include "quenk-common/tasks.hpp"

#include "platform/rt/timer.hpp"

namespace quenk_common {

rt::awaitable<bool> sleep_for(rt::Clock::duration d) {
    co_return co_await rt::sleep_for(d);
}

rt::awaitable<bool> finish_within(rt::Clock::duration d, rt::awaitable<bool> work) {
    auto ended = co_await rt::with_timeout(d, std::move(work));
    co_return ended.has_value();
}

}  // namespace quenk_common
