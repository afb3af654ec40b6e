#include "app/launcher/update.hpp"
#include "platform/base/text.hpp"

#include "app/launcher/app_state.hpp"
#include "app/launcher/build_settings.hpp"
#include "app/launcher/minisign.hpp"
#include "app/launcher/semver.hpp"
#include "app/launcher/shell.hpp"
#include "platform/json/reader.hpp"
#include "platform/os/files.hpp"
#include "platform/os/system.hpp"
#include "quenk-common/http.hpp"
#include "quenk-common/tasks.hpp"
#include "quenk-core/build_settings.hpp"
#include "quenk-core/crypto.hpp"
#include "quenk-core/events.hpp"

#include <fmt/format.h>

#include <sys/stat.h>

#include <array>
#include <charconv>

namespace app_launcher {

namespace fs = std::filesystem;
namespace http = quenk_common::http;
namespace json = platform::json;
using quenk_common::LauncherError;

namespace {

constexpr std::array<std::string_view, 2> kPlatformKeys{"windows-x86_64-nsis", "windows-x86_64"};

// The update command's notice for a fault in one phase of its run: the
// player reads `text`; the updater's, the HTTP client's or the reader's own
// words behind it (mostly English) go to the log.
LauncherError update_failure(std::string phase, std::string text, std::string log_text = {}) {
    return LauncherError::message(quenk_common::Notice::UpdateFailed, std::move(phase),
                                  std::move(text))
        .with_log_detail(std::move(log_text));
}
LauncherError update_failure(std::string phase, std::string text, const LauncherError& fault) {
    return update_failure(std::move(phase), std::move(text), quenk_common::error_log_text(fault));
}
LauncherError update_failure(std::string phase, const http::HttpError& fault) {
    return update_failure(std::move(phase), fault.text, fault.detail);
}

std::string_view reason_phrase(std::uint16_t status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

// scheme "://" host, as far as the updater needs an address to be.
tl::expected<std::string, quenk_common::LauncherError> url_scheme(std::string_view url) {
    auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::RelativeUrl));
    for (std::size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = std::isalpha(static_cast<unsigned char>(c)) ||
                  (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
                             c == '.'));
        if (!ok)
            return tl::unexpected(
                quenk_common::LauncherError::update(quenk_common::UpdateFault::RelativeUrl));
    }
    auto host = url.substr(colon + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (host.empty())
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::EmptyHost));
    std::string scheme(url.substr(0, colon));
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool digits(std::string_view s, std::size_t n) {
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

int number(std::string_view s, std::size_t n) {
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

// RFC 3339 date-time: YYYY-MM-DDTHH:MM:SS[.frac](Z|+HH:MM|-HH:MM).
std::optional<quenk_common::UpdateFault> rfc3339_fault(std::string_view s) {
    if (!digits(s, 4) || s.size() < 20 || s[4] != '-' || !digits(s.substr(5), 2) || s[7] != '-' ||
        !digits(s.substr(8), 2) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') ||
        !digits(s.substr(11), 2) || s[13] != ':' || !digits(s.substr(14), 2) || s[16] != ':' ||
        !digits(s.substr(17), 2))
        return quenk_common::UpdateFault::PubDateFormat;
    int month = number(s.substr(5), 2), day = number(s.substr(8), 2),
        hour = number(s.substr(11), 2), minute = number(s.substr(14), 2),
        second = number(s.substr(17), 2);
    std::string_view rest = s.substr(19);
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        std::size_t n = 0;
        while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n]))) ++n;
        if (n == 0) return quenk_common::UpdateFault::PubDateFormat;
        rest.remove_prefix(n);
    }
    if (rest == "Z" || rest == "z") {
    } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') &&
               digits(rest.substr(1), 2) && rest[3] == ':' && digits(rest.substr(4), 2)) {
        if (number(rest.substr(1), 2) > 23 || number(rest.substr(4), 2) > 59)
            return quenk_common::UpdateFault::PubDateRange;
    } else {
        return quenk_common::UpdateFault::PubDateFormat;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return quenk_common::UpdateFault::PubDateRange;
    return std::nullopt;
}

std::optional<std::string_view> string_member(const json::Object& o, std::string_view key) {
    const json::Value* v = o.find(key);
    if (!v) return std::nullopt;
    return v->as_string();
}

struct Checked {
    UpdateFeed feed;
    bool newer = false;
};

}  // namespace

UpdaterConfig UpdaterConfig::built_in() {
    UpdaterConfig c;
    c.endpoint = fmt::format("https://{}/latest.json", quenk_core::build_settings::download_host);
    c.public_key = QUENK_UPDATER_PUBKEY;
    c.start_installer = start_installer_process;
    return c;
}

tl::expected<UpdateFeed, quenk_common::LauncherError> parse_update_feed(std::string_view body) {
    json::ReadOptions options;
    options.duplicate_keys = json::DuplicateKeys::Reject;
    auto value = json::parse(body, options);
    if (!value)
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::FeedJson, value.error()));
    const json::Object* feed = value->if_object();
    if (!feed)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::FeedNotObject));

    const json::Value* version_value = feed->find("version");
    if (!version_value) version_value = feed->find("name");
    if (!version_value)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::NoVersion));
    auto version_text = version_value->as_string();
    if (!version_text)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::VersionNotString));
    auto version = SemVer::parse(*version_text);
    if (!version)
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::BadVersion, std::string(*version_text)));

    if (const json::Value* date = feed->find("pub_date"); date && !date->is_null()) {
        auto text = date->as_string();
        if (!text)
            return tl::unexpected(
                quenk_common::LauncherError::update(quenk_common::UpdateFault::PubDateFormat));
        if (auto fault = rfc3339_fault(*text))
            return tl::unexpected(quenk_common::LauncherError::update(*fault));
    }

    UpdateFeed out;
    out.version = version->to_string();
    const json::Value* platforms = feed->find("platforms");
    if (platforms && platforms->if_object()) {
        for (auto key : kPlatformKeys) {
            const json::Value* entry = platforms->if_object()->find(key);
            if (!entry || !entry->if_object()) continue;
            auto url = string_member(*entry->if_object(), "url");
            auto signature = string_member(*entry->if_object(), "signature");
            if (!url)
                return tl::unexpected(
                    quenk_common::LauncherError::update(quenk_common::UpdateFault::NoUrl));
            if (!signature)
                return tl::unexpected(
                    quenk_common::LauncherError::update(quenk_common::UpdateFault::NoSignature));
            out.url = std::string(*url);
            out.signature = std::string(*signature);
            return out;
        }
        return tl::unexpected(quenk_common::LauncherError::update(
            quenk_common::UpdateFault::NoPlatform, std::string(kPlatformKeys[0]),
            std::string(kPlatformKeys[1])));
    }
    auto url = string_member(*feed, "url");
    if (!url)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::NoUrl));
    auto signature = string_member(*feed, "signature");
    if (!signature)
        return tl::unexpected(
            quenk_common::LauncherError::update(quenk_common::UpdateFault::NoSignature));
    out.url = std::string(*url);
    out.signature = std::string(*signature);
    return out;
}

namespace {

rt::awaitable<tl::expected<std::optional<Checked>, LauncherError>> check(
    const UpdaterConfig& config, const http::Client& client) {
    http::Request request;
    request.url = config.endpoint;
    request.headers.push_back({"Accept", "application/json"});
    auto response = co_await client.send(std::move(request));
    if (!response) co_return tl::unexpected(update_failure("denetim", response.error()));
    if (response->status() == 204) co_return std::nullopt;
    if (response->status() < 200 || response->status() > 299)
        co_return tl::unexpected(update_failure(
            "denetim",
            fmt::format("sürüm bilgisi alınamadı (sunucu {} yanıtı verdi)", response->status()),
            "Could not fetch a valid release JSON from the remote"));
    std::string body;
    while (true) {
        auto piece = co_await response->read_some();
        if (!piece) co_return tl::unexpected(update_failure("denetim", piece.error()));
        if (piece->empty()) break;
        if (body.size() + piece->size() > config.feed_limit)
            co_return tl::unexpected(update_failure(
                "denetim", fmt::format("sürüm bilgisi {} bayttan büyük", config.feed_limit)));
        body += *piece;
    }
    auto feed = parse_update_feed(body);
    if (!feed)
        co_return tl::unexpected(
            update_failure("denetim", "sürüm bilgisi bozuk ya da eksik", feed.error()));
    auto running = SemVer::parse(config.running_version);
    auto offered = SemVer::parse(feed->version);
    Checked out{std::move(*feed), running && offered && compare(*offered, *running) > 0};
    co_return out;
}

rt::awaitable<tl::expected<std::string, LauncherError>> download(const UpdaterConfig& config,
                                                                 const http::Client& client,
                                                                 const UpdateFeed& feed,
                                                                 AppHandle& app) {
    const std::string phase = "indirme / kurulum";
    http::Request request;
    request.url = feed.url;
    request.headers.push_back({"Accept", "application/octet-stream"});
    request.min_rate = config.package_min_rate;
    auto response = co_await client.send(std::move(request));
    if (!response) co_return tl::unexpected(update_failure(phase, response.error()));
    const std::uint16_t status = response->status();
    if (status < 200 || status > 299) {
        std::string code = std::to_string(status);
        if (auto reason = reason_phrase(status); !reason.empty()) code += " " + std::string(reason);
        co_return tl::unexpected(update_failure(
            phase, fmt::format("paket indirilemedi (sunucu {} yanıtı verdi)", status),
            "Download request failed with status: " + code));
    }
    std::uint64_t total = 0;
    if (auto length = response->header("Content-Length")) {
        std::uint64_t v = 0;
        auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), v);
        if (ec == std::errc{} && end == length->data() + length->size()) total = v;
    }
    std::string package;
    std::uint64_t downloaded = 0;
    while (true) {
        auto piece = co_await response->read_some();
        if (!piece) co_return tl::unexpected(update_failure(phase, piece.error()));
        if (piece->empty()) break;
        if (package.size() + piece->size() > config.package_limit)
            co_return tl::unexpected(
                update_failure(phase, fmt::format("paket {} bayttan büyük", config.package_limit)));
        package += *piece;
        downloaded += piece->size();
        app.emit("update-progress",
                 quenk_core::update_progress_json(feed.version, downloaded, total));
    }
    co_return package;
}

rt::awaitable<tl::expected<std::optional<bool>, LauncherError>> run_update(AppState& state,
                                                                           AppHandle& app) {
    const UpdaterConfig& config = state.config.updater;
    auto scheme = url_scheme(config.endpoint);
    if (!scheme)
        co_return tl::unexpected(update_failure("adres", "adres geçersiz", scheme.error()));
    if (*scheme != "https" && !config.insecure_transport)
        co_return tl::unexpected(update_failure(
            "adres", "adres güvenli (https) değil",
            "The configured updater endpoint must use a secure protocol like `https`."));

    if (auto exe = platform::os::executable_path(); !exe)
        co_return tl::unexpected(update_failure("hazırlık", "launcher dosyasının yeri bulunamadı",
                                                exe.error().display()));
    // A key that cannot be read would refuse every package: fail before fetching one.
    auto key = read_minisign_key(config.public_key);
    if (!key)
        co_return tl::unexpected(
            update_failure("hazırlık", "güncelleme anahtarı okunamadı", key.error()));
    auto client = quenk_common::build_http_client();
    if (!client)
        co_return tl::unexpected(
            update_failure("hazırlık", client.error().display(), client.error().log_detail()));

    auto checking = check(config, *client);
    auto in_time = co_await quenk_common::with_timeout(config.check_deadline, std::move(checking));
    if (!in_time)
        co_return tl::unexpected(update_failure(
            "denetim",
            fmt::format(
                "sunucu {} saniye içinde yanıt vermedi",
                std::chrono::duration_cast<std::chrono::seconds>(config.check_deadline).count())));
    auto& checked = *in_time;
    if (!checked) co_return tl::unexpected(std::move(checked).error());
    if (!*checked || !(*checked)->newer) co_return std::optional<bool>(false);
    const UpdateFeed& feed = (*checked)->feed;

    quenk_core::log_line(state.log, fmt::format("launcher güncelleniyor: {} -> {}",
                                                config.running_version, feed.version));
    auto package = co_await download(config, *client, feed, app);
    if (!package) co_return tl::unexpected(std::move(package).error());

    const std::string phase = "indirme / kurulum";
    auto signature = read_minisign_signature(feed.signature);
    if (!signature)
        co_return tl::unexpected(
            update_failure(phase, "paketin imzası okunamadı", signature.error()));
    if (auto ok =
            minisign_verify(*key, *signature, quenk_core::crypto::as_bytes(*package), feed.version);
        !ok)
        co_return tl::unexpected(update_failure(phase, "paketin imzası tutmuyor", ok.error()));
    if (auto ok = install_update_package(config, *package); !ok)
        co_return tl::unexpected(update_failure(phase, "paket kurulamadı", ok.error()));

    // The installer replaces the launcher and starts it again.
    app.exit(0);
    // Only reached when ending the process did not happen.
    app.restart();
    co_return std::nullopt;
}

}  // namespace

rt::awaitable<tl::expected<std::optional<bool>, CommandError>> update_launcher(AppState& state,
                                                                               AppHandle& app) {
    auto result = co_await run_update(state, app);
    if (result) co_return *result;
    auto error = std::move(result).error();
    quenk_core::log_error(state.log, "güncelleme", error);
    co_return tl::unexpected(command_error_from(std::move(error)));
}

}  // namespace app_launcher
