#include "platform/rt/threaded.hpp"

namespace platform::rt {

namespace {
thread_local ThreadedRuntime* current_runtime = nullptr;

unsigned worker_count(unsigned wanted) {
    if (wanted) return wanted;
    unsigned n = std::thread::hardware_concurrency();
    return n < 2 ? 2 : n;
}
}  // namespace

ThreadedRuntime::ThreadedRuntime() : ThreadedRuntime(Options{}) {}

ThreadedRuntime::ThreadedRuntime(Options options)
    : io_(static_cast<int>(worker_count(options.workers))),
      blocking_("blocking", options.blocking_threads ? options.blocking_threads : 16),
      work_(asio::make_work_guard(io_)) {
    unsigned n = worker_count(options.workers);
    workers_.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        workers_.emplace_back([this] {
            current_runtime = this;
            io_.run();
            current_runtime = nullptr;
        });
    }
}

ThreadedRuntime::~ThreadedRuntime() {
    work_.reset();
    io_.stop();
    for (auto& t : workers_) t.join();
}

ThreadedRuntime* ThreadedRuntime::current() {
    return current_runtime;
}

}  // namespace platform::rt
