#pragma once
// The launcher's settings file launcher.json (the last player name) and the
// session token file that the game client leaves under oturum/.

#include "quenk-common/error.hpp"
#include "quenk-core/json_nullable.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenk_core {

struct Settings {
    Nullable<std::string> username;

    static constexpr std::string_view json_name = "Settings";
    static constexpr bool json_array_form = true;
    void fields(auto& v) { v("username", username, json::defaulted); }
};

struct TokenFile {
    std::string token;
    std::string name;
    std::uint64_t expires = 0;

    static constexpr std::string_view json_name = "TokenFile";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("token", token, json::defaulted);
        v("name", name, json::defaulted);
        v("expires", expires, json::defaulted);
    }
};

// The name saved by the last play run; nothing when launcher.json is
// missing, unreadable, malformed or holds no name.
std::optional<std::string> read_launcher_username(const std::filesystem::path& root);

// Writes launcher.json (pretty, two-space indent) holding only this name.
tl::expected<void, quenk_common::LauncherError> save_launcher_username(
    const std::filesystem::path& root, std::string_view name);

// Every byte an ASCII letter or digit, "-", "." or "_" (the empty text passes).
bool token_chars_valid(std::string_view token);

// The token of oturum/<name>.json when it is usable now: not expired, issued
// for this player (ASCII case folded), non-empty and of plain characters.
std::optional<std::string> read_session_token(const std::filesystem::path& root,
                                              std::string_view player_name, std::uint64_t now);

}  // namespace quenk_core
