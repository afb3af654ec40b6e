#pragma once
// The most heap memory that was held at once while a function ran, seen
// through the address sanitizer's allocation hooks; none in a build without
// it (a test that needs the figure skips there).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator interface (its header is not always
// installed with the compiler).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                  std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#define QUENK_PEAK_MEMORY 1
#endif

namespace client_net::testing {

#ifdef QUENK_PEAK_MEMORY
namespace peak_detail {
inline std::atomic<bool> counting{false};
inline std::atomic<std::size_t> live{0}, peak{0};
inline void on_malloc(const volatile void*, std::size_t size) {
    if (!counting.load(std::memory_order_relaxed)) return;
    const std::size_t now = live.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}
inline void on_free(const volatile void* p) {
    if (!counting.load(std::memory_order_relaxed)) return;
    const std::size_t size = __sanitizer_get_allocated_size(p);
    // Blocks from before the count began do not take it below zero.
    std::size_t was = live.load(std::memory_order_relaxed);
    while (!live.compare_exchange_weak(was, was - std::min(was, size), std::memory_order_relaxed)) {
    }
}
}  // namespace peak_detail
#endif

template <class F>
std::optional<std::size_t> peak_heap_bytes(F&& run) {
#ifdef QUENK_PEAK_MEMORY
    using namespace peak_detail;
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
    if (!installed) return std::nullopt;
    live = 0;
    peak = 0;
    counting = true;
    run();
    counting = false;
    return peak.load();
#else
    run();
    return std::nullopt;
#endif
}

}  // namespace client_net::testing
