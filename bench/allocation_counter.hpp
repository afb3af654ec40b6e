#pragma once
// Counts every allocation made through operator new: calls, live bytes and
// the peak of live bytes. It replaces the global operators, so a benchmark
// binary includes it in exactly one file.
//
// The counts are kept per thread, each thread's on a cache line of its own,
// so that threads allocating at once do not queue on shared counters. Calls
// and live bytes are summed when read. The peak follows a shared sum that
// each thread adds its live bytes to once they have moved by kFlushBytes
// since its last addition, so it is exact within kFlushBytes per thread.

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_allocations {

namespace detail {

inline constexpr std::int64_t kFlushBytes = 256 * 1024;

// Written by its own thread only; read by any.
struct alignas(64) ThreadCounts {
    std::atomic<std::int64_t> calls{0};
    std::atomic<std::int64_t> unflushed{0};  // live bytes not yet in `flushed`
    std::atomic<bool> taken{false};
};

// A thread takes a free slot at its first allocation and gives it back at
// its exit; past the last one threads share the spare slot, which counts
// right, only with the contention this avoids.
inline constexpr std::size_t kSlots = 1024;
inline std::array<ThreadCounts, kSlots> slots;
inline ThreadCounts spare;
// What exited threads counted, and the shared sum and peak of live bytes.
inline std::atomic<std::int64_t> retired_calls{0};
inline std::atomic<std::int64_t> flushed{0};
inline std::atomic<std::int64_t> peak{0};

inline void raise_peak(std::int64_t now) {
    std::int64_t p = peak.load(std::memory_order_relaxed);
    while (now > p && !peak.compare_exchange_weak(p, now, std::memory_order_relaxed)) {
    }
}

inline void flush(ThreadCounts& t) {
    const std::int64_t n = t.unflushed.exchange(0, std::memory_order_relaxed);
    raise_peak(flushed.fetch_add(n, std::memory_order_relaxed) + n);
}

inline thread_local ThreadCounts* own_slot = nullptr;

// Gives the slot back when its thread ends. Allocations made later in the
// thread's exit (by other thread-local objects) go to the spare slot.
struct SlotReturn {
    ~SlotReturn() {
        ThreadCounts* t = own_slot;
        own_slot = &spare;
        if (t == nullptr || t == &spare) return;
        retired_calls.fetch_add(t->calls.exchange(0, std::memory_order_relaxed),
                                std::memory_order_relaxed);
        flush(*t);
        t->taken.store(false, std::memory_order_release);
    }
};

inline ThreadCounts& own() {
    if (own_slot != nullptr) [[likely]]
        return *own_slot;
    own_slot = &spare;
    for (ThreadCounts& t : slots) {
        bool expected = false;
        if (t.taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            own_slot = &t;
            break;
        }
    }
    // Registering its destructor allocates through malloc, which is not
    // counted, so this does not come back here.
    thread_local SlotReturn give_back;
    (void)give_back;
    return *own_slot;
}

inline void add_live(ThreadCounts& t, std::int64_t bytes) {
    if (&t == &spare) {
        raise_peak(flushed.fetch_add(bytes, std::memory_order_relaxed) + bytes);
        return;
    }
    const std::int64_t n = t.unflushed.load(std::memory_order_relaxed) + bytes;
    t.unflushed.store(n, std::memory_order_relaxed);
    if (n >= kFlushBytes || n <= -kFlushBytes) flush(t);
}

// `shared` and one count of every thread's, summed.
inline std::int64_t sum(const std::atomic<std::int64_t>& shared,
                        std::atomic<std::int64_t> ThreadCounts::*count) {
    std::int64_t n = shared.load(std::memory_order_relaxed);
    for (const auto& t : slots) n += (t.*count).load(std::memory_order_relaxed);
    return n + (spare.*count).load(std::memory_order_relaxed);
}

}  // namespace detail

inline thread_local std::int64_t thread_calls = 0;  // this thread's

// Allocations by every thread so far.
struct Calls {
    std::int64_t load(std::memory_order = std::memory_order_relaxed) const {
        return detail::sum(detail::retired_calls, &detail::ThreadCounts::calls);
    }
};
inline constexpr Calls calls{};

// Bytes allocated and not yet freed, by every thread.
struct LiveBytes {
    std::int64_t load(std::memory_order = std::memory_order_relaxed) const {
        return detail::sum(detail::flushed, &detail::ThreadCounts::unflushed);
    }
};
inline constexpr LiveBytes live_bytes{};

// The most live bytes seen since the last store.
struct PeakBytes {
    std::int64_t load(std::memory_order = std::memory_order_relaxed) const {
        return std::max(detail::peak.load(std::memory_order_relaxed), live_bytes.load());
    }
    void store(std::int64_t bytes, std::memory_order = std::memory_order_relaxed) const {
        detail::peak.store(bytes, std::memory_order_relaxed);
    }
};
inline constexpr PeakBytes peak_bytes{};

inline void count_allocation(void* p) {
    detail::ThreadCounts& t = detail::own();
    if (&t == &detail::spare)
        t.calls.fetch_add(1, std::memory_order_relaxed);
    else
        t.calls.store(t.calls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    ++thread_calls;
    detail::add_live(t, static_cast<std::int64_t>(malloc_usable_size(p)));
}

inline void count_release(void* p) {
    if (p != nullptr)
        detail::add_live(detail::own(), -static_cast<std::int64_t>(malloc_usable_size(p)));
}

inline void* allocate(std::size_t n) noexcept {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p != nullptr) count_allocation(p);
    return p;
}

inline void* allocate(std::size_t n, std::align_val_t a) noexcept {
    const auto alignment = static_cast<std::size_t>(a);
    void* p = std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
    if (p != nullptr) count_allocation(p);
    return p;
}

template <class... A>
void* allocate_or_throw(std::size_t n, A... alignment) {
    if (void* p = allocate(n, alignment...)) return p;
    throw std::bad_alloc();
}

inline void release(void* p) noexcept {
    count_release(p);
    std::free(p);
}

}  // namespace bench_allocations

// Every form is replaced: the allocator the benchmarks link supplies its own
// array, aligned and nothrow forms, which would otherwise go uncounted.
void* operator new(std::size_t n) {
    return bench_allocations::allocate_or_throw(n);
}
void* operator new[](std::size_t n) {
    return bench_allocations::allocate_or_throw(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return bench_allocations::allocate_or_throw(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return bench_allocations::allocate_or_throw(n, a);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return bench_allocations::allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return bench_allocations::allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return bench_allocations::allocate(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return bench_allocations::allocate(n, a);
}
void operator delete(void* p) noexcept {
    bench_allocations::release(p);
}
void operator delete[](void* p) noexcept {
    bench_allocations::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    bench_allocations::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    bench_allocations::release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    bench_allocations::release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    bench_allocations::release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    bench_allocations::release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    bench_allocations::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    bench_allocations::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    bench_allocations::release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench_allocations::release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench_allocations::release(p);
}
