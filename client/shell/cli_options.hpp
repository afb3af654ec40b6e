#pragma once
// The command line as the parser library reads it: each option's values as
// text, before the client's own checks turn them into ClientArgs.

#include "client/shell/cli.hpp"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace client::shell::detail {

struct RawClientArgs {
    std::vector<std::string> address, username, jar, packs, depot, settings, session, size, fov,
        view, fps_log, script;
    bool no_pack = false;
    bool no_settings = false;
    bool vsync = false;
    bool mute = false;
    bool background = false;
};

// Help, version and the parser's own errors (an unknown or repeated option,
// a missing value, options that exclude each other) end here as a CliExit.
std::variant<RawClientArgs, CliExit> read_client_options(const std::vector<std::string>& args);

// Code 2 with the message, the usage line and the pointer to --help.
CliExit usage_error(std::string_view message);

}  // namespace client::shell::detail
