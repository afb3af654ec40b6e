#pragma once
// The game vendor's version metadata as typed records (the version list, a
// version description and an asset index), and the readers of their files
// under the launcher root. Reading follows the JSON layer's record rules:
// exact keys, unknown keys skipped, a repeated known key refused, required,
// optional (absent or null) and defaulted fields, and the array form of a
// record where it is allowed.

#include "quenk-common/error.hpp"

#include "platform/json/json.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quenk_install::mojang {

namespace json = platform::json;

// The vendor's documents are a few hundred kilobytes; the readers refuse
// anything above this, and a download of one stops there.
inline constexpr std::size_t kMaxDocument = 64 * 1024 * 1024;

struct VersionEntry {
    std::string id;
    std::string url;
    std::string sha1;

    static constexpr std::string_view json_name = "VersionEntry";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("id", id);
        v("url", url);
        v("sha1", sha1);
    }
    bool operator==(const VersionEntry&) const = default;
};

struct VersionList {
    std::vector<VersionEntry> versions;

    static constexpr std::string_view json_name = "VersionList";
    static constexpr bool json_array_form = true;
    void fields(auto& v) { v("versions", versions); }
    bool operator==(const VersionList&) const = default;
};

enum class RuleAction : std::uint8_t { Allow, Disallow };
constexpr auto json_enum(RuleAction) {
    return std::array{json::Variant{RuleAction::Allow, "allow"},
                      json::Variant{RuleAction::Disallow, "disallow"}};
}

struct OsRule {
    std::optional<std::string> name;
    std::optional<std::string> arch;
    std::optional<json::Value> version;
    std::optional<json::Value> versionRange;

    static constexpr std::string_view json_name = "OsRule";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("name", name);
        v("arch", arch);
        v("version", version);
        v("versionRange", versionRange);
    }
    bool operator==(const OsRule&) const = default;
};

struct Rule {
    RuleAction action = RuleAction::Allow;
    std::optional<OsRule> os;
    std::map<std::string, bool> features;

    static constexpr std::string_view json_name = "Rule";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("action", action);
        v("os", os);
        v("features", features, json::defaulted);
    }
    bool operator==(const Rule&) const = default;
};

// A text, or a list of texts.
struct ArgValue {
    std::variant<std::string, std::vector<std::string>> value;
    bool operator==(const ArgValue&) const = default;
};

struct RuledArg {
    std::vector<Rule> rules;
    ArgValue value;

    static constexpr std::string_view json_name = "Ruled";
    void fields(auto& v) {
        v("rules", rules, json::defaulted);
        v("value", value);
    }
    bool operator==(const RuledArg&) const = default;
};

// A plain text, or an object with rules and a value.
struct ArgEntry {
    std::variant<std::string, RuledArg> value;
    bool operator==(const ArgEntry&) const = default;
};

struct Arguments {
    std::vector<ArgEntry> game;
    std::vector<ArgEntry> jvm;

    static constexpr std::string_view json_name = "Arguments";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("game", game, json::defaulted);
        v("jvm", jvm, json::defaulted);
    }
    bool operator==(const Arguments&) const = default;
};

struct Artifact {
    std::string url;
    std::optional<std::string> sha1;
    std::optional<std::uint64_t> size;
    std::optional<std::string> path;

    static constexpr std::string_view json_name = "Artifact";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("url", url);
        v("sha1", sha1);
        v("size", size);
        v("path", path);
    }
    bool operator==(const Artifact&) const = default;
};

struct LibraryDownloads {
    std::optional<Artifact> artifact;

    static constexpr std::string_view json_name = "LibraryDownloads";
    static constexpr bool json_array_form = true;
    void fields(auto& v) { v("artifact", artifact); }
    bool operator==(const LibraryDownloads&) const = default;
};

struct Library {
    std::string name;
    std::optional<LibraryDownloads> downloads;
    std::vector<Rule> rules;
    std::optional<std::string> url;
    std::optional<std::string> sha1;
    std::optional<std::uint64_t> size;

    static constexpr std::string_view json_name = "Library";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("name", name);
        v("downloads", downloads);
        v("rules", rules, json::defaulted);
        v("url", url);
        v("sha1", sha1);
        v("size", size);
    }
    bool operator==(const Library&) const = default;
};

struct VersionDownloads {
    Artifact client;

    static constexpr std::string_view json_name = "VersionDownloads";
    static constexpr bool json_array_form = true;
    void fields(auto& v) { v("client", client); }
    bool operator==(const VersionDownloads&) const = default;
};

// The description's reference to its asset index: `id` and the fields of an
// Artifact in one object (no array form).
struct AssetIndexRef {
    std::string id;
    std::string url;
    std::optional<std::string> sha1;
    std::optional<std::uint64_t> size;
    std::optional<std::string> path;

    static constexpr std::string_view json_name = "AssetIndexRef";
    void fields(auto& v) {
        v("id", id);
        v("url", url);
        v("sha1", sha1);
        v("size", size);
        v("path", path);
    }
    bool operator==(const AssetIndexRef&) const = default;
};

struct JavaVersion {
    std::string component;
    std::uint32_t majorVersion = 0;

    static constexpr std::string_view json_name = "JavaVersion";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("component", component);
        v("majorVersion", majorVersion);
    }
    bool operator==(const JavaVersion&) const = default;
};

struct VersionJson {
    std::string type;
    std::string mainClass;
    std::optional<Arguments> arguments;
    AssetIndexRef assetIndex;
    VersionDownloads downloads;
    std::optional<JavaVersion> javaVersion;
    std::vector<Library> libraries;

    // Out of line: the whole version document is too much code to copy or
    // compare in every file that holds one.
    VersionJson();
    VersionJson(const VersionJson&);
    VersionJson(VersionJson&&) noexcept;
    VersionJson& operator=(const VersionJson&);
    VersionJson& operator=(VersionJson&&) noexcept;
    ~VersionJson();

    static constexpr std::string_view json_name = "VersionJson";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("type", type, json::defaulted);
        v("mainClass", mainClass);
        v("arguments", arguments);
        v("assetIndex", assetIndex);
        v("downloads", downloads);
        v("javaVersion", javaVersion);
        v("libraries", libraries, json::defaulted);
    }
    bool operator==(const VersionJson&) const;
};

struct AssetObject {
    std::string hash;
    std::uint64_t size = 0;

    static constexpr std::string_view json_name = "AssetObject";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("hash", hash);
        v("size", size);
    }
    bool operator==(const AssetObject&) const = default;
};

struct AssetIndex {
    std::map<std::string, AssetObject> objects;

    static constexpr std::string_view json_name = "AssetIndex";
    static constexpr bool json_array_form = true;
    void fields(auto& v) { v("objects", objects); }
    bool operator==(const AssetIndex&) const = default;
};

// Whole buffers read as one document.
tl::expected<VersionList, json::Error> read_version_list(std::string_view text);
tl::expected<VersionJson, json::Error> read_version_json(std::string_view text);
tl::expected<AssetIndex, json::Error> read_asset_index(std::string_view text);

// Files: File {path, the system's error} when the file cannot be read;
// Read {label, the reader's text with line and column} when it is invalid.
tl::expected<VersionList, quenk_common::LauncherError> read_version_list_file(
    const std::filesystem::path& path, std::string_view label);
tl::expected<VersionJson, quenk_common::LauncherError> read_version_json_file(
    const std::filesystem::path& path);
tl::expected<AssetIndex, quenk_common::LauncherError> read_asset_index_file(
    const std::filesystem::path& path, std::string_view label);
// The description on disk when it can be read and is valid; nothing otherwise.
std::optional<VersionJson> read_cached_version_json(const std::filesystem::path& path);

}  // namespace quenk_install::mojang

namespace platform::json {

template <>
struct Codec<quenk_install::mojang::ArgValue> {
    static tl::expected<void, Error> read(Reader& reader, quenk_install::mojang::ArgValue& out);
    static tl::expected<void, Error> write(Writer& writer,
                                           const quenk_install::mojang::ArgValue& value);
};

template <>
struct Codec<quenk_install::mojang::ArgEntry> {
    static tl::expected<void, Error> read(Reader& reader, quenk_install::mojang::ArgEntry& out);
    static tl::expected<void, Error> write(Writer& writer,
                                           const quenk_install::mojang::ArgEntry& value);
};

// Compiled once, in arguments.cpp, with the rest of the rule and argument
// records, apart from the documents that hold them.
extern template struct Codec<quenk_install::mojang::Rule>;
extern template struct Codec<quenk_install::mojang::Arguments>;
// Compiled once, in downloads.cpp, with the rest of the records of what a
// version description lists for download.
extern template struct Codec<quenk_install::mojang::Artifact>;
extern template struct Codec<quenk_install::mojang::LibraryDownloads>;
extern template struct Codec<quenk_install::mojang::Library>;
extern template struct Codec<quenk_install::mojang::VersionDownloads>;
// Compiled once, in asset_index.cpp.
extern template struct Codec<quenk_install::mojang::AssetObject>;
extern template struct Codec<quenk_install::mojang::AssetIndex>;

}  // namespace platform::json
