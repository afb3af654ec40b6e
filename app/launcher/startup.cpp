#include "app/launcher/startup.hpp"

#include "platform/os/system.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

namespace app_launcher {

namespace fs = std::filesystem;
using quenk_core::log_line;

namespace {

bool plain_ascii(const fs::path& p) {
    const std::string& s = p.native();
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

fs::path made_absolute(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return ec ? p : abs;
}

}  // namespace

RootCandidates root_candidates_from_environment() {
    RootCandidates c;
    c.quenk_home = platform::os::get_env("QUENK_HOME");
    c.app_data = platform::os::app_data_dir();
    c.program_data = platform::os::program_data_dir();
    return c;
}

fs::path choose_launcher_root(const RootCandidates& candidates) {
    if (candidates.quenk_home && !candidates.quenk_home->empty())
        return made_absolute(*candidates.quenk_home);
    std::vector<fs::path> tries;
    tries.push_back((candidates.app_data.empty() ? fs::path(".") : candidates.app_data) / ".quenk");
    if (!candidates.program_data.empty()) tries.push_back(candidates.program_data / "QUENK");
    tries.push_back(candidates.last_resort);
    for (const auto& t : tries)
        if (plain_ascii(t)) return made_absolute(t);
    return made_absolute(candidates.last_resort);
}

tl::expected<std::unique_ptr<AppState>, int> start_launcher(LauncherConfig config,
                                                            const RootCandidates& candidates,
                                                            std::string_view embedded_list) {
    auto state = std::make_unique<AppState>();
    state->root = choose_launcher_root(candidates);
    state->log = quenk_core::open_launcher_log(state->root);
    log_line(state->log,
             fmt::format("launcher {} açıldı | {}", kLauncherVersion, state->root.string()));

    auto embedded = quenk_core::parse_manifest(embedded_list);
    if (!embedded) {
        std::fprintf(stderr, "gömülü içerik listesi okunamadı: %s\n",
                     quenk_common::error_log_text(embedded.error()).c_str());
        return tl::unexpected(1);
    }
    state->embedded_content_list = std::move(*embedded);

    auto stats = quenk_core::StatsClient::build();
    if (stats)
        state->stats_connection.emplace(std::move(*stats));
    else
        quenk_core::log_error(state->log, "istatistik", stats.error());
    state->config = std::move(config);
    return state;
}

void fit_main_window(AppHandle& app) {
    Window* window = app.window("main");
    if (!window) return;
    auto area = window->monitor_work_area();
    auto size = window->inner_size();
    if (!area || !size) return;
    if (size->width > area->width || size->height > area->height) {
        window->set_size(
            {std::min(size->width, area->width), std::min(size->height, area->height)});
        window->center();
    }
}

}  // namespace app_launcher
