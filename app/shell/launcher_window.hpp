#pragma once
// The launcher's view of its window program, over the web-view window:
// events to the page, the window by its label, ending and restarting.

#include "app/launcher/shell.hpp"
#include "platform/webview/webview.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app_shell {

class LauncherWindow final : public app_launcher::Window {
public:
    LauncherWindow(platform::webview::App& app, std::string label)
        : app_(app), label_(std::move(label)) {}
    bool hide() override { return app_.hide_window(label_); }
    bool show() override { return app_.show_window(label_); }
    bool set_focus() override { return app_.focus_window(label_); }
    std::optional<app_launcher::PhysicalSize> inner_size() override;
    std::optional<app_launcher::WorkArea> monitor_work_area() override;
    bool set_size(app_launcher::PhysicalSize size) override;
    bool center() override { return app_.center_window(label_); }

private:
    platform::webview::App& app_;
    std::string label_;
};

class LauncherHandle final : public app_launcher::AppHandle {
public:
    // `argv` is the launcher's own command line, for a restart.
    LauncherHandle(platform::webview::App& app, std::string main_label,
                   std::vector<std::string> argv)
        : app_(app),
          main_(app, main_label),
          main_label_(std::move(main_label)),
          argv_(std::move(argv)) {}

    void emit(std::string_view event, std::string payload_json) override {
        app_.emit(std::string(event), std::move(payload_json));
    }
    app_launcher::Window* window(std::string_view label) override {
        return label == main_label_ ? &main_ : nullptr;
    }
    void exit(int code) override { app_.quit(code); }
    void restart() override;
    // Runs just before the successor starts, so it finds the root free.
    void before_restart(std::function<void()> fn) { before_restart_ = std::move(fn); }

private:
    platform::webview::App& app_;
    LauncherWindow main_;
    std::string main_label_;
    std::vector<std::string> argv_;
    std::function<void()> before_restart_;
};

}  // namespace app_shell
