#pragma once
// Start-up: from the command line and the launcher's files to one
// start-up configuration, the network thread's record and the channels.

#include "client-net/messages.hpp"
#include "client/render/blocks/bake_warnings.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/pack_cache.hpp"
#include "client/shell/cli.hpp"
#include "client/shell/settings.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace client::shell {

inline constexpr std::string_view game_version = "26.2";

struct ClientConfig {
    std::filesystem::path client_jar;
    std::vector<std::filesystem::path> packs;
    Settings settings = default_settings();
    std::optional<std::filesystem::path> asset_store;
    std::optional<std::filesystem::path> settings_path;
    std::optional<std::filesystem::path> fps_log;
    std::optional<std::vector<ScenarioStep>> scenario;
    WindowSize window_size;
    bool background = false;
    // Where the bake and the game's consumers share the stacks' indexes
    // (and write each stack warning once); owned by the client's start.
    resources::LayerIndexCache* layer_indexes = nullptr;

    // The resource stack every consumer reads.
    resources::LayerInputs layer_inputs() const {
        return {client_jar, packs, asset_store, layer_indexes};
    }

    explicit ClientConfig(std::filesystem::path jar);
    ClientConfig(const ClientConfig&);
    ClientConfig(ClientConfig&&) noexcept;
    ClientConfig& operator=(const ClientConfig&);
    ClientConfig& operator=(ClientConfig&&) noexcept;
    ~ClientConfig();
};

struct NetStartConfig {
    std::optional<std::filesystem::path> skins_dir;
    std::optional<std::filesystem::path> session_file;
    std::optional<resources::KnownPack> known_pack;
    std::string address;
    std::string username;
    // The settings' render distance, which the server is asked for.
    std::uint8_t view_distance = 12;
};

// The two variables start-up reads; an empty value counts as unset.
struct Environment {
    std::optional<std::string> quenk_home;
    std::optional<std::string> appdata;
    static Environment from_process();
};

std::optional<std::filesystem::path> find_launcher_root(const Environment& env);

struct Startup {
    ClientConfig config;
    NetStartConfig net;
};

// Steps 2 to 9 of start-up: warnings go to `err`, a fatal problem is the error.
tl::expected<Startup, ClientError> prepare_startup(ClientArgs args, const Environment& env,
                                                   std::FILE* err);

// The lines that report what the block-model baking fell back on: the four
// sets of names, then one line per unreadable file of a texture pack, per
// model file refused for its elements, per heavy block and per model loop.
using render::BakeWarnings;
std::vector<std::string> bake_warning_lines(const BakeWarnings& warnings);

}  // namespace client::shell
