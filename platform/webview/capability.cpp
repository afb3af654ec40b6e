/*
 * Decides whether a framework command is allowed. A caller first asks is_framework_command whether
 * the name falls under these rules at all, then asks permits whether a capability covers it.
 * Nothing here keeps state, and names are compared exactly, case included, without wildcards.
 */
#include "platform/webview/capability.hpp"

#include <algorithm>

namespace platform::webview {

bool is_framework_command(std::string_view command) {
    // The dot belongs to each prefix: "window.close" matches "window.", while "windows" does not.
    static constexpr std::string_view namespaces[] = {"window.", "webview.", "app.",
                                                      "event.",  "updater.", "path."};
    return std::any_of(std::begin(namespaces), std::end(namespaces),
                       [&](std::string_view ns) { return command.starts_with(ns); });
}

bool permits(const std::vector<Capability>& capabilities, std::string_view window,
             bool from_local_origin, std::string_view command) {
    // One capability has to satisfy the origin, window and command tests together; grants are not
    // combined across entries. An empty list therefore refuses everything.
    for (const Capability& capability : capabilities) {
        if (capability.local_only && !from_local_origin) continue;
        if (std::find(capability.windows.begin(), capability.windows.end(), window) ==
            capability.windows.end())
            continue;
        if (std::find(capability.permissions.begin(), capability.permissions.end(), command) !=
            capability.permissions.end()) {
            return true;
        }
    }
    return false;
}

// Leaves out window.minimize and window.close, for example, so a window needing those has them
// added to its own list.
std::vector<std::string> core_default_permissions() {
    return {
        "window.is_maximized",
        "window.is_minimized",
        "window.is_visible",
        "window.is_focused",
        "window.title",
        "window.inner_size",
        "window.outer_size",
        "window.position",
        "window.internal_toggle_maximize",
        "event.listen",
        "event.unlisten",
        "event.emit",
        "app.name",
        "app.version",
        "app.identifier",
        "webview.toggle_devtools",
    };
}

}  // namespace platform::webview
