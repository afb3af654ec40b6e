#pragma once
// Named worker threads that are never joined.

#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace client_net {

// Starts `body` on a detached thread with this name; the error text when
// the thread cannot be made.
std::optional<std::string> spawn_detached(const char* name, std::function<void()> body);
// The same, handing the thread back.
std::thread spawn_named(const char* name, std::function<void()> body);

}  // namespace client_net
