#include "client-net/thread/spawn.hpp"

#include <pthread.h>

#include <system_error>

namespace client_net {

std::thread spawn_named(const char* name, std::function<void()> body) {
    std::thread t([name, body = std::move(body)] {
        // The kernel keeps 15 bytes of a thread name.
        pthread_setname_np(pthread_self(), std::string(name).substr(0, 15).c_str());
        // A failure that escapes a worker ends that worker alone.
        try {
            body();
        } catch (...) {
        }
    });
    return t;
}

std::optional<std::string> spawn_detached(const char* name, std::function<void()> body) {
    try {
        spawn_named(name, std::move(body)).detach();
        return std::nullopt;
    } catch (const std::system_error& e) {
        return std::string(e.what());
    }
}

}  // namespace client_net
