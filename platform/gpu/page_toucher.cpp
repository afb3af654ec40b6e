#include "platform/gpu/detail/core.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::gpu::detail {

namespace {

// A range goes in steps of whole pages, so that a device going away waits
// for one step at most.
constexpr std::uint64_t touch_step = 1 << 20;

// False once the kernel refuses (the range was freed, or it cannot fault
// in ahead); `begin` and `size` are whole pages.
bool touch_pages(std::uintptr_t begin, std::uint64_t size) {
#ifdef MADV_POPULATE_WRITE
    return madvise(reinterpret_cast<void*>(begin), size, MADV_POPULATE_WRITE) == 0;
#else
    (void)begin;
    (void)size;
    return false;
#endif
}

}  // namespace

PageToucher::PageToucher() : thread_([this](std::stop_token stop) { run(stop); }) {}

PageToucher::~PageToucher() {
    thread_.request_stop();
    wake_.notify_all();
}

void PageToucher::touch(std::byte* begin, std::uint64_t size) {
    // Only the whole pages inside the range: the pages at its ends may
    // hold other memory, and faulting those in is not this range's to do.
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + size) / page * page;
    if (from >= to) return;
    {
        std::lock_guard lock(mutex_);
        ranges_.emplace_back(from, to - from);
    }
    wake_.notify_all();
}

void PageToucher::wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return ranges_.empty() && !busy_; });
}

void PageToucher::run(std::stop_token stop) {
    pthread_setname_np(pthread_self(), "quenk-gpu-sayfa");
    // Faulting in ahead is worth only the time no frame wants: on a busy
    // machine the frame's own threads go first, and a page not in yet is
    // faulted in by the copy, as without this thread. A nice value belongs
    // to the thread on Linux; failing to lower it changes nothing else.
    const auto self = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(now + 10, 19));
    std::unique_lock lock(mutex_);
    while (wake_.wait(lock, stop, [&] { return !ranges_.empty(); })) {
        auto& [begin, size] = ranges_.front();
        const std::uint64_t step = std::min(size, touch_step);
        const std::uintptr_t at = begin;
        begin += step;
        size -= step;
        if (size == 0) ranges_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool touched = touch_pages(at, step);
        lock.lock();
        busy_ = false;
        // The rest of a range the kernel refused would be refused too.
        if (!touched && size != 0 && !ranges_.empty() && ranges_.front().first == begin)
            ranges_.pop_front();
        if (ranges_.empty()) idle_.notify_all();
    }
    // Nothing waits past the device's end.
    ranges_.clear();
    idle_.notify_all();
}

}  // namespace platform::gpu::detail
