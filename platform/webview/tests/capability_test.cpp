/*
 * Checks the command permission rules: which names count as framework commands, and that a grant
 * holds for its own window, origin and commands only. The first test extends the default
 * permissions with four window operations and runs a table of calls against them.
 */
#include "platform/webview/capability.hpp"

#include <gtest/gtest.h>

namespace wv = platform::webview;

TEST(Capability, GrantsOnlyItsCommandsToItsWindowFromTheLocalPage) {
    std::vector<wv::Capability> caps{{"default", true, {"main"}, wv::core_default_permissions()}};
    // These four are not in the default list, so the "window.minimize" row passes only because of
    // this loop.
    for (const char* op :
         {"window.minimize", "window.close", "window.toggle_maximize", "window.start_dragging"}) {
        caps[0].permissions.emplace_back(op);
    }
    struct Case {
        std::string_view window;
        bool local;
        std::string_view command;
        bool allowed;
    } cases[] = {
        {"main", true, "window.minimize", true},
        {"main", true, "window.is_maximized", true},
        {"main", true, "window.internal_toggle_maximize", true},
        {"main", true, "window.set_title", false},
        {"main", true, "window.set_size", false},
        {"main", true, "updater.check", false},
        {"other", true, "window.minimize", false},
        {"main", false, "window.minimize", false},
    };
    // The last two rows repeat a granted command and change just the window or the origin, so each
    // shows that condition refusing by itself.
    for (const Case& c : cases) {
        EXPECT_EQ(wv::permits(caps, c.window, c.local, c.command), c.allowed)
            << c.window << " " << c.command;
    }
}

TEST(Capability, FrameworkNamespacesAreKnownApplicationCommandsAreNot) {
    EXPECT_TRUE(wv::is_framework_command("window.close"));
    EXPECT_TRUE(wv::is_framework_command("updater.download"));
    EXPECT_FALSE(wv::is_framework_command("play"));
    // "update_launcher" shares letters with "updater." but not the whole prefix, so it stays an
    // application command.
    EXPECT_FALSE(wv::is_framework_command("update_launcher"));
    EXPECT_FALSE(wv::is_framework_command("windows"));
}
