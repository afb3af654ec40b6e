#include "quenk-core/stats.hpp"

#include "platform/base/text.hpp"
#include "quenk-common/paths.hpp"
#include "quenk-common/username.hpp"
#include "quenk-core/fs.hpp"
#include "quenk-core/session.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace quenk_core {

namespace fs = std::filesystem;
namespace http = quenk_common::http;
using quenk_common::LauncherError;

namespace {

bool header_chars_ok(std::string_view value) {
    return std::all_of(value.begin(), value.end(),
                       [](unsigned char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim_ascii(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

bool unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

// Unicode white space cut from both ends.
std::string trim_unicode(std::string_view s) {
    std::size_t begin = 0, end = 0;
    bool seen = false;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t at = i;
        auto c = platform::text::decode_utf8(s.substr(i));
        i += c.length;
        if (c.valid && unicode_space(c.code_point)) continue;
        if (!seen) begin = at;
        seen = true;
        end = i;
    }
    return seen ? std::string(s.substr(begin, end - begin)) : std::string();
}

template <class T>
std::optional<Cached<T>> read_stored(const fs::path& path) {
    auto text = read_file(path);
    if (!text) return std::nullopt;
    auto copy = json::from_json<Cached<T>>(*text);
    if (!copy) return std::nullopt;
    return std::move(*copy);
}

StatsFetchError network_error(const std::string& url, const http::HttpError& e) {
    return {StatsProblem::Unreachable, std::nullopt, std::nullopt, std::nullopt,
            quenk_common::error_log_text(LauncherError::network(url, e))};
}

Drc drc_of(StatsState) = delete;

Drc unknown_drc() {
    return Drc{DrcState::Unknown, {}, {}};
}

// The balance from a "/v1/me" reply.
Drc derived_drc(const Nullable<Drc>& reply) {
    if (!reply) return Drc{DrcState::Unavailable, {}, {}};
    if (reply->state == DrcState::Ok) {
        if (!reply->balance) return Drc{DrcState::Unavailable, {}, {}};
        return Drc{DrcState::Ok, reply->balance, reply->status};
    }
    return Drc{reply->state, {}, {}};
}

CardOutcome failed_card(StatsFetchError error, const std::optional<Cached<CardData>>& stored) {
    CardOutcome out;
    if (stored) {
        out.card = stored->body;
        out.fetched = stored->fetched;
    }
    out.error = std::move(error);
    return out;
}

fs::path card_path(const fs::path& root, std::string_view name) {
    return quenk_common::stats_cache_dir(root) / (quenk_common::ascii_lower(name) + ".json");
}

}  // namespace

tl::expected<StatsClient, LauncherError> StatsClient::build() {
    auto client = quenk_common::build_http_client();
    if (!client) return tl::unexpected(client.error());
    http::ClientSettings settings = client->settings();
    settings.max_redirects = 0;
    auto bearer = http::Client::create(std::move(settings));
    if (!bearer)
        return tl::unexpected(
            LauncherError::message(quenk_common::Notice::HttpClientSetup, {}, bearer.error().text));
    return StatsClient{std::move(*client), std::move(*bearer), std::chrono::milliseconds(5000)};
}

std::optional<std::string> header_etag(std::string_view value) {
    if (!header_chars_ok(value)) return std::nullopt;
    return std::string(value);
}

std::optional<std::uint64_t> header_retry_after(std::string_view value) {
    if (!header_chars_ok(value)) return std::nullopt;
    value = trim_ascii(value);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t seconds = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    return seconds;
}

rt::awaitable<tl::expected<StatsReply, StatsFetchError>> fetch_stats(
    const StatsClient& client, std::string url, std::optional<std::string> token,
    std::optional<std::string> etag) {
    http::Request request;
    request.url = url;
    request.timeout = client.timeout;
    request.headers.push_back({"Accept", "application/json"});
    if (token) request.headers.push_back({"Authorization", "Bearer " + *token});
    if (etag) request.headers.push_back({"If-None-Match", *etag});
    const http::Client& via = token ? client.bearer_client : client.client;

    auto response = co_await via.send(std::move(request));
    if (!response) co_return tl::unexpected(network_error(url, response.error()));
    const std::uint16_t status = response->status();
    if (status == 304) co_return StatsReply{};

    std::optional<std::string> tag;
    if (auto h = response->header("ETag")) tag = header_etag(*h);
    std::optional<std::uint64_t> retry_after;
    if (auto h = response->header("Retry-After")) retry_after = header_retry_after(*h);

    std::string body;
    while (true) {
        auto piece = co_await response->read_some();
        if (!piece) co_return tl::unexpected(network_error(url, piece.error()));
        if (piece->empty()) break;
        if (body.size() + piece->size() > kStatsBodyLimit)
            co_return tl::unexpected(unreadable_reply(url, "cevap çok büyük"));
        body += *piece;
    }

    if (status >= 200 && status <= 299) co_return StatsReply{std::move(body), std::move(tag)};

    StatsFetchError error;
    error.kind = status == 503   ? StatsProblem::NotReady
                 : status == 429 ? StatsProblem::RateLimited
                                 : StatsProblem::Unreachable;
    error.status = status;
    if (auto reply = json::from_json<ErrorReply>(body)) error.code = std::move(reply->error);
    error.retry_after = retry_after;
    std::string message = fmt::format("{}: {} {}", url, status, error.code.value_or(""));
    while (!message.empty() && is_space(message.back())) message.pop_back();
    error.message = std::move(message);
    co_return tl::unexpected(std::move(error));
}

StatsFetchError unreadable_reply(std::string_view url, std::string_view reason) {
    return {StatsProblem::BadData, std::nullopt, std::nullopt, std::nullopt,
            fmt::format("{}: cevap okunamadı ({})", url, reason)};
}

tl::expected<PlayerReply, StatsFetchError> read_player_reply(std::string_view url,
                                                             std::string_view body) {
    auto reply = json::from_json<PlayerReply>(body);
    if (!reply) return tl::unexpected(unreadable_reply(url, reply.error().display()));
    return std::move(*reply);
}

tl::expected<Cached<CardData>, StatsFetchError> reuse_stored_card(
    std::string_view url, const std::optional<Cached<CardData>>& stored, std::uint64_t now) {
    if (!stored) return tl::unexpected(unreadable_reply(url, "304, ama kopya yok"));
    Cached<CardData> copy = *stored;
    copy.fetched = now;
    return copy;
}

CardOutcome store_card(const fs::path& path, tl::expected<Cached<CardData>, StatsFetchError> fresh,
                       const std::optional<Cached<CardData>>& stored) {
    if (!fresh) return failed_card(std::move(fresh).error(), stored);
    // A failed write only costs the copy; the fresh card is shown all the same.
    (void)write_file_atomic(path, platform::must(json::to_json(*fresh)));
    CardOutcome out;
    out.fetched = fresh->fetched;
    out.card = std::move(fresh->body);
    return out;
}

bool token_transport_allowed(std::string_view base_url) {
    auto scheme_end = base_url.find("://");
    if (scheme_end == std::string_view::npos) return false;
    std::string scheme = quenk_common::ascii_lower(base_url.substr(0, scheme_end));
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    auto rest = base_url.substr(scheme_end + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string host;
    if (rest.starts_with("[")) {
        host = std::string(rest.substr(1, rest.find(']') - 1));
    } else {
        host = std::string(rest.substr(0, rest.find(':')));
    }
    host = quenk_common::ascii_lower(host);
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8 written as four decimal parts.
    int parts = 0;
    std::string_view h = host;
    bool first_is_127 = h.starts_with("127.");
    while (!h.empty()) {
        auto dot = h.find('.');
        auto part = h.substr(0, dot);
        unsigned value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc{} || end != part.data() + part.size() || value > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        h.remove_prefix(dot + 1);
    }
    return first_is_127 && parts == 4;
}

rt::awaitable<BoardsOutcome> load_boards(const StatsClient& client, std::string base, fs::path root,
                                         std::uint64_t now) {
    const fs::path path = quenk_common::stats_cache_dir(root) / "boards.json";
    const std::string url = base + "/v1/boards";
    auto stored = read_stored<Boards>(path);
    std::optional<std::string> tag = stored ? stored->etag : std::nullopt;
    auto reply = co_await fetch_stats(client, url, std::nullopt, tag);

    BoardsOutcome out;
    auto fail = [&](StatsFetchError error) {
        if (stored) {
            out.boards = stored->body;
            out.fetched = stored->fetched;
        }
        out.error = std::move(error);
    };
    if (!reply) {
        fail(std::move(reply).error());
        co_return out;
    }
    if (!reply->body) {  // 304
        if (!stored) {
            out.error = unreadable_reply(url, "304, ama kopya yok");
            co_return out;
        }
        Cached<Boards> copy = *stored;
        copy.fetched = now;
        (void)write_file_atomic(path, platform::must(json::to_json(copy)));
        out.boards = std::move(copy.body);
        out.fetched = now;
        co_return out;
    }
    auto boards = json::from_json<Boards>(*reply->body);
    if (!boards) {
        fail(unreadable_reply(url, boards.error().display()));
        co_return out;
    }
    Cached<Boards> copy{now, reply->etag, *boards};
    (void)write_file_atomic(path, platform::must(json::to_json(copy)));
    out.boards = std::move(*boards);
    out.fetched = now;
    co_return out;
}

rt::awaitable<CardOutcome> load_card(const StatsClient& client, std::string base, std::string name,
                                     fs::path root, std::uint64_t now) {
    const fs::path path = card_path(root, name);
    const auto stored = read_stored<CardData>(path);
    bool withheld = false;

    auto token = read_session_token(root, name, now);
    if (token && !token_transport_allowed(base)) {
        token.reset();
        withheld = true;
    }
    if (token) {
        const std::string url = base + "/v1/me";
        auto reply = co_await fetch_stats(client, url, token, std::nullopt);
        if (reply && reply->body) {
            auto player = read_player_reply(url, *reply->body);
            if (!player)
                co_return store_card(path, tl::unexpected(std::move(player).error()), stored);
            Cached<CardData> fresh{now, std::nullopt,
                                   CardData{player->player, derived_drc(player->drc)}};
            co_return store_card(path, std::move(fresh), stored);
        }
        if (reply) {  // 304 that nobody asked for
            co_return failed_card(unreadable_reply(url, "304"), stored);
        }
        if (reply.error().status != std::uint16_t{401}) {
            auto out = failed_card(std::move(reply).error(), stored);
            if (out.card && out.card->drc.state == DrcState::NoToken) out.card->drc = unknown_drc();
            co_return out;
        }
        // The service refused the token: it is of no further use.
        std::error_code ec;
        fs::remove(quenk_common::session_file_path(root, name), ec);
    }

    const std::string url = base + "/v1/players/" + name;
    std::optional<std::string> tag = stored ? stored->etag : std::nullopt;
    auto reply = co_await fetch_stats(client, url, std::nullopt, tag);
    CardOutcome out;
    if (reply && reply->body) {
        auto player = read_player_reply(url, *reply->body);
        if (!player) {
            out = store_card(path, tl::unexpected(std::move(player).error()), stored);
        } else {
            Cached<CardData> fresh{now, reply->etag,
                                   CardData{player->player, Drc{DrcState::NoToken, {}, {}}}};
            out = store_card(path, std::move(fresh), stored);
        }
    } else if (reply) {
        out = store_card(path, reuse_stored_card(url, stored, now), stored);
    } else {
        const auto& e = reply.error();
        bool no_such_player =
            (e.status == std::uint16_t{404} && e.code == std::string("NOT_FOUND")) ||
            (e.status == std::uint16_t{400} && e.code == std::string("BAD_NAME"));
        if (no_such_player) {
            Cached<CardData> fresh{now, std::nullopt,
                                   CardData{std::nullopt, Drc{DrcState::NoToken, {}, {}}}};
            out = store_card(path, std::move(fresh), stored);
        } else {
            out = store_card(path, tl::unexpected(std::move(reply).error()), stored);
        }
    }
    out.token_withheld = withheld;
    co_return out;
}

StatsView off_stats_view(const std::optional<std::string>& username) {
    StatsView view;
    view.state = StatsState::Off;
    bool valid = username && quenk_common::validate_username(trim_unicode(*username)).has_value();
    view.card.state = valid ? CardState::Unknown : CardState::None;
    view.drc = unknown_drc();
    return view;
}

rt::awaitable<StatsViewResult> load_stats_view(const StatsClient& client,
                                               std::optional<std::string> stats_url,
                                               std::optional<std::string> username, fs::path root,
                                               std::uint64_t now) {
    std::optional<std::string> name;
    if (username) {
        std::string trimmed = trim_unicode(*username);
        if (quenk_common::validate_username(trimmed)) name = std::move(trimmed);
    }
    std::string base;
    if (stats_url) {
        // Blanks and "/" at the end go together, so an address made of
        // nothing else counts as none.
        base = trim_unicode(*stats_url);
        while (!base.empty() && base.back() == '/')
            base = trim_unicode(base.substr(0, base.size() - 1));
    }
    if (base.empty()) co_return StatsViewResult{off_stats_view(username), false};

    BoardsOutcome boards = co_await load_boards(client, base, root, now);
    std::optional<CardOutcome> card;
    if (name) card = co_await load_card(client, base, *name, root, now);

    StatsView view;
    std::vector<const StatsFetchError*> errors;
    if (boards.error) errors.push_back(&*boards.error);
    if (card && card->error) errors.push_back(&*card->error);

    struct Source {
        std::uint64_t fetched;
        bool with_error;
    };
    std::vector<Source> sources;
    if (boards.boards) sources.push_back({boards.fetched, boards.error.has_value()});
    if (card && card->card) sources.push_back({card->fetched, card->error.has_value()});

    if (sources.empty())
        view.state = StatsState::Unreachable;
    else if (std::any_of(sources.begin(), sources.end(), [](auto& s) { return s.with_error; }))
        view.state = StatsState::Stale;
    else
        view.state = StatsState::Live;
    if (!sources.empty())
        view.fetched = std::min_element(sources.begin(), sources.end(), [](auto& a, auto& b) {
                           return a.fetched < b.fetched;
                       })->fetched;
    if (!errors.empty()) view.problem = errors.front()->kind;
    for (auto* e : errors)
        if (e->retry_after && (!view.retry_after || *e->retry_after > *view.retry_after))
            view.retry_after = *e->retry_after;
    if (boards.boards) view.boards = std::move(*boards.boards);

    if (!card) {
        view.card.state = CardState::None;
        view.drc = unknown_drc();
    } else if (!card->card) {
        view.card.state = CardState::Unknown;
        view.drc = unknown_drc();
    } else {
        view.card.state = card->card->player ? CardState::Found : CardState::Missing;
        view.card.player = card->card->player;
        view.drc = card->card->drc;
    }
    if (!errors.empty()) {
        std::string detail;
        for (auto* e : errors) {
            if (!detail.empty()) detail += " | ";
            detail += e->message;
        }
        view.detail = std::move(detail);
    }
    co_return StatsViewResult{std::move(view), card && card->token_withheld};
}

}  // namespace quenk_core
