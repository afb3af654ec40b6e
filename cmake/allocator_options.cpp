// The allocator's settings for the whole process, applied before main.
#include <mimalloc.h>

#include <cstdlib>

namespace {

// A software Vulkan driver frees and takes again megabytes every frame.
// Handed back to the system 25 ms after the free, as mimalloc does by
// default, that memory returns as thousands of page faults on the next
// frame. Half a second keeps a steady frame's
// memory and still hands back what a finished load no longer uses. The
// variable that sets it by hand still wins.
[[gnu::constructor]] void keep_a_frames_memory() {
    if (std::getenv("MIMALLOC_DECOMMIT_DELAY") == nullptr)
        mi_option_set(mi_option_decommit_delay, 500);
}

}  // namespace
