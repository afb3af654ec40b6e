// Opens a real window on the display (Xvfb in the tests) with a small
// embedded page that exercises the script interface, and checks its report.

#include "platform/webview/webview.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace webview_fixture {
platform::webview::AssetTable page_assets();
}

namespace wv = platform::webview;

TEST(Window, PageReachesCommandsEventsAndIsRefusedTheRest) {
    wv::AppSettings settings;
    settings.window.title = "fixture";
    settings.window.width = 640;
    settings.window.height = 400;
    settings.window.decorations = false;
    settings.assets = webview_fixture::page_assets();
    settings.policy = "default-src 'self'; img-src 'self' data:";
    settings.capabilities = {{"default", true, {"main"}, wv::core_default_permissions()}};
    auto created = wv::App::create(settings);
    ASSERT_TRUE(created) << created.error().display();
    wv::App& app = **created;

    std::string echoed, report;
    std::thread worker;
    std::optional<wv::App::Size> size, resized_to;
    std::optional<wv::App::Area> area;
    bool other_hidden = true, resized = false;
    app.on_command([&](std::string_view command, std::string_view args, wv::Reply reply) {
        if (command == "echo") {
            echoed = std::string(args);
            reply.resolve(std::string(args));
        } else if (command == "send_ping") {
            reply.resolve("null");
            app.emit("ping", R"({"text":"pong \u2028 </script>","n":7})");
        } else if (command == "report") {
            report = std::string(args);
            reply.resolve("null");
            // The window's operations from another thread, as the launcher's
            // tasks call them, then the end of run() with a code.
            worker = std::thread([&] {
                size = app.inner_size("main");
                area = app.monitor_work_area("main");
                other_hidden = app.hide_window("other");
                resized = app.set_inner_size("main", {500, 300});
                resized_to = app.inner_size("main");
                app.quit(3);
            });
        } else {
            return false;
        }
        return true;
    });
    g_timeout_add_seconds(
        60,
        [](gpointer data) -> gboolean {
            static_cast<wv::App*>(data)->quit(1);
            return G_SOURCE_REMOVE;
        },
        &app);
    const int code = app.run();
    if (worker.joinable()) worker.join();
    EXPECT_EQ(code, 3);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 640);
    EXPECT_EQ(size->height, 400);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->width, 1600);
    EXPECT_FALSE(other_hidden);
    EXPECT_TRUE(resized);

    ASSERT_FALSE(report.empty()) << "the page never reported";
    EXPECT_NE(echoed.find("merhaba </script>"), std::string::npos);
    EXPECT_NE(report.find(R"("echo":{"ok":{"text":"merhaba </script>"}})"), std::string::npos)
        << report;
    EXPECT_NE(report.find(R"("refusedTitle":{"error":"window.set_title not allowed"})"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(R"("refusedUpdater":{"error":"updater.check not allowed"})"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(R"("unknown":{"error":"unknown command: no_such_command"})"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(R"("maximized":{"ok":false})"), std::string::npos) << report;
    // The inline script is blocked by the policy; the data: picture is not.
    EXPECT_NE(report.find(R"("inlineRan":false)"), std::string::npos) << report;
    EXPECT_NE(report.find(R"("dataImage":true)"), std::string::npos) << report;
    EXPECT_NE(report.find(R"("text":"pong   </script>")"), std::string::npos) << report;
    EXPECT_NE(report.find(R"("n":7)"), std::string::npos) << report;
}
