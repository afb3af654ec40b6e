#pragma once
// The error a command gives the page: a kind by the launcher error's case,
// the player's message and the detail with verification values or causes.

#include "quenk-common/error.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace app_launcher {

enum class CommandErrorKind : std::uint8_t { Network, Disk, Integrity, Data, Input, Launch };

// "network", "disk", "integrity", "data", "input", "launch"
std::string_view command_error_kind_key(CommandErrorKind kind);

struct CommandError {
    CommandErrorKind kind = CommandErrorKind::Input;
    std::string message;
    std::string detail;

    // {"kind", "message", "detail"}
    std::string to_json() const;
    bool operator==(const CommandError&) const = default;
};

CommandError command_error_from(quenk_common::LauncherError error);

}  // namespace app_launcher
