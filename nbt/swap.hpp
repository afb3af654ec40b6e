#pragma once
// Block conversion of big-endian number runs (arrays and numeric lists). The
// loops are plain enough for the compiler to swap several elements per step.

#include "calyra-buf/primitives.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace nbt {

// Walks a run of big-endian T in the input, giving host-order values, so a
// vector is built from it in one pass (no zero fill, no second swap pass).
template <class T>
class BigEndianRun {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = T;

    BigEndianRun() = default;
    explicit BigEndianRun(const std::uint8_t* p) : p_(p) {}

    T operator*() const { return calyra_buf::load_be<T>(p_); }
    T operator[](difference_type i) const {
        return calyra_buf::load_be<T>(p_ + i * difference_type{sizeof(T)});
    }
    BigEndianRun& operator++() {
        p_ += sizeof(T);
        return *this;
    }
    BigEndianRun operator++(int) {
        BigEndianRun old = *this;
        p_ += sizeof(T);
        return old;
    }
    BigEndianRun& operator--() {
        p_ -= sizeof(T);
        return *this;
    }
    BigEndianRun operator--(int) {
        BigEndianRun old = *this;
        p_ -= sizeof(T);
        return old;
    }
    BigEndianRun& operator+=(difference_type n) {
        p_ += n * difference_type{sizeof(T)};
        return *this;
    }
    BigEndianRun& operator-=(difference_type n) {
        p_ -= n * difference_type{sizeof(T)};
        return *this;
    }
    friend BigEndianRun operator+(BigEndianRun a, difference_type n) { return a += n; }
    friend BigEndianRun operator+(difference_type n, BigEndianRun a) { return a += n; }
    friend BigEndianRun operator-(BigEndianRun a, difference_type n) { return a -= n; }
    friend difference_type operator-(BigEndianRun a, BigEndianRun b) {
        return (a.p_ - b.p_) / difference_type{sizeof(T)};
    }
    friend auto operator<=>(BigEndianRun a, BigEndianRun b) = default;

private:
    const std::uint8_t* p_ = nullptr;
};

template <class T>
std::vector<T> from_be_block(const std::uint8_t* p, std::size_t count) {
    if constexpr (sizeof(T) == 1) {
        const auto* first = reinterpret_cast<const T*>(p);
        return std::vector<T>(first, first + count);
    } else {
        return std::vector<T>(BigEndianRun<T>(p), BigEndianRun<T>(p + count * sizeof(T)));
    }
}

// Writes count elements big-endian to dst (count * sizeof(T) bytes).
template <class T>
void to_be_block(const T* src, std::size_t count, std::uint8_t* dst) {
    if constexpr (sizeof(T) == 1) {
        if (count != 0) std::memcpy(dst, src, count);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            calyra_buf::store_be<T>(dst + i * sizeof(T), src[i]);
    }
}

}  // namespace nbt
