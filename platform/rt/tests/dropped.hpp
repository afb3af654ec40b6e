#pragma once

#include <atomic>

namespace platform::rt::test {

// Counts the unwinding of the coroutine frame holding it; a wait on the
// count wakes then.
struct Dropped {
    std::atomic<int>* count;
    ~Dropped() {
        ++*count;
        count->notify_all();
    }
};

}  // namespace platform::rt::test
