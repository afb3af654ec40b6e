#pragma once
// The Windows services the programs use, in their Linux form: the user's
// application-data folder, the machine-wide program-data folder, the home
// folder, the processor count, the environment and the program's own path.

#include "platform/os/error.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::os {

// The home folder: $HOME, else the user database's entry. Empty when neither
// names one.
std::filesystem::path home_dir();

// The user's application-data folder (Windows: %APPDATA%): $XDG_DATA_HOME
// when it holds an absolute path, else ~/.local/share. Empty when there is
// no home folder either.
std::filesystem::path app_data_dir();

// The machine-wide program-data folder (Windows: %ProgramData%): the first
// absolute entry of $XDG_DATA_DIRS, else /usr/local/share, the first entry
// of that variable's documented default.
std::filesystem::path program_data_dir();

// Logical processors this process may run on (at least 1).
std::size_t processor_count();

// The running program's own file (/proc/self/exe).
tl::expected<std::filesystem::path, Error> executable_path();

// The environment. Names are case-sensitive. set_env and unset_env refuse an
// empty name or one containing '=' (std::errc::invalid_argument) and, as the
// C library's environment is one process-wide table, must not race with
// other threads reading it.
std::optional<std::string> get_env(std::string_view name);
tl::expected<void, Error> set_env(std::string_view name, std::string_view value);
tl::expected<void, Error> unset_env(std::string_view name);
std::vector<std::pair<std::string, std::string>> environment();

// From now on an interrupt or termination signal (SIGINT, SIGTERM) only
// records the request, read with quit_requested(), so that the program ends
// in order wherever it was, before its window exists as well as after.
// A library that installs its own handlers only where none is set (SDL)
// then leaves them alone. Calling it again changes nothing.
// With `close_limit`, a watchdog ends the process with `exit_code` once the
// limit has passed after the first signal, however the main thread is stuck
// (a pack's work that does not end), and a second signal ends it at once.
void catch_quit_signals(std::optional<std::chrono::seconds> close_limit = std::nullopt,
                        int exit_code = 0);
bool quit_requested();

}  // namespace platform::os
