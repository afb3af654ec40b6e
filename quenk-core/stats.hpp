#pragma once
// The stats service client and the stats view: boards, the player's card and
// balance from the network's stats service, with stored copies under
// cache/stats/ that stand in when a request fails.

#include "platform/rt/threaded.hpp"
#include "quenk-common/http.hpp"
#include "quenk-core/stats_records.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenk_core {

namespace rt = platform::rt;

inline constexpr std::size_t kStatsBodyLimit = 1'048'576;

// The stats connection of the launcher: the HTTP client and the time limit of
// each request as a whole. Requests that carry the session token go through
// a client that follows no redirect, so the token never reaches another
// host or leaves https.
struct StatsClient {
    quenk_common::http::Client client;
    quenk_common::http::Client bearer_client;
    std::chrono::milliseconds timeout{5000};

    // Both clients with the launcher's settings; the bearer one without redirects.
    static tl::expected<StatsClient, quenk_common::LauncherError> build();
};

struct StatsReply {
    std::optional<std::string> body;  // absent for 304
    std::optional<std::string> etag;
};

struct StatsFetchError {
    StatsProblem kind = StatsProblem::Unreachable;
    std::optional<std::uint16_t> status;
    std::optional<std::string> code;
    std::optional<std::uint64_t> retry_after;
    std::string message;
};

// One GET of `url` with Accept: application/json, the bearer token and the
// stored entity tag when given, the client's time limit and the body cap.
rt::awaitable<tl::expected<StatsReply, StatsFetchError>> fetch_stats(
    const StatsClient& client, std::string url, std::optional<std::string> token,
    std::optional<std::string> etag);

// The header rules of fetch_stats: visible ASCII and tab only; Retry-After
// as whole seconds with at most one "+".
std::optional<std::string> header_etag(std::string_view value);
std::optional<std::uint64_t> header_retry_after(std::string_view value);

tl::expected<PlayerReply, StatsFetchError> read_player_reply(std::string_view url,
                                                             std::string_view body);
StatsFetchError unreadable_reply(std::string_view url, std::string_view reason);
tl::expected<Cached<CardData>, StatsFetchError> reuse_stored_card(
    std::string_view url, const std::optional<Cached<CardData>>& stored, std::uint64_t now);

struct CardOutcome {
    std::optional<CardData> card;
    std::uint64_t fetched = 0;
    std::optional<StatsFetchError> error;
    // A usable token was not sent because the address is neither https nor loopback.
    bool token_withheld = false;
};

struct BoardsOutcome {
    std::optional<Boards> boards;
    std::uint64_t fetched = 0;
    std::optional<StatsFetchError> error;
};

CardOutcome store_card(const std::filesystem::path& path,
                       tl::expected<Cached<CardData>, StatsFetchError> fresh,
                       const std::optional<Cached<CardData>>& stored);

// True when a bearer token may travel to this base address: https, or a
// loopback host (127.0.0.0/8, ::1, localhost).
bool token_transport_allowed(std::string_view base_url);

rt::awaitable<BoardsOutcome> load_boards(const StatsClient& client, std::string base,
                                         std::filesystem::path root, std::uint64_t now);
rt::awaitable<CardOutcome> load_card(const StatsClient& client, std::string base, std::string name,
                                     std::filesystem::path root, std::uint64_t now);

// The view of state "off": card "unknown" for a name that passes the player
// name rule after trimming, else "none".
StatsView off_stats_view(const std::optional<std::string>& username);

struct StatsViewResult {
    StatsView view;
    bool token_withheld = false;
};

// Normalises the name and the address, runs the boards and then the card
// step, and assembles the view.
rt::awaitable<StatsViewResult> load_stats_view(const StatsClient& client,
                                               std::optional<std::string> stats_url,
                                               std::optional<std::string> username,
                                               std::filesystem::path root, std::uint64_t now);

}  // namespace quenk_core
