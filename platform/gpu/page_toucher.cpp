#include "platform/gpu/detail/core.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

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

PageToucher::PageToucher() {
    // Faulting in ahead is worth only the time no frame wants: on a busy
    // machine the frame's own threads go first, and a page not in yet is
    // faulted in by the copy, as without this thread.
    auto started = platform::rt::Thread::start(
        "quenk-gpu-sayfa", [this] { run(); }, platform::rt::ThreadPriority::Background);
    if (!started) throw std::system_error(started.error().code, started.error().display());
    thread_ = std::move(*started);
}

PageToucher::~PageToucher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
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

void PageToucher::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !ranges_.empty(); });
        if (stopping_) break;
        auto& front = ranges_.front();
        const std::uint64_t step = std::min(front.second, touch_step);
        const std::uintptr_t at = front.first;
        front.first += step;
        front.second -= step;
        const std::uintptr_t rest = front.first;
        const bool more = front.second != 0;
        if (!more) ranges_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool touched = touch_pages(at, step);
        lock.lock();
        busy_ = false;
        // The rest of a range the kernel refused would be refused too.
        if (!touched && more && !ranges_.empty() && ranges_.front().first == rest)
            ranges_.pop_front();
        if (ranges_.empty()) idle_.notify_all();
    }
    // Nothing waits past the device's end.
    ranges_.clear();
    idle_.notify_all();
}

}  // namespace platform::gpu::detail
