#pragma once
// Buffered messages: a queue per message type, kept as a resource. Writers
// append; every reader keeps its own cursor (the id of the next message it has
// not seen). The queue is double-buffered and updated once per pass, so a
// message lives for the pass in which it was written and the next one.

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::ecs {

using MessageId = std::uint64_t;

template <class T>
class Messages {
public:
    struct Entry {
        MessageId id;
        T message;
    };

    MessageId write(T message) {
        MessageId id = next_id_++;
        current_.push_back(Entry{id, std::move(message)});
        return id;
    }

    // Drops the messages of the pass before the previous one.
    void update() {
        previous_.clear();
        std::swap(previous_, current_);
    }

    void clear() {
        previous_.clear();
        current_.clear();
    }

    std::size_t size() const { return previous_.size() + current_.size(); }
    bool empty() const { return size() == 0; }
    MessageId next_id() const { return next_id_; }
    MessageId oldest_id() const {
        if (!previous_.empty()) return previous_.front().id;
        if (!current_.empty()) return current_.front().id;
        return next_id_;
    }

    // The message with this id, or nullptr when it is gone or not yet written.
    const Entry* find(MessageId id) const {
        if (!previous_.empty() && id >= previous_.front().id && id <= previous_.back().id)
            return &previous_[id - previous_.front().id];
        if (!current_.empty() && id >= current_.front().id && id <= current_.back().id)
            return &current_[id - current_.front().id];
        return nullptr;
    }

private:
    std::vector<Entry> previous_;
    std::vector<Entry> current_;
    MessageId next_id_ = 0;
};

}  // namespace platform::ecs
