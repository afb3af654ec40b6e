#pragma once
// The asset store's index: which index file names the store's objects, and
// the resource paths with their object files that it lists.

#include "client/resources/resource_error.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace client::resources {

struct AssetRecord {
    std::string resource_path;  // "assets/<name>"
    std::string object_path;    // "<first two hash characters>/<hash>"
};

struct AssetStoreIndex {
    std::string id;
    std::vector<AssetRecord> assets;  // ascending byte order of the names
};

// The version description next to a client jar: its extension replaced by
// (or, without one, extended with) "json".
std::filesystem::path version_description_path(const std::filesystem::path& client_jar);

tl::expected<AssetStoreIndex, ResourceError> read_asset_store_index(
    const std::filesystem::path& asset_store, const std::filesystem::path& client_jar);

}  // namespace client::resources
