/*
 * Turns the command line into ClientArgs, or into a CliExit when the program should stop.
 * detail::read_client_options() first sorts the words into raw fields, and parse_client_args()
 * then checks and converts them in a fixed order. The first bad value ends the work with a usage
 * error, so later ones go unreported. Options that were not given keep the defaults of ClientArgs.
 */
#include "client/shell/cli.hpp"

#include "client/shell/cli_options.hpp"

#include "platform/base/text.hpp"

#include <fmt/format.h>

#include <limits>

namespace client::shell {
namespace {

std::string invalid_value(std::string_view option, std::string_view value, std::string_view why) {
    return fmt::format("`{}` için geçersiz değer `{}`: {}", option, value, why);
}

// Ten characters at most keep the 64-bit sum from overflowing; 4294967296 still fits that length
// and is refused by the final range test. Leading zeros count towards the length.
tl::expected<std::uint32_t, std::monostate> parse_u32(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.size() > 10) return tl::unexpected(std::monostate{});
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return tl::unexpected(std::monostate{});
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu) return tl::unexpected(std::monostate{});
    return static_cast<std::uint32_t>(v);
}

std::string_view ascii_trim(std::string_view s) {
    return trim_white_space(s);
}

// Infinity and NaN are matched here in any letter case, so "-INF" gives negative infinity. Other
// text goes to parse_decimal_float() unchanged, sign included. No range is enforced.
std::optional<float> parse_fov(std::string_view text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::string_view body = lower;
    float sign = 1;
    if (body.starts_with('+') || body.starts_with('-')) {
        sign = body[0] == '-' ? -1.0f : 1.0f;
        body.remove_prefix(1);
    }
    if (body == "inf" || body == "infinity") return sign * std::numeric_limits<float>::infinity();
    if (body == "nan") return std::numeric_limits<float>::quiet_NaN();
    return parse_decimal_float(text);
}

}  // namespace

std::string BadWindowSize::display() const {
    return fmt::format("Boyut `1280x720` biçiminde olmalı: {}", value);
}

tl::expected<WindowSize, BadWindowSize> parse_window_size(std::string_view value) {
    const auto fail = [&] {
        // The value may not be valid UTF-8, so the error keeps a repaired copy that can be
        // displayed.
        return tl::unexpected(BadWindowSize{platform::text::utf8_lossy(value)});
    };
    if (!platform::text::is_valid_utf8(value)) return fail();
    // Splits at the first x, so "1280x720x2" leaves "720x2" as the height, which parse_u32()
    // refuses. Each side is trimmed, so "1280 x 720" passes.
    const auto x = value.find_first_of("xX");
    if (x == std::string_view::npos) return fail();
    const auto w = parse_u32(ascii_trim(value.substr(0, x)));
    const auto h = parse_u32(ascii_trim(value.substr(x + 1)));
    if (!w || !h || *w < 1 || *h < 1) return fail();
    return WindowSize{*w, *h};
}

std::variant<ClientArgs, CliExit> parse_client_args(const std::vector<std::string>& args) {
    using detail::usage_error;
    auto read = detail::read_client_options(args);
    if (auto* exit = std::get_if<CliExit>(&read)) return std::move(*exit);
    auto& raw = std::get<detail::RawClientArgs>(read);
    // These names bind by position and must follow the member order of RawClientArgs; a new member
    // needs its name at the same place.
    const auto& [address, username, jar, packs, depot, settings, session, size, fov, view, fps_log,
                 script, no_pack, no_settings, vsync, mute, background] = raw;

    ClientArgs out;
    // Element 0 of the address and of the name is read without an emptiness test, so the reader
    // must have supplied both.
    if (!platform::text::is_valid_utf8(address[0]))
        return usage_error(invalid_value("--adres", platform::text::utf8_lossy(address[0]),
                                         "geçerli Unicode değil"));
    if (!platform::text::is_valid_utf8(username[0]))
        return usage_error(invalid_value("--ad", platform::text::utf8_lossy(username[0]),
                                         "geçerli Unicode değil"));
    // Only the verdict is used: the parsed address is dropped and the original text is stored.
    if (auto ok = client_net::parse_server_address(address[0]); !ok)
        return usage_error(ok.error().display());
    if (auto ok = client_net::check_player_name(username[0]); !ok)
        return usage_error(ok.error().display());
    out.address = address[0];
    out.username = username[0];
    // Raw options are lists, where an empty one means the option was not given.
    auto path = [](const std::vector<std::string>& v) -> std::optional<std::filesystem::path> {
        if (v.empty()) return std::nullopt;
        return std::filesystem::path(v[0]);
    };
    out.client_jar = path(jar);
    for (const auto& p : packs) out.packs.emplace_back(p);
    out.no_pack = no_pack;
    out.asset_store = path(depot);
    out.settings = path(settings);
    out.no_settings = no_settings;
    out.session_file = path(session);
    if (!size.empty()) {
        auto s = parse_window_size(size[0]);
        if (!s) return usage_error(invalid_value("--boyut", size[0], s.error().display()));
        out.size = *s;
    }
    out.vsync = vsync;
    if (!fov.empty()) {
        out.fov = parse_fov(fov[0]);
        if (!out.fov) return usage_error(invalid_value("--fov", fov[0], "sayı değil"));
    }
    if (!view.empty()) {
        const auto v = parse_u32(view[0]);
        // The limit makes the cast below lossless; 256 would otherwise wrap to 0.
        if (!v || *v > 255)
            return usage_error(
                invalid_value("--gorus", view[0], "0 ile 255 arasında tam sayı olmalı"));
        out.view_distance = static_cast<std::uint8_t>(*v);
    }
    out.mute = mute;
    out.fps_log = path(fps_log);
    if (!script.empty()) {
        auto steps = parse_scenario(script[0]);
        if (!steps)
            return usage_error(invalid_value("--senaryo", script[0], steps.error().display()));
        out.script = std::move(*steps);
    }
    out.background = background;
    return out;
}

}  // namespace client::shell
