// quenk_app: the launcher. Start-up settles the root, the log and the
// built-in content list; then the window shows the page and every command the
// page calls goes to the launcher's dispatcher.

#include "app/launcher/dispatcher.hpp"
#include "app/launcher/startup.hpp"
#include "app/shell/config.hpp"
#include "app/shell/icon.hpp"
#include "app/shell/launcher_window.hpp"
#include "app/shell/page_assets.hpp"
#include "app/shell/single_instance.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <variant>

namespace wv = platform::webview;

namespace {

// Before the log is opened: a second launcher must not turn the first one's
// log into the previous one. Fails with the exit code when another launcher
// holds the root; without any lock at all the launcher goes on.
tl::expected<std::optional<app_shell::InstanceLock>, int> one_launcher_per_root() {
    const auto root =
        app_launcher::choose_launcher_root(app_launcher::root_candidates_from_environment());
    auto taken = app_shell::take_instance_lock(root);
    if (auto* lock = std::get_if<app_shell::InstanceLock>(&taken))
        return std::optional<app_shell::InstanceLock>(std::move(*lock));
    if (auto* none = std::get_if<app_shell::NoLock>(&taken)) {
        fmt::print(stderr, "Uyarı: launcher kilidi alınamadı: {}\n", none->reason);
        return std::optional<app_shell::InstanceLock>();
    }
    if (std::get<app_shell::AlreadyRunning>(taken).shown) {
        fmt::print(stderr, "{}\n", app_shell::kShownText);
        return tl::unexpected(0);
    }
    fmt::print(stderr, "{}\n", app_shell::kNotReachedText);
    wv::show_message("QUENK Launcher", app_shell::kNotReachedText);
    return tl::unexpected(1);
}

}  // namespace

int main(int argc, char** argv) {
    platform::log::init_from_env();
    auto instance = one_launcher_per_root();
    if (!instance) return instance.error();
    auto state = app_launcher::start_launcher();
    if (!state) return state.error();

    const auto config = app_shell::app_configuration((*state)->config.updater.public_key);
    wv::AppSettings settings;
    settings.window = config.window;
    settings.assets = app_shell::page_assets();
    settings.policy = config.policy;
    settings.capabilities = config.capabilities;
    for (auto& image : app_shell::application_icon())
        settings.icons.push_back(std::move(image.png));
#ifndef NDEBUG
    settings.devtools = true;
#endif
    auto app = wv::App::create(std::move(settings));
    if (!app) {
        fmt::print(stderr, "uygulama başlatılamadı: {}\n", app.error());
        return 1;
    }

    app_shell::LauncherHandle handle(**app, config.window.label,
                                     std::vector<std::string>(argv, argv + argc));
    quenk_common::rt::Runtime runtime;
    app_launcher::Dispatcher dispatcher(**state, handle, runtime,
                                        app_launcher::default_play_services());
    (*app)->on_command(
        [&dispatcher](std::string_view command, std::string_view args, wv::Reply reply) {
            QLOG_DEBUG("app_shell", "command {}", command);
            dispatcher.invoke(command, args, [reply](app_launcher::CommandReply answer) {
                if (answer.ok)
                    reply.resolve(std::move(answer.json));
                else
                    reply.reject(std::move(answer.json));
            });
            return true;
        });
    if (auto& lock = *instance) {
        handle.before_restart([&lock] { lock->release(); });
        app_shell::serve_on_main_loop(*lock, [&handle] {
            if (auto* window = handle.window("main")) {
                window->show();
                window->set_focus();
            }
        });
    }
    app_launcher::fit_main_window(handle);
    return (*app)->run();
}
