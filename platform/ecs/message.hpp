#pragma once
// Buffered messages: a queue per message type, kept as a resource. Writers
// append; every reader keeps its own cursor (the id of the next message it has
// not seen). The queue is double-buffered and updated once per pass, so a
// message lives for the pass in which it was written and the next one.

#include "platform/ecs/storage.hpp"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace platform::ecs {

using MessageId = std::uint64_t;

namespace detail {
// The values of one pass of a queue, moved and destroyed through the entry
// type's ValueOps: growing, clearing and freeing a queue are compiled once in
// the library rather than for every message type in every file that writes it.
class MessageBuffer {
public:
    explicit MessageBuffer(const ValueOps* ops) : ops_(ops) {}
    MessageBuffer(MessageBuffer&& other) noexcept;
    MessageBuffer& operator=(MessageBuffer&& other) noexcept;
    MessageBuffer(const MessageBuffer&) = delete;
    MessageBuffer& operator=(const MessageBuffer&) = delete;
    ~MessageBuffer();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const void* at(std::size_t i) const { return data_ + i * ops_->size; }
    // The place of the next value, made room for; push_back_placed() counts
    // it once the caller has constructed it there.
    void* next_slot() { return size_ < capacity_ ? data_ + size_ * ops_->size : grow(); }
    void push_back_placed() { ++size_; }
    void clear();
    void swap(MessageBuffer& other) noexcept;

private:
    void* grow();
    void release();

    const ValueOps* ops_;
    std::byte* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
}  // namespace detail

template <class T>
class Messages {
public:
    struct Entry {
        MessageId id;
        T message;
    };

    Messages() : previous_(&value_ops<Entry>), current_(&value_ops<Entry>) {}

    MessageId write(T message) {
        MessageId id = next_id_++;
        ::new (current_.next_slot()) Entry{id, std::move(message)};
        current_.push_back_placed();
        return id;
    }

    // Drops the messages of the pass before the previous one.
    void update() {
        previous_.clear();
        previous_.swap(current_);
    }

    void clear() {
        previous_.clear();
        current_.clear();
    }

    std::size_t size() const { return previous_.size() + current_.size(); }
    bool empty() const { return size() == 0; }
    MessageId next_id() const { return next_id_; }
    MessageId oldest_id() const {
        if (!previous_.empty()) return first(previous_).id;
        if (!current_.empty()) return first(current_).id;
        return next_id_;
    }

    // The message with this id, or nullptr when it is gone or not yet written.
    const Entry* find(MessageId id) const {
        if (const Entry* e = find_in(previous_, id)) return e;
        return find_in(current_, id);
    }

private:
    static const Entry& first(const detail::MessageBuffer& b) {
        return *static_cast<const Entry*>(b.at(0));
    }
    static const Entry* find_in(const detail::MessageBuffer& b, MessageId id) {
        if (b.empty()) return nullptr;
        MessageId front = first(b).id;
        if (id < front || id - front >= b.size()) return nullptr;
        return static_cast<const Entry*>(b.at(static_cast<std::size_t>(id - front)));
    }

    detail::MessageBuffer previous_;
    detail::MessageBuffer current_;
    MessageId next_id_ = 0;
};

}  // namespace platform::ecs
