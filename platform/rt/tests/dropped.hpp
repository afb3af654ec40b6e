#pragma once

#include <atomic>

namespace platform::rt::test {

// Sets a flag when the coroutine frame holding it unwinds.
struct Dropped {
    std::atomic<int>* count;
    ~Dropped() { ++*count; }
};

}  // namespace platform::rt::test
