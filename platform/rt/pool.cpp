#include "platform/rt/pool.hpp"

#include "platform/rt/thread.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>

namespace platform::rt {

struct TaskPool::Impl {
    std::string name;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(io)};
    std::vector<Thread> threads;
    asio::io_context local;

    ~Impl() {
        work.reset();
        io.stop();
        threads.clear();  // joins them
    }
};

TaskPool::TaskPool(std::string name, std::size_t threads) : impl_(std::make_shared<Impl>()) {
    impl_->name = std::move(name);
    if (threads == 0) threads = 1;
    for (std::size_t i = 0; i < threads; ++i) {
        auto* impl = impl_.get();
        auto thread = Thread::start(thread_name(impl->name, i), [impl] { impl->io.run(); });
        if (!thread) throw std::system_error(thread.error().code);
        impl_->threads.push_back(std::move(*thread));
    }
}

std::size_t TaskPool::thread_count() const {
    return impl_->threads.size();
}
const std::string& TaskPool::name() const {
    return impl_->name;
}
asio::any_io_executor TaskPool::executor() const {
    return impl_->io.get_executor();
}

asio::any_io_executor TaskPool::local_executor() const {
    return impl_->local.get_executor();
}

bool TaskPool::tick_local() const {
    // An empty queue stops the context; it is made ready for the next tick.
    if (impl_->local.stopped()) impl_->local.restart();
    return impl_->local.poll_one() > 0;
}

void TaskPool::run_batches(std::size_t count, const std::function<void(std::size_t)>& f) const {
    if (count == 0) return;
    struct Shared {
        std::atomic<std::size_t> next{0};
        std::size_t count;
        const std::function<void(std::size_t)>* f;
        std::mutex m;
        std::condition_variable cv;
        std::size_t active = 0;      // helpers inside the loop
        std::exception_ptr failure;  // the first throw of f, for the caller
    };
    auto s = std::make_shared<Shared>();
    s->count = count;
    s->f = &f;
    auto work = [](Shared& sh) {
        try {
            for (std::size_t i; (i = sh.next.fetch_add(1)) < sh.count;) (*sh.f)(i);
        } catch (...) {
            // No batch starts after a throw: the caller may return as soon
            // as the running ones are done, and `f` goes with it.
            sh.next.store(sh.count);
            std::lock_guard lock(sh.m);
            if (!sh.failure) sh.failure = std::current_exception();
        }
    };
    std::size_t helpers = std::min(count - 1, thread_count());
    for (std::size_t h = 0; h < helpers; ++h) {
        asio::post(impl_->io, [s, work] {
            {
                std::lock_guard lock(s->m);
                if (s->next.load() >= s->count) return;  // nothing left; f may be gone
                ++s->active;
            }
            work(*s);
            std::lock_guard lock(s->m);
            if (--s->active == 0) s->cv.notify_all();
        });
    }
    work(*s);
    std::unique_lock lock(s->m);
    s->cv.wait(lock, [&] { return s->active == 0; });
    if (s->failure) std::rethrow_exception(s->failure);
}

}  // namespace platform::rt
