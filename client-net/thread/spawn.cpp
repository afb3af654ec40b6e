#include "client-net/thread/spawn.hpp"

#include <pthread.h>

#include <cstring>
#include <memory>
#include <system_error>

namespace client_net {

namespace {

// Worker threads do little and keep small stacks.
constexpr std::size_t worker_stack_bytes = 2 * 1024 * 1024;

struct Start {
    std::string name;
    std::function<void()> body;
};

void run(Start& start) {
    // The kernel keeps 15 bytes of a thread name.
    pthread_setname_np(pthread_self(), start.name.substr(0, 15).c_str());
    // A failure that escapes a worker ends that worker alone.
    try {
        start.body();
    } catch (...) {
    }
}

void* run_detached(void* arg) {
    std::unique_ptr<Start> start(static_cast<Start*>(arg));
    run(*start);
    return nullptr;
}

}  // namespace

std::thread spawn_named(const char* name, std::function<void()> body) {
    return std::thread([start = Start{name, std::move(body)}]() mutable { run(start); });
}

std::optional<std::string> spawn_detached(const char* name, std::function<void()> body) {
    pthread_attr_t attr;
    if (const int e = pthread_attr_init(&attr); e != 0) return std::string(std::strerror(e));
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, worker_stack_bytes);
    auto start = std::make_unique<Start>(Start{name, std::move(body)});
    pthread_t thread;
    const int e = pthread_create(&thread, &attr, run_detached, start.get());
    pthread_attr_destroy(&attr);
    if (e != 0) return std::string(std::strerror(e));
    (void)start.release();  // the thread owns it now
    return std::nullopt;
}

}  // namespace client_net
