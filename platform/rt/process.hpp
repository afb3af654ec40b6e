#pragma once
// Waiting for a child process inside a task, without a thread held for the
// wait: the task sleeps on the child's pidfd (or, where the kernel has none,
// looks again now and then), so cancelling it, or ending the runtime, ends
// the wait at once while the child runs on.

#include "platform/os/process.hpp"
#include "platform/rt/task.hpp"

#include <tl/expected.hpp>

namespace platform::rt {

// The child's status once it has ended; a cancelled wait ends with an error
// whose code is operation_aborted.
awaitable<tl::expected<os::ExitStatus, os::Error>> wait_for_exit(os::Process& process);

}  // namespace platform::rt
