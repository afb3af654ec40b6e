#pragma once
// The launcher's texture-pack cache: which cached pack a launch loads, and
// whether its file name identifies it to the server as the known pack.

#include "calyra-buf/primitives.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace client::resources {

// The id of the server texture pack, 4bb54932-2bad-3bef-a1ac-182470b85ddb;
// its text names the pack's folder in the launcher's cache.
inline constexpr calyra_buf::Uuid server_pack_id{{0x4b, 0xb5, 0x49, 0x32, 0x2b, 0xad, 0x3b, 0xef,
                                                  0xa1, 0xac, 0x18, 0x24, 0x70, 0xb8, 0x5d, 0xdb}};

struct KnownPack {
    calyra_buf::Uuid id = server_pack_id;
    std::string hash;  // 40 lower-case hexadecimal characters
    bool operator==(const KnownPack&) const = default;
};

// <root>/instance/downloads/<server pack id>
std::filesystem::path texture_pack_cache_dir(const std::filesystem::path& launcher_root);

// The regular file of the cache directory with the latest modification time
// (of equal times the one listed later), among the names the launcher gives
// finished packs (40 hexadecimal digits, optionally ".zip"): its ".part"
// downloads, state file and temporaries never count, nor do symbolic links
// and directories. Nothing when the directory cannot be listed or holds no
// such file.
std::optional<std::filesystem::path> newest_cached_pack(const std::filesystem::path& cache_dir);

// The topmost pack is the known pack when its file name is exactly 40
// hexadecimal digits (of either case; an extension disqualifies it).
std::optional<KnownPack> known_pack_of(std::span<const std::filesystem::path> packs);

}  // namespace client::resources
