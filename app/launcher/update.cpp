// Self-update: the check of the feed within its deadline, the package's
// download, its signature and the hand-over to its installer.
#include "app/launcher/update.hpp"

#include "app/launcher/app_state.hpp"
#include "app/launcher/build_settings.hpp"
#include "app/launcher/minisign.hpp"
#include "app/launcher/semver.hpp"
#include "app/launcher/shell.hpp"
#include "platform/os/system.hpp"
#include "quenk-common/http.hpp"
#include "quenk-common/tasks.hpp"
#include "quenk-core/build_settings.hpp"
#include "quenk-core/crypto.hpp"
#include "quenk-core/events.hpp"

#include <fmt/format.h>

#include <charconv>
#include <functional>
#include <memory>

namespace app_launcher {

namespace http = quenk_common::http;
using quenk_common::LauncherError;

namespace {

// The update command's notice for a fault in one phase of its run: the
// player reads `text`; the updater's, the HTTP client's or the reader's own
// words behind it (mostly English) go to the log.
// Views rather than strings, so that no call builds strings of its own.
LauncherError update_failure(std::string_view phase, std::string_view text,
                             std::string_view log_text = {}) {
    return LauncherError::message(quenk_common::Notice::UpdateFailed, std::string(phase),
                                  std::string(text))
        .with_log_detail(std::string(log_text));
}
LauncherError update_failure(std::string_view phase, std::string_view text,
                             const LauncherError& fault) {
    return update_failure(phase, text, quenk_common::error_log_text(fault));
}
LauncherError update_failure(std::string_view phase, const http::HttpError& fault) {
    return update_failure(phase, fault.text, fault.detail);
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

namespace {

// How one of the updater's GETs is read: its body whole, at most `limit`
// bytes, with the failures named for `phase` and `what` ("paket").
struct BodyRules {
    std::string_view phase;
    std::string_view what;
    std::size_t limit = 0;
    // The failure for a status outside 200-299.
    LauncherError (*refused)(std::uint16_t status) = nullptr;
    // Whether 204 means there is nothing: no body is read then.
    bool no_content_is_none = false;
    // Hears the bytes so far and the stated length (0: none) after each piece.
    std::function<void(std::uint64_t, std::uint64_t)> on_piece;
};

struct Fetched {
    std::uint16_t status = 0;
    std::string body;
};

rt::awaitable<tl::expected<Fetched, LauncherError>> fetch_body(const http::Client& client,
                                                               http::Request request,
                                                               BodyRules rules) {
    auto response = co_await client.send(std::move(request));
    if (!response) co_return tl::unexpected(update_failure(rules.phase, response.error()));
    Fetched out;
    out.status = response->status();
    if (out.status == 204 && rules.no_content_is_none) co_return out;
    if (out.status < 200 || out.status > 299) co_return tl::unexpected(rules.refused(out.status));
    std::uint64_t total = 0;
    if (auto length = response->header("Content-Length")) {
        std::uint64_t v = 0;
        auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), v);
        if (ec == std::errc{} && end == length->data() + length->size()) total = v;
    }
    while (true) {
        auto piece = co_await response->read_some();
        if (!piece) co_return tl::unexpected(update_failure(rules.phase, piece.error()));
        if (piece->empty()) break;
        if (out.body.size() + piece->size() > rules.limit)
            co_return tl::unexpected(update_failure(
                rules.phase, fmt::format("{} {} bayttan büyük", rules.what, rules.limit)));
        out.body += *piece;
        if (rules.on_piece) rules.on_piece(out.body.size(), total);
    }
    co_return out;
}

LauncherError feed_refused(std::uint16_t status) {
    return update_failure("denetim",
                          fmt::format("sürüm bilgisi alınamadı (sunucu {} yanıtı verdi)", status),
                          "Could not fetch a valid release JSON from the remote");
}

LauncherError package_refused(std::uint16_t status) {
    std::string code = std::to_string(status);
    if (auto reason = reason_phrase(status); !reason.empty()) code += " " + std::string(reason);
    return update_failure("indirme / kurulum",
                          fmt::format("paket indirilemedi (sunucu {} yanıtı verdi)", status),
                          "Download request failed with status: " + code);
}

using CheckResult = tl::expected<std::optional<Checked>, LauncherError>;

CheckResult checked_feed(const UpdaterConfig& config,
                         tl::expected<Fetched, LauncherError> fetched) {
    if (!fetched) return tl::unexpected(std::move(fetched).error());
    if (fetched->status == 204) return std::nullopt;
    auto feed = parse_update_feed(fetched->body);
    if (!feed)
        return tl::unexpected(
            update_failure("denetim", "sürüm bilgisi bozuk ya da eksik", feed.error()));
    auto running = SemVer::parse(config.running_version);
    auto offered = SemVer::parse(feed->version);
    return Checked{std::move(*feed), running && offered && compare(*offered, *running) > 0};
}

// Leaves the outcome of the check in `out`, so that the deadline's race
// needs no result of its own. (Its value says nothing.)
rt::awaitable<bool> check(const UpdaterConfig& config, const http::Client& client,
                          std::shared_ptr<CheckResult> out) {
    http::Request request;
    request.url = config.endpoint;
    request.headers.push_back({"Accept", "application/json"});
    BodyRules rules{"denetim", "sürüm bilgisi", config.feed_limit, &feed_refused, true, {}};
    auto fetched = co_await fetch_body(client, std::move(request), std::move(rules));
    *out = checked_feed(config, std::move(fetched));
    co_return true;
}

rt::awaitable<tl::expected<Fetched, LauncherError>> download(const UpdaterConfig& config,
                                                             const http::Client& client,
                                                             const UpdateFeed& feed,
                                                             AppHandle& app) {
    http::Request request;
    request.url = feed.url;
    request.headers.push_back({"Accept", "application/octet-stream"});
    request.min_rate = config.package_min_rate;
    BodyRules rules{"indirme / kurulum",
                    "paket",
                    config.package_limit,
                    &package_refused,
                    false,
                    [&app, &feed](std::uint64_t downloaded, std::uint64_t total) {
                        app.emit("update-progress",
                                 quenk_core::update_progress_json(feed.version, downloaded, total));
                    }};
    return fetch_body(client, std::move(request), std::move(rules));
}

// What an update needs before it asks the host: the key and the client.
struct Prepared {
    MinisignKey key;
    http::Client client;
};

tl::expected<Prepared, LauncherError> prepare_update(const UpdaterConfig& config, MinisignKey key) {
    auto scheme = url_scheme(config.endpoint);
    if (!scheme) return tl::unexpected(update_failure("adres", "adres geçersiz", scheme.error()));
    if (*scheme != "https" && !config.insecure_transport)
        return tl::unexpected(update_failure(
            "adres", "adres güvenli (https) değil",
            "The configured updater endpoint must use a secure protocol like `https`."));

    if (auto exe = platform::os::executable_path(); !exe)
        return tl::unexpected(update_failure("hazırlık", "launcher dosyasının yeri bulunamadı",
                                             exe.error().display()));
    auto client = quenk_common::build_http_client();
    if (!client)
        return tl::unexpected(
            update_failure("hazırlık", client.error().display(), client.error().log_detail()));
    return Prepared{key, std::move(*client)};
}

// Checks the package's signature and hands it to its installer.
tl::expected<void, LauncherError> install_verified(const UpdaterConfig& config,
                                                   const MinisignKey& key, const UpdateFeed& feed,
                                                   const std::string& package) {
    constexpr std::string_view phase = "indirme / kurulum";
    auto signature = read_minisign_signature(feed.signature);
    if (!signature)
        return tl::unexpected(update_failure(phase, "paketin imzası okunamadı", signature.error()));
    if (auto ok =
            minisign_verify(key, *signature, quenk_core::crypto::as_bytes(package), feed.version);
        !ok)
        return tl::unexpected(update_failure(phase, "paketin imzası tutmuyor", ok.error()));
    if (auto ok = install_update_package(config, package); !ok)
        return tl::unexpected(update_failure(phase, "paket kurulamadı", ok.error()));
    return {};
}

rt::awaitable<tl::expected<std::optional<bool>, LauncherError>> run_update(AppState& state,
                                                                           AppHandle& app) {
    const UpdaterConfig& config = state.config.updater;
    // A key that does not decode would refuse every package, so nothing is
    // asked of the host: a build made without the network's key (a
    // developer's, a test's) has no self-update, which is said once.
    auto key = read_minisign_key(config.public_key);
    if (!key) {
        if (!state.update_key_notice_logged.exchange(true))
            quenk_core::log_line(
                state.log,
                fmt::format("UYARI [güncelleme] derleme ayarı QUENK_UPDATER_PUBKEY okunamadı ({}), "
                            "launcher güncelleme denetimi yapılmıyor",
                            quenk_common::error_log_text(key.error())));
        co_return std::optional<bool>(false);
    }
    auto prepared = prepare_update(config, *key);
    if (!prepared) co_return tl::unexpected(std::move(prepared).error());

    auto outcome = std::make_shared<CheckResult>();
    // Named, not built inside the co_await: GCC 12 mishandles temporaries there.
    rt::awaitable<bool> checking = check(config, prepared->client, outcome);
    if (!co_await quenk_common::finish_within(config.check_deadline, std::move(checking)))
        co_return tl::unexpected(update_failure(
            "denetim",
            fmt::format(
                "sunucu {} saniye içinde yanıt vermedi",
                std::chrono::duration_cast<std::chrono::seconds>(config.check_deadline).count())));
    auto& checked = *outcome;
    if (!checked) co_return tl::unexpected(std::move(checked).error());
    if (!*checked || !(*checked)->newer) co_return std::optional<bool>(false);
    const UpdateFeed& feed = (*checked)->feed;

    quenk_core::log_line(state.log, fmt::format("launcher güncelleniyor: {} -> {}",
                                                config.running_version, feed.version));
    auto fetched = co_await download(config, prepared->client, feed, app);
    if (!fetched) co_return tl::unexpected(std::move(fetched).error());
    if (auto installed = install_verified(config, prepared->key, feed, fetched->body); !installed)
        co_return tl::unexpected(std::move(installed).error());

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
