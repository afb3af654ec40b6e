/*
 * Keeps its values in inline_ while heap_ is null and in heap_ otherwise, so data() finds them
 * with one test. Lengths change only in resize_uninit and take, which keep heap_ set exactly when
 * size_ exceeds N. Indexing is unchecked, so the caller must stay below size().
 */
#pragma once
// A fixed-length array of trivial values kept inline up to N of them and on
// the heap beyond: block shapes have short coordinate lists and few cell
// words, so copying and moving them around a box allocates nothing.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>

namespace calyra_physics::collision {

template <class T, std::size_t N>
class SmallArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    SmallArray() = default;
    SmallArray(std::size_t size, T value) { assign(size, value); }
    explicit SmallArray(std::span<const T> values) { copy_from(values); }
    SmallArray(const SmallArray& other) { copy_from(other.span()); }
    SmallArray(SmallArray&& other) noexcept { take(other); }
    SmallArray& operator=(const SmallArray& other) {
        if (this != &other) copy_from(other.span());
        return *this;
    }
    SmallArray& operator=(SmallArray&& other) noexcept {
        // Without this test a self-move would end with size_ at 0 and lose the contents.
        if (this != &other) take(other);
        return *this;
    }

    void assign(std::size_t size, T value) {
        resize_uninit(size);
        std::fill_n(data(), size, value);
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T* data() noexcept { return heap_ ? heap_.get() : inline_; }
    const T* data() const noexcept { return heap_ ? heap_.get() : inline_; }
    std::span<const T> span() const noexcept { return {data(), size_}; }
    T& operator[](std::size_t i) noexcept { return data()[i]; }
    const T& operator[](std::size_t i) const noexcept { return data()[i]; }
    T* begin() noexcept { return data(); }
    T* end() noexcept { return data() + size_; }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return data() + size_; }

    friend bool operator==(const SmallArray& a, const SmallArray& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void resize_uninit(std::size_t size) {
        if (size > N) {
            // size_ is the only record of the buffer's length, so a buffer is reused only for an
            // equal or smaller size. Old values are not carried over to a new buffer; callers
            // overwrite every element.
            if (!heap_ || size > size_) heap_ = std::make_unique_for_overwrite<T[]>(size);
        } else {
            heap_.reset();
        }
        size_ = size;
    }
    // The span must not view this array's own storage, which resize_uninit may free before the
    // copy.
    void copy_from(std::span<const T> values) {
        resize_uninit(values.size());
        std::copy(values.begin(), values.end(), data());
    }
    void take(SmallArray& other) noexcept {
        size_ = other.size_;
        heap_ = std::move(other.heap_);
        // After the pointer has moved, a null heap_ means the values were inline and must be
        // copied. The source is then left as a valid empty array.
        if (!heap_) std::copy_n(other.inline_, size_, inline_);
        other.size_ = 0;
    }

    std::size_t size_ = 0;
    T inline_[N] = {};
    std::unique_ptr<T[]> heap_;
};

}  // namespace calyra_physics::collision
