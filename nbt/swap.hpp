#pragma once
// Block conversion of big-endian number runs (arrays and numeric lists). The
// loops are plain enough for the compiler to swap several elements per step.

#include "calyra-buf/primitives.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace nbt {

template <class T>
std::vector<T> from_be_block(const std::uint8_t* p, std::size_t count) {
    std::vector<T> out(count);
    if constexpr (sizeof(T) == 1) {
        if (count != 0) std::memcpy(out.data(), p, count);
    } else {
        T* dst = out.data();
        for (std::size_t i = 0; i < count; ++i) dst[i] = calyra_buf::load_be<T>(p + i * sizeof(T));
    }
    return out;
}

// Writes count elements big-endian to dst (count * sizeof(T) bytes).
template <class T>
void to_be_block(const T* src, std::size_t count, std::uint8_t* dst) {
    if constexpr (sizeof(T) == 1) {
        if (count != 0) std::memcpy(dst, src, count);
    } else {
        for (std::size_t i = 0; i < count; ++i) calyra_buf::store_be<T>(dst + i * sizeof(T), src[i]);
    }
}

}  // namespace nbt
