/*
 * Turns the parsed arguments and two environment variables into the configurations of the client
 * and of its network side, and formats the bake's warnings as console lines. prepare_startup()
 * first finds the launcher's directory, which then supplies what the arguments leave out: the
 * settings file, the asset store, the pack and the jar. Unreadable settings or an empty pack cache
 * cost only a printed warning, while a named pack or a jar that is not a file ends start-up with
 * an error. The arguments and the local values are moved into the result at the end, so whatever
 * needs them must read them before that.
 */
#include "client/shell/startup.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace client::shell {
namespace fs = std::filesystem;
namespace {

// The error_code overload keeps a failing lookup from throwing: a missing path, a directory or an
// unreadable parent all give false.
bool names_regular_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);  // follows symbolic links
}

// getenv() returns null for an unset variable; that and an empty value both become nullopt, so
// later code has one case to test.
std::optional<std::string> non_empty(const char* value) {
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

Environment Environment::from_process() {
    return Environment{non_empty(std::getenv("QUENK_HOME")), non_empty(std::getenv("APPDATA"))};
}

// QUENK_HOME is the root itself and wins, while APPDATA is only its parent: `C:/x` gives
// `C:/x/.quenk`. With neither there is no root, which is not yet an error.
std::optional<fs::path> find_launcher_root(const Environment& env) {
    if (env.quenk_home && !env.quenk_home->empty()) return fs::path(*env.quenk_home);
    if (env.appdata) return fs::path(*env.appdata) / ".quenk";
    return std::nullopt;
}

tl::expected<Startup, ClientError> prepare_startup(ClientArgs args, const Environment& env,
                                                   std::FILE* err) {
    const auto root = find_launcher_root(env);

    Settings settings = default_settings();
    std::optional<fs::path> settings_path;
    // With no_settings the path stays empty too, so the config carries no settings file at all,
    // not merely unread settings.
    if (!args.no_settings) {
        if (args.settings)
            settings_path = *args.settings;
        else if (root)
            settings_path = *root / "client" / "options.json";
    }
    if (settings_path) {
        // Settings are replaced only on success, so a failed load leaves the defaults whole. The
        // path is kept either way and still reaches the config.
        if (auto loaded = load_settings(*settings_path))
            settings = std::move(*loaded);
        else
            fmt::print(err, "Uyarı: {}; varsayılan ayarlarla açılıyor.\n",
                       loaded.error().display());
    }
    // Arguments go over the loaded values and before sanitize_settings(), so both obey the same
    // ranges. vsync and mute work one way: leaving them out keeps what the file says.
    if (args.vsync) settings.vsync = true;
    if (args.fov) settings.fov = *args.fov;
    if (args.view_distance) settings.render_distance = *args.view_distance;
    if (args.mute) settings.volumes.master() = 0.0f;
    settings = sanitize_settings(std::move(settings));
    // A value given for this launch is used as the settings' range allows;
    // the player is told which one that is.
    if (args.fov && !(settings.fov == *args.fov))
        fmt::print(err, "Uyarı: --fov {} {}–{} aralığında değil; {} kullanılıyor.\n", *args.fov,
                   min_fov, max_fov, settings.fov);
    if (args.view_distance && settings.render_distance != *args.view_distance)
        fmt::print(err, "Uyarı: --gorus {} {}–{} aralığında değil; {} kullanılıyor.\n",
                   *args.view_distance, min_render_distance, max_render_distance,
                   settings.render_distance);

    // A store given by argument is taken unchecked; the launcher's own counts only if its
    // directory exists. Otherwise both the store and the skins directory below stay unset.
    std::optional<fs::path> asset_store = args.asset_store;
    if (!asset_store && root) {
        std::error_code ec;
        if (fs::is_directory(*root / "assets", ec)) asset_store = *root / "assets";
    }
    std::optional<fs::path> skins_dir;
    if (asset_store) skins_dir = *asset_store / "skins";

    std::vector<fs::path> packs;
    // Asking for no pack leaves the list empty without a warning. Named packs replace the cached
    // one rather than adding to it.
    if (args.no_pack) {
    } else if (!args.packs.empty()) {
        // The first pack that is not a file stops start-up and is the one the error names.
        for (const auto& pack : args.packs)
            if (!names_regular_file(pack))
                return tl::unexpected(client_error_startup(ClientError::Startup::Kind::NoPack,
                                                           resources::display_path(pack)));
        packs = std::move(args.packs);
    } else {
        // Without a root nothing is searched, and the same warning covers that and an empty cache.
        std::optional<fs::path> newest;
        if (root) newest = resources::newest_cached_pack(resources::texture_pack_cache_dir(*root));
        if (newest)
            packs.push_back(std::move(*newest));
        else
            fmt::print(
                err,
                "Uyarı: launcher'ın önbelleğinde doku paketi yok; silahlar ve QUENK sesleri "
                "olmadan açılıyor (launcher'la oyunu bir kez açın ya da --paket ile verin).\n");
    }
    // Has to come before the list is moved into the config, which leaves `packs` without its
    // paths.
    auto known_pack = resources::known_pack_of(packs);

    // A given jar makes the launcher's directory unnecessary, so its absence is fatal only here.
    // From the root the path is `versions/26.2/26.2.jar`.
    fs::path jar;
    if (args.client_jar)
        jar = *args.client_jar;
    else if (root)
        jar = *root / "versions" / game_version / fmt::format("{}.jar", game_version);
    else
        return tl::unexpected(client_error_startup(ClientError::Startup::Kind::NoLauncherDir));
    if (!names_regular_file(jar))
        return tl::unexpected(client_error_startup(ClientError::Startup::Kind::NoGameJar,
                                                   resources::display_path(jar)));

    ClientConfig config(std::move(jar));
    config.packs = std::move(packs);
    config.settings = std::move(settings);
    config.asset_store = std::move(asset_store);
    config.settings_path = std::move(settings_path);
    config.fps_log = std::move(args.fps_log);
    config.scenario = std::move(args.script);
    config.window_size = args.size;
    config.background = args.background;

    // `settings` has been moved from by now, so the render distance is read from the config. It is
    // the sanitized value, not the argument as typed.
    NetStartConfig net{std::move(skins_dir),     std::move(args.session_file),
                       std::move(known_pack),    std::move(args.address),
                       std::move(args.username), config.settings.render_distance};
    return Startup{std::move(config), std::move(net)};
}

std::vector<std::string> bake_warning_lines(const BakeWarnings& w) {
    // Pointers keep the sets from being copied into the table; its order is the order of the
    // lines.
    const std::pair<const std::set<std::string>*, std::string_view> sets[] = {
        {&w.missing_blockstates,
         "blok için görünüş dosyası (blockstates) yok, düz renkle çizilecek"},
        {&w.unmatched_variants,
         "bloğun özellikleri görünüş dosyasındaki seçeneklere uymuyor, ilk seçenek çizilecek"},
        {&w.unreadable_models, "model okunamadı"},
        {&w.unreadable_textures, "doku okunamadı"},
    };
    std::vector<std::string> lines;
    for (const auto& [names, label] : sets) {
        if (names->empty()) continue;
        std::string shown;
        std::size_t i = 0;
        // At most five names are listed, in the set's sorted order, but the count is the full one:
        // seven names a to g give `7 …: a, b, c, d, e, …`, and exactly five end without the
        // ellipsis.
        for (auto it = names->begin(); it != names->end() && i < 5; ++it, ++i) {
            if (i) shown += ", ";
            shown += *it;
        }
        lines.push_back(fmt::format("Uyarı: {} {}: {}{}", names->size(), label, shown,
                                    names->size() > 5 ? ", …" : ""));
    }
    for (const std::string& file : w.broken_pack_files)
        lines.push_back(fmt::format(
            "Uyarı: doku paketindeki bir dosya okunamadı, bloğu düz renkle çizilecek: {}", file));
    // The stored line is already complete, so the file name that keys it is not added.
    for (const auto& [file, line] : w.refused_models) lines.push_back(line);
    for (const std::string& file : w.heavy_blocks)
        lines.push_back(fmt::format(
            "Uyarı: bloğun modelleri {} yüz sınırını aşıyor, blok düz renkle çizilecek: {}",
            render::max_state_faces, file));
    for (const std::string& loop : w.model_loops)
        lines.push_back(fmt::format("Uyarı: modelde döngü var, döngü çizilmeyecek: {}", loop));
    // Zero means that nothing was shrunk. The one number fills both sides, so 16 prints as
    // `16x16`.
    if (w.block_textures_shrunk_to != 0)
        lines.push_back(fmt::format(
            "Uyarı: blok dokuları kendi boyutlarıyla blok atlasına sığmıyor; her biri en çok "
            "{0}x{0} çizilecek",
            w.block_textures_shrunk_to));
    return lines;
}

ClientConfig::ClientConfig(fs::path jar) : client_jar(std::move(jar)) {}
// A copy takes the layer_indexes pointer as it is, so both configs share one cache and neither
// owns it.
ClientConfig::ClientConfig(const ClientConfig&) = default;
ClientConfig::ClientConfig(ClientConfig&&) noexcept = default;
ClientConfig& ClientConfig::operator=(const ClientConfig&) = default;
ClientConfig& ClientConfig::operator=(ClientConfig&&) noexcept = default;
ClientConfig::~ClientConfig() = default;

}  // namespace client::shell
