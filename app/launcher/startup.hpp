#pragma once
// Launcher start-up: the launcher root, the log, the built-in content list,
// the stats connection, and fitting the main window to its monitor.

#include "app/launcher/app_state.hpp"
#include "app/launcher/shell.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app_launcher {

// The places the root may be, in the order they are tried.
struct RootCandidates {
    std::optional<std::string> quenk_home;  // QUENK_HOME
    std::filesystem::path app_data;      // the user's application-data folder, empty when unknown
    std::filesystem::path program_data;  // the machine-wide program-data folder, empty when unknown
    std::filesystem::path last_resort = "/var/lib/quenk";
};

RootCandidates root_candidates_from_environment();

// QUENK_HOME when set and not empty, whatever it holds; else the first
// candidate whose path is plain ASCII: <app data>/.quenk, <program data>/QUENK,
// the last resort. Made absolute against the current folder.
std::filesystem::path choose_launcher_root(const RootCandidates& candidates);

// Start-up up to the window: root, log (with its first line), the built-in
// content list, the stats connection. A built-in list that does not parse
// writes "gömülü içerik listesi okunamadı: ..." to standard error and gives
// the exit code 1.
tl::expected<std::unique_ptr<AppState>, int> start_launcher(
    LauncherConfig config = {},
    const RootCandidates& candidates = root_candidates_from_environment(),
    std::string_view embedded_list = quenk_core::embedded_content_list());

// Shrinks the window "main" to its monitor's work area when it is larger,
// then centres it. Window failures are ignored.
void fit_main_window(AppHandle& app);

}  // namespace app_launcher
