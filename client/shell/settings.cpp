/*
 * Converts the player's options between the Settings record and JSON text. Loading reads the file,
 * checks its encoding, parses the text through the OnDisk records and ends in sanitize_settings,
 * so values from a file reach the caller already in range and with the current binding layout.
 * Saving goes the other way without those records: settings_json builds the text by hand and
 * save_settings puts it in place atomically. A new option therefore needs a line in both the
 * reading field list and settings_json, with matching keys.
 */
#include "client/shell/settings.hpp"

#include "platform/json/record.hpp"
#include "platform/os/files.hpp"

#include "platform/base/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace client::shell {
namespace json = platform::json;

namespace {

// The file form of Bindings: `layout` first, then the actions in index order.
struct BindingsOnDisk {
    Bindings b;
    static constexpr std::string_view json_name = "Bindings";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("layout", b.layout, json::defaulted);
        for (std::size_t i = 0; i < binding_count; ++i)
            v(binding_names[i], b.keys[i], json::defaulted);
    }
};

struct VolumesOnDisk {
    Volumes vol;
    static constexpr std::string_view json_name = "Volumes";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        for (std::size_t i = 0; i < Volumes::count; ++i)
            v(Volumes::names[i], vol.gains[i], json::defaulted, json::overflow_to_infinity);
    }
};

}  // namespace
}  // namespace client::shell

// Each nested record starts from its own reading defaults, not from the
// enclosing record's member: an absent `layout` must read as 0.
template <>
struct platform::json::Codec<client::shell::Bindings> {
    // Reads into a fresh record whose layout is 0 and moves it out only on success, so a failed
    // read leaves `out` as it was. Settings itself starts with layout 1, which stays in force when
    // the file has no `bindings` at all.
    static tl::expected<void, Error> read(Reader& reader, client::shell::Bindings& out) {
        client::shell::BindingsOnDisk disk{};
        TRY(json::read(reader, disk));
        out = std::move(disk.b);
        return {};
    }
    // Emits nothing; settings_json produces the bindings text.
    static void write(Writer&, const client::shell::Bindings&) {}
};
template <>
struct platform::json::Codec<client::shell::Volumes> {
    // Gains missing from the file come from the fresh record, so they read as 1 whatever `out`
    // held before.
    static tl::expected<void, Error> read(Reader& reader, client::shell::Volumes& out) {
        client::shell::VolumesOnDisk disk{};
        TRY(json::read(reader, disk));
        out = disk.vol;
        return {};
    }
    static void write(Writer&, const client::shell::Volumes&) {}
};

namespace client::shell {
namespace {

// A float beyond the f32 range reads as an infinity, which
// sanitize_settings then replaces with the field's fallback.
struct SettingsOnDisk {
    Settings s;
    static constexpr std::string_view json_name = "Settings";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("fov", s.fov, json::defaulted, json::overflow_to_infinity);
        v("fov_effects", s.fov_effects, json::defaulted, json::overflow_to_infinity);
        v("render_distance", s.render_distance, json::defaulted);
        v("mouse_sensitivity", s.mouse_sensitivity, json::defaulted, json::overflow_to_infinity);
        v("invert_mouse", s.invert_mouse, json::defaulted);
        v("gui_scale", s.gui_scale, json::defaulted);
        v("fullscreen", s.fullscreen, json::defaulted);
        v("vsync", s.vsync, json::defaulted);
        v("max_fps", s.max_fps, json::defaulted);
        v("view_bobbing", s.view_bobbing, json::defaulted);
        v("chat_opacity", s.chat_opacity, json::defaulted, json::overflow_to_infinity);
        v("volumes", s.volumes, json::defaulted);
        v("bindings", s.bindings, json::defaulted);
    }
};

// The finite test comes first because std::clamp passes a NaN through. An infinity also takes the
// replacement instead of the nearer bound: a fov of 200 becomes 110, but 1e39 reads as infinity
// and becomes 70.
float clamp_gain(float value, float lo, float hi, float replacement) {
    if (!std::isfinite(value)) return replacement;
    return std::clamp(value, lo, hi);
}

// Shortest text that reads back to the same 32-bit value, keeping ".0" on
// whole values.
std::string float_text(float value) {
    std::string text = fmt::format("{}", value);
    // 70 formats as "70" and becomes "70.0", while "0.5" and "1e+20" already show a point or an
    // exponent and stay. Expects a finite value, which sanitize_settings ensures.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

// Largest settings file read; a real one is well under a kilobyte.
constexpr std::size_t max_settings_bytes = 1 << 20;

}  // namespace

// Layout 1 marks the keys as following the current defaults, so upgrade_binding_layout leaves them
// alone. A plain Bindings{} has the same keys but layout 0.
Bindings default_bindings() {
    Bindings b;
    b.layout = 1;
    return b;
}

// Only a slot still holding its old default moves: sneak from ShiftLeft to ControlLeft, sprint
// from ControlLeft to ShiftLeft, inventory from KeyE to KeyI. Keys the player chose stay. Indices
// 5, 6 and 15 are positions in binding_names and must follow any reordering there.
void upgrade_binding_layout(Bindings& b) {
    if (b.layout != 0) return;
    auto& sneak = b.keys[5];
    auto& sprint = b.keys[6];
    auto& inventory = b.keys[15];
    if (sneak == "ShiftLeft") sneak = default_binding_keys[5];
    if (sprint == "ControlLeft") sprint = default_binding_keys[6];
    if (inventory == "KeyE") inventory = default_binding_keys[15];
    // Makes the upgrade run once per record. Without it, a player who later picks ShiftLeft for
    // sneak would lose that choice at the next load.
    b.layout = 1;
}

Settings default_settings() {
    return Settings{};
}

Settings sanitize_settings(Settings s) {
    s.fov = clamp_gain(s.fov, min_fov, max_fov, 70.0f);
    s.fov_effects = clamp_gain(s.fov_effects, 0.0f, 1.0f, 1.0f);
    s.render_distance =
        std::clamp<std::uint8_t>(s.render_distance, min_render_distance, max_render_distance);
    s.mouse_sensitivity = clamp_gain(s.mouse_sensitivity, 0.0f, 1.0f, 0.5f);
    // Only the upper end needs a limit, since the type is unsigned and 0 is the default.
    s.gui_scale = std::min<std::uint8_t>(s.gui_scale, 8);
    // Zero is the default and passes untouched; other values are brought into 10 to 1000, so 5
    // becomes 10.
    if (s.max_fps != 0) s.max_fps = std::clamp<std::uint32_t>(s.max_fps, 10, 1000);
    // The floor is applied after the clamp: 0.05 rises to 0.1, while a non-finite value has
    // already become 1.
    s.chat_opacity = std::max(clamp_gain(s.chat_opacity, 0.0f, 1.0f, 1.0f), 0.1f);
    for (float& gain : s.volumes.gains) gain = clamp_gain(gain, 0.0f, 1.0f, 1.0f);
    upgrade_binding_layout(s.bindings);
    return s;
}

tl::expected<Settings, ClientError> load_settings(const std::filesystem::path& path) {
    auto text = platform::os::read_file(path, max_settings_bytes);
    if (!text) {
        if (text.error().is_not_found()) return default_settings();
        return tl::unexpected(resources::resource_error_io(path, text.error().code));
    }
    // Bad UTF-8 is reported as an I/O error on the path, before any JSON parsing.
    if (!platform::text::is_valid_utf8(*text))
        return tl::unexpected(resources::resource_error_io(
            path, std::make_error_code(std::errc::illegal_byte_sequence)));
    return parse_settings(*text, path);
}

tl::expected<Settings, ClientError> parse_settings(std::string_view text,
                                                   const std::filesystem::path& path) {
    // Both readings below share these options, so depth and duplicate rules are the same for the
    // tree and for the records.
    json::ReadOptions options;
    options.max_depth = 128;
    options.duplicate_keys = json::DuplicateKeys::Reject;
    const auto fault = [&](const json::Error& e) {
        return tl::unexpected(resources::resource_error_parse(
            fmt::format("Ayar dosyası ({})", resources::display_path(path)), e));
    };
    // A key repeated in any object rejects the file, also where the
    // records skip the key; the tree reading finds those.
    if (auto tree = json::parse(text, options); !tree) return fault(tree.error());
    auto parsed = json::from_json<SettingsOnDisk>(text, options);
    if (!parsed) return fault(parsed.error());
    return sanitize_settings(std::move(parsed->s));
}

// Expects sanitized settings, because the floats go through float_text. Key names must match those
// in SettingsOnDisk::fields, otherwise a saved value would not be found on the next load.
std::string settings_json(const Settings& s) {
    std::string out = "{\n";
    // Appends `value` verbatim, so strings must arrive already quoted. `last` drops the comma,
    // which JSON forbids before a closing brace.
    auto field = [&](int depth, std::string_view key, std::string_view value, bool last) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        json::append_quoted(out, key);
        out += ": ";
        out += value;
        out += last ? "\n" : ",\n";
    };
    auto boolean = [](bool b) { return b ? "true" : "false"; };
    field(1, "fov", float_text(s.fov), false);
    field(1, "fov_effects", float_text(s.fov_effects), false);
    // fmt prints an 8-bit unsigned integer as a number, so 12 gives "12" and not a character.
    field(1, "render_distance", fmt::format("{}", s.render_distance), false);
    field(1, "mouse_sensitivity", float_text(s.mouse_sensitivity), false);
    field(1, "invert_mouse", boolean(s.invert_mouse), false);
    field(1, "gui_scale", fmt::format("{}", s.gui_scale), false);
    field(1, "fullscreen", boolean(s.fullscreen), false);
    field(1, "vsync", boolean(s.vsync), false);
    field(1, "max_fps", fmt::format("{}", s.max_fps), false);
    field(1, "view_bobbing", boolean(s.view_bobbing), false);
    field(1, "chat_opacity", float_text(s.chat_opacity), false);
    out += "  \"volumes\": {\n";
    for (std::size_t i = 0; i < Volumes::count; ++i)
        field(2, Volumes::names[i], float_text(s.volumes.gains[i]), i + 1 == Volumes::count);
    out += "  },\n  \"bindings\": {\n";
    // Saved with the keys so that an upgraded record is not upgraded again when read back.
    field(2, "layout", fmt::format("{}", s.bindings.layout), false);
    for (std::size_t i = 0; i < binding_count; ++i) {
        std::string quoted;
        json::append_quoted(quoted, s.bindings.keys[i]);
        field(2, binding_names[i], quoted, i + 1 == binding_count);
    }
    out += "  }\n}";
    return out;
}

tl::expected<void, ClientError> save_settings(const Settings& settings,
                                              const std::filesystem::path& path) {
    const auto parent = path.parent_path();
    // A bare file name has an empty parent and needs no directory. For a directory that already
    // exists, create_directories reports no error.
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) return tl::unexpected(resources::resource_error_io(parent, ec));
    }
    // Written through a temporary and a rename, so a crash mid-write never
    // leaves a cut file behind in place of the settings.
    platform::os::WriteOptions options;
    // The parent was created above, where a failure is reported with the directory's own path.
    options.create_directories = false;
    auto written = platform::os::write_file_atomic(path, settings_json(settings), options);
    if (!written) return tl::unexpected(resources::resource_error_io(path, written.error().code));
    return {};
}

}  // namespace client::shell
