#pragma once
// The client's command line: the launcher starts the client with these
// options, and a user or a test can give the same ones by hand.

#include "client-net/thread/address.hpp"
#include "client/shell/scenario.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace client::shell {

struct WindowSize {
    std::uint32_t width = 1280;
    std::uint32_t height = 720;
    bool operator==(const WindowSize&) const = default;
};

struct ClientArgs {
    std::string address;
    std::string username;
    std::optional<std::filesystem::path> client_jar;
    std::vector<std::filesystem::path> packs;
    bool no_pack = false;
    std::optional<std::filesystem::path> asset_store;
    std::optional<std::filesystem::path> settings;
    bool no_settings = false;
    std::optional<std::filesystem::path> session_file;
    WindowSize size;
    bool vsync = false;
    std::optional<float> fov;
    std::optional<std::uint8_t> view_distance;
    bool mute = false;
    std::optional<std::filesystem::path> fps_log;
    std::optional<std::vector<ScenarioStep>> script;
    bool background = false;
};

// The parser stopped the program itself: help or version (code 0, text for
// standard output) or a command-line error (code 2, text for standard error).
struct CliExit {
    int code = 0;
    std::string out;
    std::string err;
};

inline constexpr std::string_view client_version = "0.1.0";

// `args` excludes the program name.
std::variant<ClientArgs, CliExit> parse_client_args(const std::vector<std::string>& args);

// A --boyut value that is not `WIDTHxHEIGHT` with both at least 1.
struct BadWindowSize {
    std::string value;
    std::string display() const;
};
tl::expected<WindowSize, BadWindowSize> parse_window_size(std::string_view value);

}  // namespace client::shell
