#pragma once
// The content list: what the launcher installs and starts (game version,
// server, texture pack, stats service), with the mod loader, mods, argument
// lists and game options that the format carries and this launcher keeps.

#include "platform/json/record.hpp"
#include "quenk-common/error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenk_core {

namespace json = platform::json;

enum class ModsPolicy : std::uint8_t { Strict, Open };
constexpr auto json_enum(ModsPolicy) {
    return std::array{json::Variant{ModsPolicy::Strict, "strict"},
                      json::Variant{ModsPolicy::Open, "open"}};
}

struct Server {
    std::string name;
    std::string address;

    static constexpr std::string_view json_name = "Server";
    void fields(auto& v) {
        v("name", name);
        v("address", address);
    }
    bool operator==(const Server&) const = default;
};

struct Pack {
    std::string id;
    std::string url;

    static constexpr std::string_view json_name = "Pack";
    void fields(auto& v) {
        v("id", id);
        v("url", url);
    }
    bool operator==(const Pack&) const = default;
};

struct Stats {
    std::string url;

    static constexpr std::string_view json_name = "Stats";
    void fields(auto& v) { v("url", url); }
    bool operator==(const Stats&) const = default;
};

struct ModFile {
    std::string name;
    std::optional<std::string> project;
    std::optional<std::string> version;
    std::string file;
    std::string url;
    std::string sha512;
    std::uint64_t size = 0;
    bool optional = false;
    std::optional<std::string> description;

    static constexpr std::string_view json_name = "ModFile";
    void fields(auto& v) {
        v("name", name);
        v("project", project);
        v("version", version);
        v("file", file);
        v("url", url);
        v("sha512", sha512);
        v("size", size);
        v("optional", optional, json::defaulted);
        v("description", description);
    }
    bool operator==(const ModFile&) const = default;
};

struct Manifest {
    std::uint32_t schema = 0;
    std::string minecraft;
    std::optional<std::string> fabric_loader;
    Server server;
    std::optional<Pack> pack;
    std::optional<Stats> stats;
    std::vector<ModFile> mods;
    ModsPolicy mods_policy = ModsPolicy::Strict;
    std::vector<std::string> jvm_args;
    std::vector<std::string> game_args;
    std::map<std::string, std::string> options;

    static constexpr std::string_view json_name = "Manifest";
    void fields(auto& v) {
        v("schema", schema);
        v("minecraft", minecraft);
        v("fabric_loader", fabric_loader);
        v("server", server);
        v("pack", pack);
        v("stats", stats);
        v("mods", mods, json::defaulted);
        v("mods_policy", mods_policy, json::defaulted);
        v("jvm_args", jvm_args, json::defaulted);
        v("game_args", game_args, json::defaulted);
        v("options", options, json::defaulted);
    }
    bool operator==(const Manifest&) const = default;
};

// Reads a content list from its bytes as they came. Faults of the JSON or of
// its fields are Read {"İçerik listesi", the reader's text}; a list of schema
// 2 or more is the Message asking for a launcher update.
tl::expected<Manifest, quenk_common::LauncherError> parse_manifest(std::string_view bytes);

// The content list built into the launcher (UTF-8 JSON, CR LF lines).
std::string_view embedded_content_list();

}  // namespace quenk_core
