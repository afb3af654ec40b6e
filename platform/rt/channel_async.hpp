#pragma once
// A task's wait on a channel: recv_async(receiver) ends with the next value,
// or with nothing once the channel is closed or the task is cancelled. Kept
// apart from the channel, so that a file that only sends and polls never
// reads the async runtime.

#include "platform/rt/channel.hpp"
#include "platform/rt/task.hpp"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::rt {

namespace detail {
// Completes a task's pending receive on the task's own executor.
template <class T, class Handler>
struct HandlerWaiter final : ChannelState<T>::Waiter {
    explicit HandlerWaiter(Handler h) : handler(std::move(h)) {}
    void complete(std::optional<T> value) override {
        auto ex = asio::get_associated_executor(handler);
        asio::post(ex, [h = std::move(handler), v = std::move(value)]() mutable {
            // Runs on the task's executor, where its cancellation is emitted.
            asio::get_associated_cancellation_slot(h).clear();
            std::move(h)(std::move(v));
        });
    }
    Handler handler;
};

struct ChannelAccess {
    template <class T>
    static ChannelState<T>* state(Receiver<T>& receiver) {
        return receiver.s_.get();
    }
};
}  // namespace detail

// Waits in a task; nothing once closed or when the task is cancelled. The
// receiver must outlive the wait.
template <class T>
awaitable<std::optional<T>> recv_async(Receiver<T>& receiver) {
    // The receiver outlives its own pending receive, so the state is reached
    // through it.
    detail::ChannelState<T>* s = detail::ChannelAccess::state(receiver);
    {
        std::lock_guard lock(s->mutex);
        if (!s->queue.empty() || s->closed()) co_return s->pop_locked();
    }
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(std::optional<T>)>(
        [s](auto handler) {
            auto slot = asio::get_associated_cancellation_slot(handler);
            std::unique_lock lock(s->mutex);
            if (!s->queue.empty() || s->closed()) {
                std::optional<T> v = s->pop_locked();
                lock.unlock();
                auto ex = asio::get_associated_executor(handler);
                asio::post(ex, [h = std::move(handler), v = std::move(v)]() mutable {
                    std::move(h)(std::move(v));
                });
                return;
            }
            using W = detail::HandlerWaiter<T, std::decay_t<decltype(handler)>>;
            s->waiter = std::make_unique<W>(std::move(handler));
            lock.unlock();
            if (slot.is_connected()) {
                slot.assign([s](asio::cancellation_type) {
                    std::unique_ptr<typename detail::ChannelState<T>::Waiter> w;
                    {
                        std::lock_guard l(s->mutex);
                        w = std::move(s->waiter);
                    }
                    if (w) w->complete(std::nullopt);
                });
            }
        },
        asio::use_awaitable);
}

}  // namespace platform::rt
