#pragma once
// Counts every allocation made through operator new: calls, live bytes and
// the peak of live bytes. It replaces the global operators, so a benchmark
// binary includes it in exactly one file.

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_allocations {

inline std::atomic<std::int64_t> calls{0};
inline thread_local std::int64_t thread_calls = 0;  // this thread's
inline std::atomic<std::int64_t> live_bytes{0};
inline std::atomic<std::int64_t> peak_bytes{0};

inline void count_allocation(void* p) {
    calls.fetch_add(1, std::memory_order_relaxed);
    ++thread_calls;
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const std::int64_t now = live_bytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = peak_bytes.load(std::memory_order_relaxed);
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

inline void count_release(void* p) {
    if (p != nullptr)
        live_bytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                             std::memory_order_relaxed);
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
