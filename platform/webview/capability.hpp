#pragma once
// Which of the framework's own commands a page may call. The application's
// commands are not subject to it; every framework command ("window.close",
// "updater.check", ...) is refused unless a capability grants it to the
// calling window and, for a local capability, only from the page's origin.

#include <string>
#include <string_view>
#include <vector>

namespace platform::webview {

struct Capability {
    std::string identifier;
    bool local_only = true;
    std::vector<std::string> windows;
    std::vector<std::string> permissions;  // framework command names
};

// True for names in the framework's own namespaces.
bool is_framework_command(std::string_view command);

bool permits(const std::vector<Capability>& capabilities, std::string_view window,
             bool from_local_origin, std::string_view command);

// The read-only window queries and event plumbing every window may use.
std::vector<std::string> core_default_permissions();

}  // namespace platform::webview
