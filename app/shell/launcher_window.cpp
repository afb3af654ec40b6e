#include "app/shell/launcher_window.hpp"

#include "platform/log/log.hpp"

#include <spawn.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace app_shell {

namespace {

std::uint32_t to_unsigned(int v) {
    return static_cast<std::uint32_t>(std::max(0, v));
}

}  // namespace

std::optional<app_launcher::PhysicalSize> LauncherWindow::inner_size() {
    auto size = app_.inner_size(label_);
    if (!size) return std::nullopt;
    return app_launcher::PhysicalSize{to_unsigned(size->width), to_unsigned(size->height)};
}

std::optional<app_launcher::WorkArea> LauncherWindow::monitor_work_area() {
    auto area = app_.monitor_work_area(label_);
    if (!area) return std::nullopt;
    return app_launcher::WorkArea{area->x, area->y, to_unsigned(area->width),
                                  to_unsigned(area->height)};
}

bool LauncherWindow::set_size(app_launcher::PhysicalSize size) {
    constexpr std::uint32_t kMax = 1u << 20;
    return app_.set_inner_size(label_, {static_cast<int>(std::min(size.width, kMax)),
                                        static_cast<int>(std::min(size.height, kMax))});
}

void LauncherHandle::restart() {
    if (before_restart_) before_restart_();
    std::vector<char*> args;
    for (auto& a : argv_) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0) {
        QLOG_ERROR("app_shell", "the launcher could not start itself again");
    }
    app_.quit(0);
}

}  // namespace app_shell
