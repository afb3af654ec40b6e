/*
 * Manages an untyped growing array whose entries are moved and destroyed through ops_, while the
 * caller constructs each new one in place. A write takes the next slot, which calls grow when the
 * array is full, and then counts the entry. Slots from size_ up to capacity_ are raw memory, so
 * only the first size_ entries may be destroyed.
 */
#include "platform/ecs/message.hpp"

namespace platform::ecs::detail {

MessageBuffer::MessageBuffer(MessageBuffer&& other) noexcept
    : ops_(other.ops_), data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
}

MessageBuffer& MessageBuffer::operator=(MessageBuffer&& other) noexcept {
    if (this != &other) {
        release();
        // release() has left this buffer empty, so after the swap taken has nothing to free.
        MessageBuffer taken(std::move(other));
        swap(taken);
    }
    return *this;
}

MessageBuffer::~MessageBuffer() {
    release();
}

// Keeps the allocation, so later writes can reuse it.
void MessageBuffer::clear() {
    for (std::size_t i = 0; i < size_; ++i) ops_->destroy(data_ + i * ops_->size);
    size_ = 0;
}

void MessageBuffer::swap(MessageBuffer& other) noexcept {
    std::swap(ops_, other.ops_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

void* MessageBuffer::grow() {
    const std::size_t width = ops_->size;
    // Capacity runs 0, 4, 8, 16.
    const std::size_t capacity = capacity_ ? capacity_ * 2 : 4;
    auto* fresh =
        static_cast<std::byte*>(::operator new (capacity* width, std::align_val_t{ops_->align}));
    std::size_t moved = 0;
    try {
        for (; moved < size_; ++moved)
            ops_->move_construct(fresh + moved * width, data_ + moved * width);
    } catch (...) {
        for (std::size_t i = 0; i < moved; ++i) ops_->destroy(fresh + i * width);
        ::operator delete (fresh, std::align_val_t{ops_->align});
        throw;
    }
    // release() zeroes size_ while destroying the moved-from entries, so the count is saved first.
    std::size_t size = size_;
    release();
    data_ = fresh;
    size_ = size;
    capacity_ = capacity;
    return data_ + size_ * width;
}

void MessageBuffer::release() {
    clear();
    if (data_) ::operator delete (data_, std::align_val_t{ops_->align});
    data_ = nullptr;
    capacity_ = 0;
}

}  // namespace platform::ecs::detail
