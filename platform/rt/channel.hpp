#pragma once
// An unbounded channel from any number of senders to one receiver, usable
// between threads and between tasks. Sending never waits. The receiver sees
// the channel closed once every sender is gone and the queue is empty; a
// send after the receiver is gone fails and hands the value back. A task
// waits for a value with recv_async (platform/rt/channel_async.hpp), so the
// channel itself needs nothing of the async runtime.

#include <tl/expected.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform::rt {

template <class T>
struct SendError {
    T value;  // the value that could not be delivered
};

enum class RecvStatus { Value, Empty, Closed };

namespace detail {
template <class T>
struct ChannelState {
    struct Waiter {
        virtual ~Waiter() = default;
        virtual void complete(std::optional<T> value) = 0;
    };

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<T> queue;
    std::size_t senders = 1;
    bool receiver_alive = true;
    std::unique_ptr<Waiter> waiter;  // a task waiting in recv_async

    bool closed() const { return senders == 0; }
    // The next value, with the mutex held.
    std::optional<T> pop_locked() {
        if (queue.empty()) return std::nullopt;
        std::optional<T> v(std::move(queue.front()));
        queue.pop_front();
        return v;
    }
};
struct ChannelAccess;
}  // namespace detail

template <class T>
class Receiver;

template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
    Sender(const Sender& o) : s_(o.s_) {
        if (s_) {
            std::lock_guard lock(s_->mutex);
            ++s_->senders;
        }
    }
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~Sender() { release(); }

    tl::expected<void, SendError<T>> send(T value) const {
        std::unique_ptr<typename detail::ChannelState<T>::Waiter> waiter;
        {
            std::lock_guard lock(s_->mutex);
            if (!s_->receiver_alive) return tl::unexpected(SendError<T>{std::move(value)});
            if (s_->waiter) {
                waiter = std::move(s_->waiter);
            } else {
                s_->queue.push_back(std::move(value));
            }
        }
        if (waiter)
            waiter->complete(std::move(value));
        else
            s_->cv.notify_one();
        return {};
    }
    bool receiver_alive() const {
        std::lock_guard lock(s_->mutex);
        return s_->receiver_alive;
    }

private:
    void release() {
        if (!s_) return;
        std::unique_ptr<typename detail::ChannelState<T>::Waiter> waiter;
        {
            std::lock_guard lock(s_->mutex);
            if (--s_->senders == 0 && s_->queue.empty()) waiter = std::move(s_->waiter);
        }
        s_->cv.notify_all();
        if (waiter) waiter->complete(std::nullopt);
        s_.reset();
    }
    std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        release();
        s_ = std::move(o.s_);
        return *this;
    }
    Receiver(const Receiver&) = delete;
    ~Receiver() { release(); }

    // Without waiting: a value, or whether the channel is empty or closed.
    std::pair<RecvStatus, std::optional<T>> try_recv() {
        std::lock_guard lock(s_->mutex);
        if (!s_->queue.empty()) {
            std::optional<T> v(std::move(s_->queue.front()));
            s_->queue.pop_front();
            return {RecvStatus::Value, std::move(v)};
        }
        return {s_->closed() ? RecvStatus::Closed : RecvStatus::Empty, std::nullopt};
    }
    // Without waiting: the next value, or nothing when none waits.
    std::optional<T> try_take() { return try_recv().second; }
    // Every waiting value, in arrival order, appended to `out`, without
    // waiting; the number taken.
    template <class Out>
    std::size_t drain_into(Out& out) {
        std::lock_guard lock(s_->mutex);
        const std::size_t n = s_->queue.size();
        for (T& v : s_->queue) out.push_back(std::move(v));
        s_->queue.clear();
        return n;
    }
    // Blocks the thread until a value arrives; nothing once closed.
    std::optional<T> recv() {
        std::unique_lock lock(s_->mutex);
        s_->cv.wait(lock, [&] { return !s_->queue.empty() || s_->closed(); });
        return s_->pop_locked();
    }
    // As recv(), giving up after d.
    std::optional<T> recv_for(std::chrono::nanoseconds d) {
        std::unique_lock lock(s_->mutex);
        s_->cv.wait_for(lock, d, [&] { return !s_->queue.empty() || s_->closed(); });
        return s_->pop_locked();
    }
    // Every sender is gone; values sent before may still wait.
    bool senders_gone() const {
        std::lock_guard lock(s_->mutex);
        return s_->closed();
    }
    bool is_closed() const {
        std::lock_guard lock(s_->mutex);
        return s_->closed() && s_->queue.empty();
    }
    std::size_t size() const {
        std::lock_guard lock(s_->mutex);
        return s_->queue.size();
    }

private:
    friend struct detail::ChannelAccess;
    // The values left and the state are destroyed after the lock is let go:
    // the state may be the last reference (the mutex would be unlocked after
    // it was freed), and a value may hold a sender of this very channel.
    void release() {
        if (!s_) return;
        const std::shared_ptr<detail::ChannelState<T>> state = std::move(s_);
        std::deque<T> left;
        std::unique_ptr<typename detail::ChannelState<T>::Waiter> waiter;
        {
            std::lock_guard lock(state->mutex);
            state->receiver_alive = false;
            left.swap(state->queue);
            waiter = std::move(state->waiter);
        }
    }
    std::shared_ptr<detail::ChannelState<T>> s_;
};

// The receiving end of a channel that several worker threads take from,
// each value by one of them: one idle worker waits on the channel, the
// others on the lock.
template <class T>
class SharedReceiver {
public:
    explicit SharedReceiver(Receiver<T> receiver) : receiver_(std::move(receiver)) {}
    // Blocks the thread until a value arrives; nothing once closed.
    std::optional<T> recv() {
        std::lock_guard lock(mutex_);
        return receiver_.recv();
    }

private:
    std::mutex mutex_;
    Receiver<T> receiver_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
    auto s = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(s), Receiver<T>(s)};
}

}  // namespace platform::rt
