#include "calyra-world/word_pool.hpp"

#include <array>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALYRA_WORDS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CALYRA_WORDS_ASAN 1
#endif

#ifdef CALYRA_WORDS_ASAN
#include <sanitizer/asan_interface.h>
#define CALYRA_WORDS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CALYRA_WORDS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CALYRA_WORDS_POISON(p, n) ((void)(p), (void)(n))
#define CALYRA_WORDS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace calyra_world::word_pool {

namespace {

// A waiting array holds the next one of its length in its first word.
struct Free {
    Free* next;
};

struct Pool {
    std::mutex mutex;
    std::array<Free*, kMaxPooledWords + 1> lists{};
    std::size_t kept = 0;
};

Pool& pool() {
    // Never destroyed: columns may be dropped during the program's exit,
    // after function-local objects are gone.
    static Pool* const p = new Pool;
    return *p;
}

}  // namespace

std::uint64_t* take(std::size_t words) {
    if (words != 0 && words <= kMaxPooledWords) {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        if (Free* f = p.lists[words]) {
            p.lists[words] = f->next;
            p.kept -= words * sizeof(std::uint64_t);
            CALYRA_WORDS_UNPOISON(f, words * sizeof(std::uint64_t));
            return reinterpret_cast<std::uint64_t*>(f);
        }
    }
    return static_cast<std::uint64_t*>(::operator new(words * sizeof(std::uint64_t)));
}

void give_back(std::uint64_t* words_at, std::size_t words) noexcept {
    if (words_at == nullptr) return;
    const std::size_t bytes = words * sizeof(std::uint64_t);
    if (words != 0 && words <= kMaxPooledWords) {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        if (p.kept + bytes <= kMaxKeptBytes) {
            Free* f = new (words_at) Free{p.lists[words]};
            p.lists[words] = f;
            p.kept += bytes;
            // A section read after it was dropped still shows under the
            // address checker.
            CALYRA_WORDS_POISON(reinterpret_cast<char*>(words_at) + sizeof(Free),
                                bytes - sizeof(Free));
            return;
        }
    }
    ::operator delete(words_at);
}

std::size_t kept_bytes() noexcept {
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.kept;
}

}  // namespace calyra_world::word_pool
