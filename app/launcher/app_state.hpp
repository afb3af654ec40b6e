#pragma once
// The launcher's one shared state, made at start-up and lent to every
// command for the life of the process.

#include "app/launcher/update.hpp"
#include "quenk-core/content_list.hpp"
#include "quenk-core/launcher_log.hpp"
#include "quenk-core/manifest.hpp"
#include "quenk-core/stats.hpp"
#include "quenk-install/pipeline.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace app_launcher {

inline constexpr const char* kLauncherVersion = "0.2.1";

// Where the launcher's outside services are and how they are checked; the
// defaults are the build's settings.
struct LauncherConfig {
    quenk_core::ContentListSource content_list = quenk_core::ContentListSource::built_in();
    UpdaterConfig updater = UpdaterConfig::built_in();
    quenk_install::PipelineOptions pipeline{};
};

struct AppState {
    std::filesystem::path root;
    quenk_core::Manifest embedded_content_list;
    quenk_core::LauncherLog log;
    std::optional<quenk_core::StatsClient> stats_connection;
    // The last summary line of the stats command; its lock is taken outside
    // the log's.
    std::mutex last_stats_log_mutex;
    std::string last_stats_log;
    // True while a play run prepares or its game runs.
    std::atomic<bool> busy{false};
    // Set once the stats command has logged that it kept a token back.
    std::atomic<bool> token_notice_logged{false};
    // Set once the update command has logged that the build's key does not decode.
    std::atomic<bool> update_key_notice_logged{false};
    LauncherConfig config;
};

}  // namespace app_launcher
