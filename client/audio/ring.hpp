#pragma once
// A bounded ring between exactly one producer thread and one consumer
// thread that never locks and never allocates after construction, so the
// output device's callback can use it: new voices and stop commands reach
// the mixer through one, finished voices go back through another, and a
// streamed sound's decoded samples flow through a third.

#include <atomic>
#include <bit>
#include <cstddef>
#include <optional>
#include <vector>

namespace client::audio {

template <class T>
class SpscRing {
public:
    // The capacity is rounded up to a power of two.
    explicit SpscRing(std::size_t capacity)
        : slots_(std::bit_ceil(capacity < 2 ? std::size_t{2} : capacity)),
          mask_(slots_.size() - 1) {}
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    std::size_t capacity() const { return slots_.size(); }

    // Producer side.
    std::size_t writable() const {
        return capacity() -
               (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
    }
    bool push(const T& value) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == capacity()) return false;
        slots_[head & mask_] = value;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    // Writes the first min(n, writable()) values; returns how many.
    std::size_t write(const T* values, std::size_t n) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t room = capacity() - (head - tail_.load(std::memory_order_acquire));
        if (n > room) n = room;
        for (std::size_t i = 0; i < n; ++i) slots_[(head + i) & mask_] = values[i];
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // Consumer side.
    std::size_t readable() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
    }
    // The i-th unread value, i < readable().
    const T& at(std::size_t i) const {
        return slots_[(tail_.load(std::memory_order_relaxed) + i) & mask_];
    }
    void advance(std::size_t n) {
        tail_.store(tail_.load(std::memory_order_relaxed) + n, std::memory_order_release);
    }
    std::optional<T> pop() {
        if (readable() == 0) return std::nullopt;
        T value = at(0);
        advance(1);
        return value;
    }

private:
    std::vector<T> slots_;
    std::size_t mask_;
    alignas(64) std::atomic<std::size_t> head_{0};  // written by the producer
    alignas(64) std::atomic<std::size_t> tail_{0};  // written by the consumer
};

}  // namespace client::audio
