#include "client/shell/cli.hpp"

#include "platform/base/text.hpp"

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <limits>

namespace client::shell {
namespace {

constexpr std::string_view usage_line =
    "Kullanım: quenk-client [SEÇENEKLER] --adres ADDRESS --ad USERNAME";

CliExit usage_error(std::string_view message) {
    return CliExit{
        2, {}, fmt::format("hata: {}\n\n{}\n\nAyrıntılar için --help.\n", message, usage_line)};
}

std::string invalid_value(std::string_view option, std::string_view value, std::string_view why) {
    return fmt::format("`{}` için geçersiz değer `{}`: {}", option, value, why);
}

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

// The options in the order the help page lists them.
enum Opt : std::size_t {
    Address,
    Username,
    Jar,
    Packs,
    NoPack,
    Depot,
    Settings,
    NoSettings,
    Session,
    Size,
    Vsync,
    Fov,
    ViewDistance,
    Mute,
    FpsLog,
    Script,
    Background,
    option_count
};

struct OptionSpec {
    std::string_view name;
    std::string_view value_name;  // empty for a flag
    std::string_view help;
    std::string_view shown_default = {};
};

constexpr std::array<OptionSpec, option_count> options{{
    {"--adres", "ADDRESS", "Sunucu adresi: `ana-makine:port` (port verilmezse 25565)"},
    {"--ad", "USERNAME", "Oyuncu adı (çevrimdışı hesap)"},
    {"--jar", "CLIENT_JAR", "Oyunun istemci jar'ı. Verilmezse launcher'ın klasöründeki kullanılır"},
    {"--paket", "PACKS",
     "Doku paketi (zip); birden çok verilebilir, sonraki öncekini örter. "
     "Verilmezse launcher'ın önbelleğe koyduğu en yeni paket kullanılır"},
    {"--paket-yok", {}, "Doku paketi yükleme (silahlar ve QUENK sesleri olmaz)"},
    {"--depo", "ASSET_STORE",
     "Oyunun varlık deposu (sesler). Verilmezse launcher'ın `assets` klasörü"},
    {"--ayarlar", "SETTINGS",
     "Ayar dosyası. Verilmezse launcher'ın klasöründe `client/options.json`"},
    {"--ayarlar-yok",
     {},
     "Ayar dosyasını okuma ve yazma: varsayılan ayarlarla aç (denemeler için)"},
    {"--oturum", "SESSION_FILE",
     "Oturum jetonunun yazılacağı dosya (launcher verir: `<launcher "
     "kökü>/oturum/<ad>.json`). Sunucu oyunda jeton verirse buraya yazılır; "
     "launcher DRC bakiyesini onunla sorar. Verilmezse jeton istenmez"},
    {"--boyut", "SIZE", "Pencere boyutu, `GENİŞLİKxYÜKSEKLİK`", "1280x720"},
    {"--vsync", {}, "Bu açılış için: kare hızını ekranın yenileme hızına bağla"},
    {"--fov", "FOV", "Bu açılış için: dikey görüş açısı (derece)"},
    {"--gorus", "VIEW_DISTANCE", "Bu açılış için: görüş uzaklığı (chunk)"},
    {"--sessiz", {}, "Bu açılış için: sesi kapat"},
    {"--fps-kayit", "FPS_LOG", "Saniyede bir FPS satırı yazılacak dosya"},
    {"--senaryo", "SCRIPT",
     "Deneme: klavye yerine oynatılacak adımlar, örnek "
     "`bekle:2;ileri:2;don:90;ileri+kos:1;zipla:0.2`"},
    {"--arka-plan", {}, "Deneme: pencere odak almadan açılır, fareyi yakalamaz"},
}};

// What the command line holds before any value is converted.
struct Given {
    // One entry per occurrence of an option that takes a value.
    std::array<std::vector<std::string>, option_count> values;
    std::array<std::size_t, option_count> flags{};
    bool help = false;
    bool version = false;
    // Arguments that are no option, in order, with the "--" that ends the options.
    std::vector<std::string> extras;
    // An extra other than that "--".
    bool unexpected = false;

    std::size_t count(std::size_t option) const {
        return options[option].value_name.empty() ? flags[option] : values[option].size();
    }
};

// An option's name may not start with these.
bool starts_name(char c) {
    return c != '-' && c != '!' && c != ' ' && c != '\n';
}

// Reads "--name value", "--name=value" (an empty value after "=" takes the
// next argument), flags (a value after "=" is ignored), the help and version
// letters alone or grouped ("-hV"), and "--", after which nothing is an
// option. An option that takes a value takes the next argument whatever it
// looks like. Fails with the option whose value is missing at the end.
tl::expected<Given, std::size_t> read_arguments(const std::vector<std::string>& args) {
    Given given;
    std::vector<std::string> pending(args.rbegin(), args.rend());
    bool options_ended = false;
    const auto extra = [&](std::string arg) {
        given.extras.push_back(std::move(arg));
        given.unexpected = true;
    };
    while (!pending.empty()) {
        std::string current = std::move(pending.back());
        pending.pop_back();
        if (options_ended) {
            extra(std::move(current));
        } else if (current == "--") {
            options_ended = true;
            given.extras.push_back(std::move(current));
        } else if (current.size() > 2 && current.starts_with("--") && starts_name(current[2])) {
            const auto equals = current.find('=');
            const std::string_view name = std::string_view(current).substr(0, equals);
            if (name == "--help" || name == "--version") {
                (name == "--help" ? given.help : given.version) = true;
                continue;
            }
            std::size_t option = 0;
            while (option < option_count && options[option].name != name) ++option;
            if (option == option_count) {
                extra(std::move(current));
            } else if (options[option].value_name.empty()) {
                ++given.flags[option];
            } else if (equals != std::string::npos && equals + 1 < current.size()) {
                given.values[option].push_back(current.substr(equals + 1));
            } else if (pending.empty()) {
                return tl::unexpected(option);
            } else {
                given.values[option].push_back(std::move(pending.back()));
                pending.pop_back();
            }
        } else if (current.size() > 1 && current[0] == '-' &&
                   (current[1] == 'h' || current[1] == 'V')) {
            (current[1] == 'h' ? given.help : given.version) = true;
            // The letters after it are read as an argument of their own.
            if (current.size() > 2) pending.push_back("-" + current.substr(2));
        } else {
            extra(std::move(current));
        }
    }
    return given;
}

std::string help_page() {
    std::string out =
        "QUENK C++ istemcisi (deneme)\nKullanım: quenk-client [SEÇENEKLER]\n\nSeçenekler:\n";
    // The help texts start in one column; a longer name puts its text on the next line.
    constexpr std::size_t column = 30;
    const auto row = [&](std::string_view names, std::string_view value, std::string_view help) {
        const std::size_t start = out.size();
        out += "  ";
        out += names;
        out += value;
        const std::size_t width = out.size() - start;
        if (width < column)
            out.append(column - width, ' ');
        else
            out.append("\n").append(column, ' ');
        out += help;
        out += '\n';
    };
    row("-V,--version", {}, "Sürüm bilgisini göster ve çık");
    row("-h,--help", {}, "Bu yardımı göster");
    for (const OptionSpec& option : options) {
        std::string value;
        if (!option.value_name.empty()) {
            value = fmt::format(" {}", option.value_name);
            if (!option.shown_default.empty()) value += fmt::format("={}", option.shown_default);
            value += " ...";
        }
        row(option.name, value, option.help);
    }
    out += '\n';
    return out;
}

}  // namespace

std::string BadWindowSize::display() const {
    return fmt::format("Boyut `1280x720` biçiminde olmalı: {}", value);
}

tl::expected<WindowSize, BadWindowSize> parse_window_size(std::string_view value) {
    const auto fail = [&] {
        return tl::unexpected(BadWindowSize{platform::text::utf8_lossy(value)});
    };
    if (!platform::text::is_valid_utf8(value)) return fail();
    const auto x = value.find_first_of("xX");
    if (x == std::string_view::npos) return fail();
    const auto w = parse_u32(ascii_trim(value.substr(0, x)));
    const auto h = parse_u32(ascii_trim(value.substr(x + 1)));
    if (!w || !h || *w < 1 || *h < 1) return fail();
    return WindowSize{*w, *h};
}

tl::expected<void, client_net::NetStartError> check_username(std::string_view name) {
    bool ok = !name.empty() && name.size() <= client_net::max_player_name_bytes;
    for (char c : name) ok = ok && c >= 33 && c <= 126;
    if (!ok)
        return tl::unexpected(client_net::NetStartError{
            client_net::NetStartError::BadPlayerName{platform::text::utf8_lossy(name)}});
    return {};
}

tl::expected<void, client_net::NetStartError> check_address(std::string_view address) {
    // The handshake carries the host as a string of at most 255 characters.
    constexpr std::size_t max_host = 255;
    const auto trimmed = trim_white_space(address);
    const auto colon = trimmed.find(':');
    const auto host = trimmed.substr(0, colon);
    bool ok = !host.empty() && host.size() <= max_host;
    for (char c : host) ok = ok && !(c == ' ' || (c >= 0x09 && c <= 0x0D));
    if (ok && host != trim_white_space(host)) ok = false;
    if (ok && colon != std::string_view::npos) {
        const auto port = parse_u32(trimmed.substr(colon + 1));
        ok = port && !trimmed.substr(colon + 1).starts_with('+') && *port >= 1 && *port <= 65535;
    }
    if (!ok)
        return tl::unexpected(client_net::NetStartError{
            client_net::NetStartError::BadAddress{platform::text::utf8_lossy(address)}});
    return {};
}

std::variant<ClientArgs, CliExit> parse_client_args(const std::vector<std::string>& args) {
    auto read = read_arguments(args);
    if (!read) {
        const OptionSpec& missing = options[read.error()];
        return usage_error(fmt::format("seçeneğin değeri eksik ({}: 1 required {} missing)",
                                       missing.name, missing.value_name));
    }
    const Given& given = *read;
    if (given.version) return CliExit{0, fmt::format("quenk-client {}\n", client_version), {}};
    if (given.help) return CliExit{0, help_page(), {}};
    if (given.unexpected) {
        std::string extras;
        for (const auto& r : given.extras) extras += (extras.empty() ? "" : " ") + r;
        return usage_error(fmt::format("beklenmeyen argüman: {}", extras));
    }

    for (std::size_t i = 0; i < option_count; ++i)
        if (i != Packs && given.count(i) > 1)
            return usage_error(fmt::format("`{}` birden çok kez verilemez", options[i].name));
    if (given.count(NoPack) && given.count(Packs))
        return usage_error("`--paket-yok` ile `--paket` birlikte verilemez");
    if (given.count(NoSettings) && given.count(Settings))
        return usage_error("`--ayarlar-yok` ile `--ayarlar` birlikte verilemez");
    const auto& address = given.values[Address];
    const auto& username = given.values[Username];
    if (address.empty()) return usage_error("gerekli seçenek verilmedi: --adres ADDRESS");
    if (username.empty()) return usage_error("gerekli seçenek verilmedi: --ad USERNAME");

    ClientArgs out;
    if (!platform::text::is_valid_utf8(address[0]))
        return usage_error(invalid_value("--adres", platform::text::utf8_lossy(address[0]),
                                         "geçerli Unicode değil"));
    if (!platform::text::is_valid_utf8(username[0]))
        return usage_error(invalid_value("--ad", platform::text::utf8_lossy(username[0]),
                                         "geçerli Unicode değil"));
    if (auto ok = check_address(address[0]); !ok) return usage_error(ok.error().display());
    if (auto ok = check_username(username[0]); !ok) return usage_error(ok.error().display());
    out.address = address[0];
    out.username = username[0];
    auto path = [](const std::vector<std::string>& v) -> std::optional<std::filesystem::path> {
        if (v.empty()) return std::nullopt;
        return std::filesystem::path(v[0]);
    };
    out.client_jar = path(given.values[Jar]);
    for (const auto& p : given.values[Packs]) out.packs.emplace_back(p);
    out.no_pack = given.count(NoPack) > 0;
    out.asset_store = path(given.values[Depot]);
    out.settings = path(given.values[Settings]);
    out.no_settings = given.count(NoSettings) > 0;
    out.session_file = path(given.values[Session]);
    if (const auto& size = given.values[Size]; !size.empty()) {
        auto s = parse_window_size(size[0]);
        if (!s) return usage_error(invalid_value("--boyut", size[0], s.error().display()));
        out.size = *s;
    }
    out.vsync = given.count(Vsync) > 0;
    if (const auto& fov = given.values[Fov]; !fov.empty()) {
        out.fov = parse_fov(fov[0]);
        if (!out.fov) return usage_error(invalid_value("--fov", fov[0], "sayı değil"));
    }
    if (const auto& view = given.values[ViewDistance]; !view.empty()) {
        const auto v = parse_u32(view[0]);
        if (!v || *v > 255)
            return usage_error(
                invalid_value("--gorus", view[0], "0 ile 255 arasında tam sayı olmalı"));
        out.view_distance = static_cast<std::uint8_t>(*v);
    }
    out.mute = given.count(Mute) > 0;
    out.fps_log = path(given.values[FpsLog]);
    if (const auto& script = given.values[Script]; !script.empty()) {
        auto steps = parse_scenario(script[0]);
        if (!steps)
            return usage_error(invalid_value("--senaryo", script[0], steps.error().display()));
        out.script = std::move(*steps);
    }
    out.background = given.count(Background) > 0;
    return out;
}

}  // namespace client::shell
