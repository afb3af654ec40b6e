#pragma once
// The game-file steps (module mojang): the version description with the
// client jar (stage game), and the asset index with its objects (stage assets).

#include "quenk-install/metadata.hpp"
#include "quenk-install/records.hpp"

#include "platform/rt/threaded.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <string>

namespace quenk_install::mojang {

namespace rt = platform::rt;
using quenk_common::LauncherError;

// Downloads the version list afresh, finds the version in it, makes sure the
// description on disk has the listed SHA-1 (downloading it otherwise) and
// reads it. Sends no progress.
rt::awaitable<tl::expected<VersionJson, LauncherError>> fetch_version_metadata(
    std::filesystem::path root, std::string version_list_url,
    const quenk_common::Downloader& downloader, std::string version,
    std::filesystem::path description_path);

struct InstalledVersion {
    std::filesystem::path client_jar;
    VersionJson description;
};

// The version description (a saved copy stands in, with a note, when the
// refresh fails or takes too long) and the client jar.
rt::awaitable<tl::expected<InstalledVersion, LauncherError>> install_game_version(
    const InstallContext& context, std::string version);

// The asset index the description names and every object it lists; gives
// the asset store (root/assets).
rt::awaitable<tl::expected<std::filesystem::path, LauncherError>> install_assets(
    const InstallContext& context, const VersionJson& description);

}  // namespace quenk_install::mojang
