/*
 * Finds which index file describes the asset store and turns its name-to-hash table into resource
 * paths paired with object paths. The JSON beside the client jar is asked first. When it gives no
 * usable id, the newest JSON file in the store's indexes directory is taken instead. Ids and
 * hashes come from files and end up inside paths, so both are checked character by character
 * before a path is built from them.
 */
#include "client/resources/asset_index.hpp"
#include "platform/base/text.hpp"

#include "platform/json/record.hpp"
#include "platform/os/files.hpp"

#include <fmt/format.h>

#include <map>
#include <optional>

namespace client::resources {

namespace json = platform::json;
namespace fs = std::filesystem;

namespace {

// Index files of the real game are well under this; a larger one is refused
// rather than read whole.
constexpr std::size_t max_index_bytes = 256 * 1024 * 1024;
constexpr std::size_t max_version_bytes = 64 * 1024 * 1024;

// Parsed through fields(), which binds the JSON key to the member.
struct IndexObject {
    std::string hash;

    static constexpr std::string_view json_name = "IndexObject";
    void fields(auto& v) { v("hash", hash); }
};

struct IndexFile {
    std::map<std::string, IndexObject> objects;

    static constexpr std::string_view json_name = "IndexFile";
    void fields(auto& v) { v("objects", objects); }
};

// With no slash or backslash among the accepted characters, an id stays one file name inside the
// indexes directory. Dots are allowed because ids such as "1.19" contain them.
bool valid_id(std::string_view id) {
    if (id.empty()) return false;
    for (const char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Hexadecimal only, so an object path can never leave the objects directory.
bool valid_hash(std::string_view hash) {
    // The object path takes the first two characters as its directory, so a shorter hash has no
    // valid path.
    if (hash.size() < 2) return false;
    for (const char c : hash) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!ok) return false;
    }
    return true;
}

// The error_code overload makes a path that cannot be examined count as not a regular file instead
// of throwing.
bool regular_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The id that the version description names, when its index file exists.
std::optional<std::string> described_id(const fs::path& indexes, const fs::path& client_jar) {
    // A missing, oversized or malformed description is not reported: an empty result sends the
    // caller to its directory scan.
    auto text = platform::os::read_file(version_description_path(client_jar), max_version_bytes);
    if (!text) return std::nullopt;
    auto doc = json::parse(*text);
    if (!doc) return std::nullopt;
    const json::Value* id = nullptr;
    if (const json::Value* asset_index = doc->find("assetIndex")) id = asset_index->find("id");
    // "assets" is consulted when "assetIndex" or its "id" is absent. An "id" that is present but
    // is not a string, or has a bad character, ends the search without trying "assets".
    if (id == nullptr) {
        const json::Object* root = doc->if_object();
        if (root == nullptr || root->empty()) return std::nullopt;
        id = root->find("assets");
        if (id == nullptr) return std::nullopt;
    }
    const std::string* s = id->if_string();
    if (s == nullptr || !valid_id(*s)) return std::nullopt;
    if (!regular_file(indexes / fmt::format("{}.json", *s))) return std::nullopt;
    return *s;
}

}  // namespace

fs::path version_description_path(const fs::path& client_jar) {
    fs::path p = client_jar;
    p.replace_extension("json");
    return p;
}

tl::expected<AssetStoreIndex, ResourceError> read_asset_store_index(const fs::path& asset_store,
                                                                    const fs::path& client_jar) {
    const fs::path indexes = asset_store / "indexes";
    AssetStoreIndex result;
    fs::path index_file;
    if (auto id = described_id(indexes, client_jar)) {
        result.id = std::move(*id);
        index_file = indexes / fmt::format("{}.json", result.id);
    } else {
        std::error_code ec;
        fs::directory_iterator it(indexes, ec);
        if (ec) return tl::unexpected(resource_error_io(indexes, ec));
        std::optional<fs::path> best;
        fs::file_time_type best_time{};
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) return tl::unexpected(resource_error_io(indexes, ec));
            const fs::path& p = it->path();
            const std::string name = p.filename().string();
            const auto dot = name.rfind('.');
            // The last dot splits the name, so "1.19.json" qualifies with id "1.19", while ".json"
            // is skipped because its id would be empty.
            if (dot == std::string::npos || dot == 0 || name.substr(dot + 1) != "json") continue;
            if (!regular_file(p)) continue;
            std::error_code time_ec;
            auto time = fs::last_write_time(p, time_ec);
            // A file whose time cannot be read counts as dating from 1970. It loses to newer files
            // but can still be chosen when nothing else is there.
            if (time_ec)
                time = fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point{});
            // With >=, the later one in iteration order wins between equal times, and that order
            // is unspecified.
            if (!best || time >= best_time) {
                best = p;
                best_time = time;
            }
        }
        if (!best)
            return tl::unexpected(resource_error_invalid(ResourceError::Invalid::Kind::NoAssetIndex,
                                                         display_path(indexes)));
        index_file = *best;
        const std::string name = best->filename().string();
        // Only the id is made valid UTF-8; the file is opened through its unchanged path.
        result.id = platform::text::utf8_lossy(std::string_view(name).substr(0, name.rfind('.')));
    }

    auto text = platform::os::read_file(index_file, max_index_bytes);
    if (!text) return tl::unexpected(resource_error_io(index_file, text.error().code));
    const std::string what = fmt::format("Varlık dizini ({})", display_path(index_file));
    auto parsed = json::from_json<IndexFile>(*text);
    if (!parsed) return tl::unexpected(resource_error_parse(what, parsed.error()));

    result.assets.reserve(parsed->objects.size());
    // std::map iterates in ascending byte order of the names, which gives the order promised for
    // the assets. One bad hash rejects the whole index rather than dropping that entry.
    for (const auto& [name, object] : parsed->objects) {
        if (!valid_hash(object.hash))
            return tl::unexpected(resource_error_parse(
                what, ResourceError::Parse::Fault::Kind::BadAssetHash, name, object.hash));
        // A hash "2ab4" under the name "a/b.png" gives "assets/a/b.png" and "2a/2ab4".
        result.assets.push_back(
            AssetRecord{fmt::format("assets/{}", name),
                        fmt::format("{}/{}", object.hash.substr(0, 2), object.hash)});
    }
    return result;
}

}  // namespace client::resources
