/*
 * Starts a task's coroutine on a strand of its own and turns an exception that escapes it into the
 * task's error.
 */
#include "platform/rt/task.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>

namespace platform::rt::detail {

std::string describe(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::system_error& err) {
        return err.what();
    } catch (const std::exception& err) {
        return err.what();
    } catch (...) {
        return "unknown exception";
    }
}

void start_task(asio::any_io_executor exec, std::shared_ptr<TaskCore> core, awaitable<void> work) {
    // Task::cancel() posts its signal to this strand, so the signal cannot fire while the
    // coroutine is running on another thread.
    core->strand.emplace(asio::make_strand(exec));
    auto& strand = *core->strand;
    auto slot = core->cancel.slot();
    asio::co_spawn(
        strand, std::move(work), asio::bind_cancellation_slot(slot, [core](std::exception_ptr e) {
            // Without an exception, run_into() has already stored the result.
            if (!e) return;
            bool cancelled = false;
            try {
                std::rethrow_exception(e);
            } catch (const std::system_error& err) {
                // This code marks the unwinding of a cancelled task, not a failure.
                cancelled = err.code() == asio::error::operation_aborted;
            } catch (...) {
            }
            core->fail(TaskError{cancelled ? TaskError::Kind::Cancelled : TaskError::Kind::Failed,
                                 describe(e)});
        }));
}

}  // namespace platform::rt::detail
