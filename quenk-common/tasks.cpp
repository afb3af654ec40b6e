/*
 * Hands type-erased jobs and blocking work on to the platform runtime. File work returns no value,
 * so success here means only that it ran to its end; a result must travel through state the
 * callable captures.
 */
#include "quenk-common/tasks.hpp"

#include "platform/rt/limited.hpp"

namespace quenk_common {

rt::awaitable<bool> run_limited(std::size_t count, std::size_t limit, LimitedJob job) {
    return rt::run_limited_jobs(count, limit, std::move(job));
}

rt::awaitable<tl::expected<void, LauncherError>> run_file_work(BlockingWork work) {
    auto done = co_await rt::detail::run_blocking_work(std::move(work));
    if (!done) {
        co_return tl::unexpected(LauncherError::message(Notice::FileTaskIncomplete, {},
                                                        task_failure_text(done.error())));
    }
    co_return tl::expected<void, LauncherError>{};
}

}  // namespace quenk_common
