#pragma once
// The storage of section and heightmap words. A column's sections are made
// and dropped together, columns by the hundred as the player joins, moves or
// changes worlds; every section of a width has the same number of words. So
// dropped word arrays wait in a pool, one free list per length, for the next
// column's sections instead of going back to the system, which would hand
// them out again as fresh pages that fault on first touch.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace calyra_world {

namespace word_pool {

// Arrays up to this many words are pooled; longer ones come and go as usual.
inline constexpr std::size_t kMaxPooledWords = 1024;
// The most bytes the pool keeps waiting; past it dropped arrays are freed.
inline constexpr std::size_t kMaxKeptBytes = std::size_t{64} << 20;

// Any thread may take and give back.
std::uint64_t* take(std::size_t words);
void give_back(std::uint64_t* p, std::size_t words) noexcept;

// Bytes waiting in the pool now.
std::size_t kept_bytes() noexcept;

}  // namespace word_pool

template <class T>
struct PooledWordAllocator {
    static_assert(sizeof(T) == sizeof(std::uint64_t));
    using value_type = T;
    PooledWordAllocator() noexcept = default;
    template <class U>
    PooledWordAllocator(const PooledWordAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return reinterpret_cast<T*>(word_pool::take(n)); }
    void deallocate(T* p, std::size_t n) noexcept {
        word_pool::give_back(reinterpret_cast<std::uint64_t*>(p), n);
    }
    template <class U>
    friend bool operator==(const PooledWordAllocator&, const PooledWordAllocator<U>&) noexcept {
        return true;
    }
};

using Words = std::vector<std::uint64_t, PooledWordAllocator<std::uint64_t>>;

}  // namespace calyra_world
