#pragma once
// The play command: checks the name, takes the busy flag, saves the name,
// obtains the content list, has the install pipeline start the game client,
// hides the window and leaves a watcher that reports the game's end.

#include "app/launcher/command_error.hpp"
#include "platform/rt/threaded.hpp"
#include "quenk-common/progress.hpp"
#include "quenk-core/events.hpp"
#include "quenk-core/launcher_log.hpp"
#include "quenk-core/manifest.hpp"

#include "platform/os/process.hpp"
#include "quenk-launch/launch.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace app_launcher {

namespace rt = platform::rt;

struct AppState;
class AppHandle;

using quenk_launch::LaunchedGame;
using quenk_launch::PlayRequest;

// The install pipeline and its neighbours, as the play command calls them.
struct PlayServices {
    std::function<tl::expected<std::filesystem::path, quenk_common::LauncherError>()> client_path;
    // Installs what the list needs and starts the client.
    std::function<rt::awaitable<tl::expected<LaunchedGame, quenk_common::LauncherError>>(
        AppState&, const quenk_core::Manifest&, const PlayRequest&, quenk_common::ProgressSink&)>
        prepare_and_launch;
};

// The launcher's own pipeline: the client beside the launcher, and the
// install stages with the addresses of the launcher's configuration.
PlayServices default_play_services();

rt::awaitable<tl::expected<void, CommandError>> play(AppState& state, AppHandle& app,
                                                     const PlayServices& services,
                                                     std::string username, bool repair);

// Waits for the client to end, logs it, frees the busy flag, shows and
// focuses the window and sends "game-exited".
rt::awaitable<void> watch_game(AppState& state, AppHandle& app, platform::os::Process process);

}  // namespace app_launcher
