#include "client/audio/owned_thread.hpp"

#include <pthread.h>

#include <mutex>
#include <system_error>
#include <vector>

namespace client::audio {

namespace {

// Threads that outlived their time limit: never destroyed, so the process's
// end takes them rather than a destructor that would have to wait or abort.
void keep_until_exit(std::thread thread) {
    static std::mutex mutex;
    static auto* kept = new std::vector<std::thread>();
    std::lock_guard lock(mutex);
    kept->push_back(std::move(thread));
}

}  // namespace

OwnedThread& OwnedThread::operator=(OwnedThread&& other) noexcept {
    if (this != &other) {
        if (thread_.joinable()) thread_.join();
        thread_ = std::move(other.thread_);
        finished_ = std::move(other.finished_);
    }
    return *this;
}

OwnedThread::~OwnedThread() {
    if (thread_.joinable()) thread_.join();
}

tl::expected<OwnedThread, std::string> OwnedThread::start(std::string name,
                                                          std::function<void()> body) {
    std::promise<void> done;
    OwnedThread owned;
    owned.finished_ = done.get_future();
    try {
        owned.thread_ = std::thread(
            [name = std::move(name), body = std::move(body), done = std::move(done)]() mutable {
                // The kernel keeps 15 bytes of a thread name.
                pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
                body();
                done.set_value();
            });
    } catch (const std::system_error& e) {
        return tl::unexpected(std::string(e.what()));
    }
    return owned;
}

bool OwnedThread::join_within(std::chrono::milliseconds limit) {
    if (!thread_.joinable()) return true;
    if (finished_.valid() && finished_.wait_for(limit) != std::future_status::ready) {
        keep_until_exit(std::move(thread_));
        return false;
    }
    thread_.join();
    return true;
}

}  // namespace client::audio
