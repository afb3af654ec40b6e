/*
 * Loads and saves the last player name and loads a player's session token. Both readers turn every
 * failure into nullopt, so a caller cannot tell a missing file from a malformed or refused one.
 */
#include "quenk-core/session.hpp"

#include "quenk-common/paths.hpp"
#include "quenk-core/fs.hpp"

namespace quenk_core {

namespace fs = std::filesystem;

std::optional<std::string> read_launcher_username(const fs::path& root) {
    auto text = read_file(root / "launcher.json");
    if (!text) return std::nullopt;
    auto settings = json::from_json<Settings>(*text);
    if (!settings) return std::nullopt;
    return std::move(settings->username.value);
}

tl::expected<void, quenk_common::LauncherError> save_launcher_username(const fs::path& root,
                                                                       std::string_view name) {
    // The file is rebuilt from this record alone, so other keys in an existing launcher.json are
    // lost.
    Settings settings{std::string(name)};
    return write_file_atomic(root / "launcher.json",
                             platform::must(json::to_json(settings, json::Style::Pretty)));
}

bool token_chars_valid(std::string_view token) {
    for (unsigned char c : token) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> read_session_token(const fs::path& root, std::string_view player_name,
                                              std::uint64_t now) {
    auto text = read_file(quenk_common::session_file_path(root, player_name));
    if (!text) return std::nullopt;
    auto file = json::from_json<TokenFile>(*text);
    if (!file) return std::nullopt;
    // The expiry second itself no longer counts: with expires 1000, the token is usable at 999 but
    // not at 1000.
    if (now >= file->expires) return std::nullopt;
    if (quenk_common::ascii_lower(file->name) != quenk_common::ascii_lower(player_name))
        return std::nullopt;
    // token_chars_valid accepts empty text, so emptiness needs its own test.
    if (file->token.empty() || !token_chars_valid(file->token)) return std::nullopt;
    return std::move(file->token);
}

}  // namespace quenk_core
