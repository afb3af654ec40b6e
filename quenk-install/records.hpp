#pragma once
// The records of one install run. PlayRequest, GameFiles and LaunchedGame
// are the client start's (quenk-launch) and are named here as well.

#include "quenk-common/download.hpp"
#include "quenk-common/progress.hpp"
#include "quenk-launch/launch.hpp"

#include <chrono>
#include <filesystem>
#include <string>

namespace quenk_install {

using quenk_launch::GameFiles;
using quenk_launch::LaunchedGame;
using quenk_launch::PlayRequest;

// The vendor services the game-file steps use (settings of the build).
struct ServiceAddresses {
    std::string version_list_url;
    std::string asset_object_base;

    static ServiceAddresses built_in();
};

// Built once per run and lent to every step.
struct InstallContext {
    std::filesystem::path root;  // absolute
    quenk_common::Downloader downloader;
    quenk_common::ProgressSink& progress;
    ServiceAddresses addresses;
    bool repair = false;
    // How long a refresh of the version description may take when a saved
    // copy can stand in for it.
    std::chrono::milliseconds metadata_deadline{10'000};
};

}  // namespace quenk_install
