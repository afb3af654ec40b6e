/*
 * Locates the launcher's download folder for the server pack, picks the newest finished pack in
 * it, and derives the known-pack hash from a pack's file name. The functions share no state; a
 * pack whose name ends in .zip can be picked here but never yields a hash.
 */
#include "client/resources/pack_cache.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace client::resources {

namespace fs = std::filesystem;

fs::path texture_pack_cache_dir(const fs::path& launcher_root) {
    return launcher_root / "instance" / "downloads" / server_pack_id.to_string();
}

namespace {

bool launcher_pack_name(std::string_view name) {
    if (name.ends_with(".zip")) name.remove_suffix(4);
    // With the suffix gone, a 44-character name ending in .zip is judged by its first 40
    // characters.
    return name.size() == 40 && std::all_of(name.begin(), name.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

}  // namespace

std::optional<fs::path> newest_cached_pack(const fs::path& cache_dir) {
    std::error_code ec;
    fs::directory_iterator it(cache_dir, ec);
    if (ec) return std::nullopt;
    std::optional<fs::path> best;
    fs::file_time_type best_time{};
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // An entry's errors are kept apart from the listing's, so one unreadable file is skipped
        // and the search goes on.
        std::error_code entry_ec;
        if (it->symlink_status(entry_ec).type() != fs::file_type::regular || entry_ec) continue;
        if (!launcher_pack_name(it->path().filename().string())) continue;
        const auto time = it->last_write_time(entry_ec);
        if (entry_ec) continue;
        // The test for an empty best is needed because a file's time can lie before the default
        // best_time.
        if (!best || time >= best_time) {
            best = it->path();
            best_time = time;
        }
    }
    return best;
}

std::optional<KnownPack> known_pack_of(std::span<const fs::path> packs) {
    if (packs.empty()) return std::nullopt;
    const std::string name = packs.back().filename().string();
    if (name.size() != 40) return std::nullopt;
    KnownPack pack;
    pack.hash.reserve(40);
    for (const char c : name) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Lower-cased so that the hash has one spelling whatever the file name's case.
        pack.hash.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return pack;
}

}  // namespace client::resources
