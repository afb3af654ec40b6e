#pragma once
// A named thread with one owner, who stops it by its own signal and then
// joins it within a time limit, so that a driver that hangs cannot hold the
// client's exit for ever.

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <tl/expected.hpp>

namespace client::audio {

class OwnedThread {
public:
    OwnedThread() = default;
    OwnedThread(OwnedThread&&) noexcept = default;
    OwnedThread& operator=(OwnedThread&&) noexcept;
    OwnedThread(const OwnedThread&) = delete;
    OwnedThread& operator=(const OwnedThread&) = delete;
    // Joins without a limit: the owner should have called join_within.
    ~OwnedThread();

    // The system's reason when no thread could be made.
    static tl::expected<OwnedThread, std::string> start(std::string name,
                                                        std::function<void()> body);

    bool running() const { return thread_.joinable(); }
    // Waits up to `limit` for the body to return, then joins. A thread that
    // is still running then is kept, unjoined, until the process ends (the
    // client is exiting) and the result is false.
    bool join_within(std::chrono::milliseconds limit);

private:
    std::thread thread_;
    std::future<void> finished_;
};

}  // namespace client::audio
