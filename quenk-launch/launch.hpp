#pragma once
// Starting the game client (package quenk-launch): its command line,
// environment, working folder and output log, and the three-second check
// that it did not die at once.

#include "platform/rt/threaded.hpp"
#include "quenk-common/error.hpp"
#include "quenk-common/progress.hpp"

#include "platform/os/process.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenk_launch {

// One play, as the play command asks for it.
struct PlayRequest {
    std::string player_name;                  // already validated
    std::filesystem::path client_executable;  // client_path()
    bool repair = false;
};

// What the two game-file steps produce for the client.
struct GameFiles {
    std::filesystem::path client_jar;   // versions/<version>/<version>.jar
    std::filesystem::path asset_store;  // assets
};

// A started client that passed its first three seconds.
struct LaunchedGame {
    platform::os::Process process;
    std::uint32_t process_id = 0;
    std::filesystem::path output_log;  // logs/oyun-cikti.log
};

// The client program beside the launcher's own executable ("quenk-client";
// "quenk-client.exe" on Windows). Error: Launch "launcher'ın kendi yeri
// okunamadı ({})".
tl::expected<std::filesystem::path, quenk_common::LauncherError> client_path();

// The arguments, in order: --adres, --ad, --jar, --depo, --oturum, and
// --paket only with a pack.
std::vector<std::string> client_arguments(const std::filesystem::path& root,
                                          std::string_view server_address,
                                          const PlayRequest& request, const GameFiles& files,
                                          const std::optional<std::filesystem::path>& pack);

// Empty, beginning with "-" or holding white space (ASCII or Unicode).
bool server_address_is_valid(std::string_view address);

// The last `count` lines of a client's output, decoded as UTF-8 with invalid
// sequences replaced; a "\r" before a line's "\n" is dropped.
std::string last_lines(std::string_view output, std::size_t count = 25);

struct LaunchOptions {
    // A client that ends within this time failed to start.
    std::chrono::milliseconds probation{3000};
};

// Starts the client under `root` with the content list's server address and
// watches it for the probation time. Reports started and, once the client has
// lasted, finished of the stage launch; a failure gets no finished.
platform::rt::awaitable<tl::expected<LaunchedGame, quenk_common::LauncherError>> launch_client(
    std::filesystem::path root, std::string server_address, PlayRequest request, GameFiles files,
    std::optional<std::filesystem::path> pack, quenk_common::ProgressSink& progress,
    LaunchOptions options = {});

}  // namespace quenk_launch
