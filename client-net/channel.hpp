#pragma once
// The unbounded queue between the network side and the game thread. Sending
// never waits and never fails for lack of room; it fails (handing the value
// back) once the receiver is gone. The receiver takes values without
// waiting; messages still queued when the last sender goes are delivered
// before the channel reports itself empty.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace client_net {

namespace detail {
template <class T>
struct Queue {
    std::mutex mutex;
    std::deque<T> items;
    std::size_t senders = 1;
    bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<detail::Queue<T>> q) : queue_(std::move(q)) {}
    Sender(const Sender& other) : queue_(other.queue_) {
        if (queue_) {
            std::lock_guard lock(queue_->mutex);
            ++queue_->senders;
        }
    }
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender other) noexcept {
        std::swap(queue_, other.queue_);
        return *this;
    }
    ~Sender() {
        if (queue_) {
            std::lock_guard lock(queue_->mutex);
            --queue_->senders;
        }
    }

    // Nothing on success; the value back when the receiver is gone.
    std::optional<T> send(T value) const {
        std::lock_guard lock(queue_->mutex);
        if (!queue_->receiver_alive) return std::optional<T>(std::move(value));
        queue_->items.push_back(std::move(value));
        return std::nullopt;
    }

private:
    std::shared_ptr<detail::Queue<T>> queue_;
};

template <class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<detail::Queue<T>> q) : queue_(std::move(q)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        close();
        queue_ = std::move(other.queue_);
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // One waiting value, or nothing when the queue is empty (whether or not
    // senders remain).
    std::optional<T> try_recv() {
        std::lock_guard lock(queue_->mutex);
        if (queue_->items.empty()) return std::nullopt;
        T value = std::move(queue_->items.front());
        queue_->items.pop_front();
        return value;
    }

    // Every waiting value, in arrival order, appended to `out`.
    void drain_into(std::vector<T>& out) {
        std::lock_guard lock(queue_->mutex);
        for (auto& item : queue_->items) out.push_back(std::move(item));
        queue_->items.clear();
    }

    bool senders_gone() const {
        std::lock_guard lock(queue_->mutex);
        return queue_->senders == 0;
    }

private:
    void close() {
        if (!queue_) return;
        std::lock_guard lock(queue_->mutex);
        queue_->receiver_alive = false;
        // Nobody can take these any more; free them now rather than with the last sender.
        std::deque<T>().swap(queue_->items);
    }
    std::shared_ptr<detail::Queue<T>> queue_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto q = std::make_shared<detail::Queue<T>>();
    return {Sender<T>(q), Receiver<T>(q)};
}

}  // namespace client_net
