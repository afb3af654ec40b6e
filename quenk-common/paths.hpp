#pragma once
// Path rules under the launcher root, the check that a text from outside can
// serve as one file name, and asset object addresses.

#include "quenk-common/error.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenk_common {

// Succeeds with the name unchanged when it can serve as one file or directory
// name: not empty, not "." or "..", not ending in "." or a space, without
// characters below U+0020, U+007F-U+009F or any of " * / : < > ? \ |, and
// not a device name of Windows (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM and
// LPT followed by 0-9, ¹, ² or ³; before its first dot less trailing spaces,
// any case). Otherwise Read {label, "geçersiz ad: " + the name
// quoted}. The same rule holds on every platform, so a content list that
// works here works everywhere.
tl::expected<std::string, LauncherError> check_path_name(std::string_view name,
                                                         std::string_view label);

// base without its trailing "/", "/", the first two characters of the hash,
// "/", the hash.
std::string asset_object_url(std::string_view base, std::string_view hash);

// ASCII letters A-Z lowered, everything else unchanged.
std::string ascii_lower(std::string_view text);

// Exactly `length` characters, each one of 0-9 and a-f.
bool is_lower_hex(std::string_view text, std::size_t length);

// The next Unicode scalar value of UTF-8 text at `i`, moving `i` past it; for
// an invalid sequence nothing, and `i` moves past its first byte.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& i);

// root/versions/<version>
std::filesystem::path version_path(const std::filesystem::path& root, std::string_view version);
// root/oturum/<player name in ASCII lower case>.json
std::filesystem::path session_file_path(const std::filesystem::path& root,
                                        std::string_view player_name);
// root/cache/stats
std::filesystem::path stats_cache_dir(const std::filesystem::path& root);

// The path's full text with ".part" appended: the download's part file.
std::filesystem::path part_path(const std::filesystem::path& target);

}  // namespace quenk_common
