/*
 * Fetches the leaderboards and one player's card over HTTP and keeps the last good copy of each on
 * disk as JSON. load_boards and load_card read the stored copy, await fetch_stats, and give the
 * reply to a plain function that settles the outcome. A good reply replaces the stored copy, while
 * a failed one leaves the file alone and returns the old copy together with the error. The card is
 * requested with the session token first when one may be sent; the public request follows when
 * there is none or the service answers 401.
 */
#include "quenk-core/stats.hpp"

#include "quenk-common/paths.hpp"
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

// Accepts tab and 0x20 to 0x7e, so a single control or non-ASCII byte rejects the whole value. An
// empty value passes.
bool header_chars_ok(std::string_view value) {
    return std::all_of(value.begin(), value.end(),
                       [](unsigned char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The result is a view into the caller's characters and must not outlive them. A value made only
// of blanks becomes empty.
std::string_view trim_ascii(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// A file that cannot be read and one that does not parse both count as no copy. The next request
// then carries no entity tag, and the next good reply overwrites the file.
template <class T>
std::optional<Cached<T>> read_stored(const fs::path& path) {
    auto text = read_file(path);
    if (!text) return std::nullopt;
    auto copy = json::from_json<Cached<T>>(*text);
    if (!copy) return std::nullopt;
    return std::move(*copy);
}

// Status, code and retry time stay empty, so the later tests for 401, 404 and 400 cannot match a
// transport failure.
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
        // Readers of an Ok balance can rely on the number being there: "ok" without one is turned
        // into Unavailable.
        if (!reply->balance) return Drc{DrcState::Unavailable, {}, {}};
        return Drc{DrcState::Ok, reply->balance, reply->status};
    }
    // Other states drop whatever came with them: "none" with a balance of 5 becomes None with no
    // balance.
    return Drc{reply->state, {}, {}};
}

// The copy keeps its own fetch time, so the age of the card shown beside the error stays visible.
// Without a copy the card is empty and the time is 0.
CardOutcome failed_card(StatsFetchError error, const std::optional<Cached<CardData>>& stored) {
    CardOutcome out;
    if (stored) {
        out.card = stored->body;
        out.fetched = stored->fetched;
    }
    out.error = std::move(error);
    return out;
}

// The name is lower-cased, so "Abc" and "ABC" share the file abc.json.
fs::path card_path(const fs::path& root, std::string_view name) {
    return quenk_common::stats_cache_dir(root) / (quenk_common::ascii_lower(name) + ".json");
}

}  // namespace

tl::expected<StatsClient, LauncherError> StatsClient::build() {
    auto client = quenk_common::build_http_client();
    if (!client) return tl::unexpected(client.error());
    // Taken before the first client is moved into the result. The two clients differ only in the
    // redirect limit set next.
    http::ClientSettings settings = client->settings();
    settings.max_redirects = 0;
    auto bearer = http::Client::create(std::move(settings));
    if (!bearer)
        return tl::unexpected(
            LauncherError::message(quenk_common::Notice::HttpClientSetup, {}, bearer.error().text));
    return StatsClient{std::move(*client), std::move(*bearer), std::chrono::milliseconds(5000)};
}

// The tag is kept byte for byte, quotes included, because it goes back unchanged in If-None-Match.
std::optional<std::string> header_etag(std::string_view value) {
    if (!header_chars_ok(value)) return std::nullopt;
    return std::string(value);
}

// " +120 " gives 120. "++5", "-5", an HTTP date and an empty value give nothing, and the caller
// then has no retry time.
std::optional<std::uint64_t> header_retry_after(std::string_view value) {
    if (!header_chars_ok(value)) return std::nullopt;
    value = trim_ascii(value);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t seconds = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // With only digits left, the failure still possible is overflow: 18446744073709551615 is
    // accepted, one more is refused.
    if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    return seconds;
}

namespace {

http::Request stats_request(const StatsClient& client, const std::string& url,
                            const std::optional<std::string>& token,
                            const std::optional<std::string>& etag) {
    http::Request request;
    request.url = url;
    request.timeout = client.timeout;
    request.headers.push_back({"Accept", "application/json"});
    if (token) request.headers.push_back({"Authorization", "Bearer " + *token});
    // The tag makes the request conditional, which is what allows the service to answer 304
    // without a body.
    if (etag) request.headers.push_back({"If-None-Match", *etag});
    return request;
}

// What fetch_stats keeps of a response before its body.
struct ReplyHead {
    std::uint16_t status = 0;
    std::optional<std::string> tag;
    std::optional<std::uint64_t> retry_after;
};

// Headers that break the character rules count as absent and do not fail the reply.
ReplyHead reply_head(const http::Response& response) {
    ReplyHead head;
    head.status = response.status();
    if (auto h = response.header("ETag")) head.tag = header_etag(*h);
    if (auto h = response.header("Retry-After")) head.retry_after = header_retry_after(*h);
    return head;
}

tl::expected<StatsReply, StatsFetchError> finished_reply(const std::string& url, ReplyHead head,
                                                         std::string body) {
    const std::uint16_t status = head.status;
    // Only a 2xx reply passes on its entity tag; the tag of an error reply is dropped, so it never
    // gets stored.
    if (status >= 200 && status <= 299) return StatsReply{std::move(body), std::move(head.tag)};

    StatsFetchError error;
    // A 404 or 400 is also Unreachable here. card_from_public_reply tells "no such player" apart
    // by the status and code set below.
    error.kind = status == 503   ? StatsProblem::NotReady
                 : status == 429 ? StatsProblem::RateLimited
                                 : StatsProblem::Unreachable;
    error.status = status;
    // An error body in another form, such as a proxy's HTML page, simply leaves the code empty.
    if (auto reply = json::from_json<ErrorReply>(body)) error.code = std::move(reply->error);
    error.retry_after = head.retry_after;
    // A 404 with a code ends in "404 NOT_FOUND". Without a code the format leaves "502 " at the
    // end, and the loop below removes the blank.
    std::string message = fmt::format("{}: {} {}", url, status, error.code.value_or(""));
    while (!message.empty() && is_space(message.back())) message.pop_back();
    error.message = std::move(message);
    return tl::unexpected(std::move(error));
}

// The next piece of the body added to `body`; an error when the piece
// failed or the body grew past the cap, nothing more when it ended.
std::optional<StatsFetchError> add_piece(const std::string& url, std::string& body,
                                         const tl::expected<std::string, http::HttpError>& piece,
                                         bool& ended) {
    if (!piece) return network_error(url, piece.error());
    // An empty piece is the end-of-body mark, not an error.
    if (piece->empty()) {
        ended = true;
        return std::nullopt;
    }
    // Checked before appending, so the body never holds more than the cap: exactly 1048576 bytes
    // pass, one more byte fails the reply.
    if (body.size() + piece->size() > kStatsBodyLimit)
        return unreadable_reply(url, "cevap çok büyük");
    body += *piece;
    return std::nullopt;
}

}  // namespace

// The coroutines below only await; what they decide is done in plain
// functions, which keeps their frames and cleanup paths small.
rt::awaitable<tl::expected<StatsReply, StatsFetchError>> fetch_stats(
    const StatsClient& client, std::string url, std::optional<std::string> token,
    std::optional<std::string> etag) {
    // The token's presence picks the client, so a request with a token goes through the one that
    // follows no redirects.
    const http::Client& via = token ? client.bearer_client : client.client;
    auto response = co_await via.send(stats_request(client, url, token, etag));
    if (!response) co_return tl::unexpected(network_error(url, response.error()));
    ReplyHead head = reply_head(*response);
    // An empty StatsReply, without a body, is how callers recognise a 304. A 200 with nothing in
    // it still has a body, the empty string, and fails later as JSON.
    if (head.status == 304) co_return StatsReply{};

    std::string body;
    for (bool ended = false; !ended;) {
        // The body is read for error statuses too, since it holds the error code. A piece that
        // fails midway discards everything, even after a 200.
        auto problem = add_piece(url, body, co_await response->read_some(), ended);
        if (problem) co_return tl::unexpected(std::move(*problem));
    }
    co_return finished_reply(url, std::move(head), std::move(body));
}

// Carries no HTTP status, so callers handle it as a plain failure and not as a refused token or a
// missing player.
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

// Turns a 304 into a fresh record: the body and entity tag stay and only the fetch time moves to
// `now`. Without a copy there is nothing to confirm, so the 304 becomes an error.
tl::expected<Cached<CardData>, StatsFetchError> reuse_stored_card(
    std::string_view url, const std::optional<Cached<CardData>>& stored, std::uint64_t now) {
    if (!stored) return tl::unexpected(unreadable_reply(url, "304, ama kopya yok"));
    Cached<CardData> copy = *stored;
    copy.fetched = now;
    return copy;
}

CardOutcome store_card(const fs::path& path, tl::expected<Cached<CardData>, StatsFetchError> fresh,
                       const std::optional<Cached<CardData>>& stored) {
    // Nothing is written on this path, so a failure never replaces a good copy on disk.
    if (!fresh) return failed_card(std::move(fresh).error(), stored);
    // A failed write only costs the copy; the fresh card is shown all the same.
    (void)write_file_atomic(path, platform::must(json::to_json(*fresh)));
    CardOutcome out;
    out.fetched = fresh->fetched;
    // Moved only after the record has been serialised above; the other order would write an
    // emptied card.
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
    // The path, query and fragment go first, so that an "@" or ":" inside them is not taken for
    // part of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string host;
    if (rest.starts_with("[")) {
        // An IPv6 host contains colons itself, so its end is the bracket and not the port's colon:
        // "[::1]:80" gives "::1".
        host = std::string(rest.substr(1, rest.find(']') - 1));
    } else {
        host = std::string(rest.substr(0, rest.find(':')));
    }
    host = quenk_common::ascii_lower(host);
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8 written as four decimal parts.
    int parts = 0;
    std::string_view h = host;
    // Compared as text with the dot, so "1270.0.0.1" does not count.
    bool first_is_127 = h.starts_with("127.");
    while (!h.empty()) {
        auto dot = h.find('.');
        auto part = h.substr(0, dot);
        unsigned value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Each part must be a whole decimal number up to 255. This refuses names that only begin
        // like the address, such as "127.example.com".
        if (part.empty() || ec != std::errc{} || end != part.data() + part.size() || value > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        h.remove_prefix(dot + 1);
    }
    return first_is_127 && parts == 4;
}

namespace {

// Settles the boards from the reply in three ways: failure, 304 and new body. Both successes write
// the file and stamp it with `now`.
BoardsOutcome boards_outcome(const fs::path& path, const std::string& url,
                             const std::optional<Cached<Boards>>& stored,
                             tl::expected<StatsReply, StatsFetchError> reply, std::uint64_t now) {
    BoardsOutcome out;
    // Keeps the stored boards with their old fetch time beside the error, as failed_card does for
    // the card.
    auto fail = [&](StatsFetchError error) {
        if (stored) {
            out.boards = stored->body;
            out.fetched = stored->fetched;
        }
        out.error = std::move(error);
    };
    if (!reply) {
        fail(std::move(reply).error());
        return out;
    }
    if (!reply->body) {  // 304
        if (!stored) {
            out.error = unreadable_reply(url, "304, ama kopya yok");
            return out;
        }
        Cached<Boards> copy = *stored;
        // The entity tag stays in the copy, so the next request can be conditional again.
        copy.fetched = now;
        (void)write_file_atomic(path, platform::must(json::to_json(copy)));
        out.boards = std::move(copy.body);
        out.fetched = now;
        return out;
    }
    auto boards = json::from_json<Boards>(*reply->body);
    if (!boards) {
        fail(unreadable_reply(url, boards.error().display()));
        return out;
    }
    // The boards are copied into the record because the original is moved into the outcome below.
    Cached<Boards> copy{now, reply->etag, *boards};
    (void)write_file_atomic(path, platform::must(json::to_json(copy)));
    out.boards = std::move(*boards);
    out.fetched = now;
    return out;
}

// What the card step knows before its first request.
struct CardStart {
    fs::path path;
    std::optional<Cached<CardData>> stored;
    std::optional<std::string> token;
    // Set only when a token existed and the address ruled it out, not when there was no token.
    bool withheld = false;
};

CardStart card_start(const std::string& base, const std::string& name, const fs::path& root,
                     std::uint64_t now) {
    CardStart start;
    start.path = card_path(root, name);
    start.stored = read_stored<CardData>(start.path);
    start.token = read_session_token(root, name, now);
    // Decided before any request is built. Dropping the token here sends load_card straight to the
    // public request.
    if (start.token && !token_transport_allowed(base)) {
        start.token.reset();
        start.withheld = true;
    }
    return start;
}

// The card from the "/v1/me" reply, or nothing when the service refused the
// token, which is then of no further use and the public request follows.
std::optional<CardOutcome> card_from_token_reply(const CardStart& start, const std::string& url,
                                                 tl::expected<StatsReply, StatsFetchError> reply,
                                                 const fs::path& root, const std::string& name,
                                                 std::uint64_t now) {
    if (reply && reply->body) {
        auto player = read_player_reply(url, *reply->body);
        if (!player)
            return store_card(start.path, tl::unexpected(std::move(player).error()), start.stored);
        // The tag stays empty because load_card sends a stored tag with the public request. A 304
        // there would bring back this balance as if it belonged to a reply without a token.
        Cached<CardData> fresh{now, std::nullopt,
                               CardData{player->player, derived_drc(player->drc)}};
        return store_card(start.path, std::move(fresh), start.stored);
    }
    if (reply) {  // 304 that nobody asked for
        return failed_card(unreadable_reply(url, "304"), start.stored);
    }
    // An error without a status also differs from 401, so a network failure ends here and keeps
    // the session file.
    if (reply.error().status != std::uint16_t{401}) {
        auto out = failed_card(std::move(reply).error(), start.stored);
        // The stored copy says NoToken because it came from a public reply. A token exists now, so
        // the balance is unknown, not missing for want of a token.
        if (out.card && out.card->drc.state == DrcState::NoToken) out.card->drc = unknown_drc();
        return out;
    }
    // The error code keeps a failed removal from throwing; the result is ignored and the public
    // request follows either way.
    std::error_code ec;
    fs::remove(quenk_common::session_file_path(root, name), ec);
    return std::nullopt;
}

CardOutcome card_from_public_reply(const CardStart& start, const std::string& url,
                                   tl::expected<StatsReply, StatsFetchError> reply,
                                   std::uint64_t now) {
    CardOutcome out;
    if (reply && reply->body) {
        auto player = read_player_reply(url, *reply->body);
        if (!player) {
            out = store_card(start.path, tl::unexpected(std::move(player).error()), start.stored);
        } else {
            // The public reply's tag is kept here, unlike in card_from_token_reply, since the next
            // public request goes to the same address.
            Cached<CardData> fresh{now, reply->etag,
                                   CardData{player->player, Drc{DrcState::NoToken, {}, {}}}};
            out = store_card(start.path, std::move(fresh), start.stored);
        }
    } else if (reply) {
        out = store_card(start.path, reuse_stored_card(url, start.stored, now), start.stored);
    } else {
        const auto& e = reply.error();
        // Status and code must both match, so a bare 404 from a wrong address is a failure and
        // does not erase the stored card.
        bool no_such_player =
            (e.status == std::uint16_t{404} && e.code == std::string("NOT_FOUND")) ||
            (e.status == std::uint16_t{400} && e.code == std::string("BAD_NAME"));
        if (no_such_player) {
            // "No such player" is a valid answer: it is stored as a card without a player and
            // returned without an error. It replaces an older card of that name.
            Cached<CardData> fresh{now, std::nullopt,
                                   CardData{std::nullopt, Drc{DrcState::NoToken, {}, {}}}};
            out = store_card(start.path, std::move(fresh), start.stored);
        } else {
            out = store_card(start.path, tl::unexpected(std::move(reply).error()), start.stored);
        }
    }
    // Set last, because the branches above replace the whole outcome.
    out.token_withheld = start.withheld;
    return out;
}

}  // namespace

rt::awaitable<BoardsOutcome> load_boards(const StatsClient& client, std::string base, fs::path root,
                                         std::uint64_t now) {
    const fs::path path = quenk_common::stats_cache_dir(root) / "boards.json";
    const std::string url = base + "/v1/boards";
    auto stored = read_stored<Boards>(path);
    // Without a usable copy no tag is sent; a 304 would have no boards to confirm.
    std::optional<std::string> tag = stored ? stored->etag : std::nullopt;
    auto reply = co_await fetch_stats(client, url, std::nullopt, std::move(tag));
    co_return boards_outcome(path, url, stored, std::move(reply), now);
}

// Sends one or two requests. The strings and the path are taken by value because they must last
// across the awaits; the client is a reference and must outlive the coroutine.
rt::awaitable<CardOutcome> load_card(const StatsClient& client, std::string base, std::string name,
                                     fs::path root, std::uint64_t now) {
    const CardStart start = card_start(base, name, root, now);
    if (start.token) {
        const std::string url = base + "/v1/me";
        auto reply = co_await fetch_stats(client, url, start.token, std::nullopt);
        auto out = card_from_token_reply(start, url, std::move(reply), root, name, now);
        // An empty result means the token was refused with 401. Every other outcome, failures
        // included, ends here without a public request.
        if (out) co_return std::move(*out);
    }
    const std::string url = base + "/v1/players/" + name;
    std::optional<std::string> tag = start.stored ? start.stored->etag : std::nullopt;
    auto reply = co_await fetch_stats(client, url, std::nullopt, std::move(tag));
    co_return card_from_public_reply(start, url, std::move(reply), now);
}

}  // namespace quenk_core
