#pragma once
// Self-update: the update feed latest.json on the download host, the
// package's minisign signature, and the hand-over to its installer.

#include "app/launcher/command_error.hpp"
#include "platform/rt/threaded.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app_launcher {

namespace rt = platform::rt;

struct AppState;
class AppHandle;

// Starts an installer without a shell; gives an Update error with the operating
// system's text when it cannot be started.
using InstallerStarter = std::function<tl::expected<void, quenk_common::LauncherError>(
    const std::filesystem::path& program, const std::vector<std::string>& params)>;

struct UpdaterConfig {
    std::string endpoint;    // https://<download host>/latest.json
    std::string public_key;  // Base64 of the minisign public-key file
    std::string running_version = "0.2.1";
    // Only tests against a loopback server turn this on.
    bool insecure_transport = false;
    // The launcher's own arguments after the program name, passed on to the installer.
    std::vector<std::string> launcher_args;
    // A stalled or endless host must not hold the command or the memory forever.
    std::size_t feed_limit = 1024 * 1024;
    std::size_t package_limit = 512 * 1024 * 1024;
    // The whole update check, feed and all: play waits for it, so a host
    // that stalls or trickles must not hold the button.
    std::chrono::milliseconds check_deadline{10'000};
    // The package download fails when slower than this many bytes a second.
    std::uint32_t package_min_rate = 1024;
    std::filesystem::path temp_dir;  // empty: the system's
    InstallerStarter start_installer;

    static UpdaterConfig built_in();
};

// Spawns `program` with `params` (a bare name is looked up in PATH).
tl::expected<void, quenk_common::LauncherError> start_installer_process(
    const std::filesystem::path& program, const std::vector<std::string>& params);

struct UpdateFeed {
    std::string version;  // as the updater prints it, no leading "v"
    std::string url;
    std::string signature;
};

// Reads latest.json; the texts of its faults are the updater's own.
tl::expected<UpdateFeed, quenk_common::LauncherError> parse_update_feed(std::string_view body);

// The first entry of an update archive whose extension is exe or msi: the
// extension in lower case and the entry's bytes.
tl::expected<std::pair<std::string, std::string>, quenk_common::LauncherError> installer_in_zip(
    std::string_view data);

// Hands the verified package (an installer, or an archive holding one) to
// its installer, written under the configuration's temporary directory.
tl::expected<void, quenk_common::LauncherError> install_update_package(const UpdaterConfig& config,
                                                                       std::string_view package);

// false when no newer launcher is published; nothing when an installer was
// started (the process is ending); else the failure as a command error.
rt::awaitable<tl::expected<std::optional<bool>, CommandError>> update_launcher(AppState& state,
                                                                               AppHandle& app);

}  // namespace app_launcher
