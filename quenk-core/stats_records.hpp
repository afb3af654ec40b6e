/*
 * Declares the records that carry stats from the service's JSON through the stored copies to the
 * page's view. Each record lists its keys once in fields(), a template that takes a visitor, so
 * the same list serves reading and writing. PlayerReply and Boards come from the service, Cached
 * wraps a body for the disk, and StatsView gathers the result. The macros at the end declare the
 * JSON functions extern, and each group needs one source file that expands it with an empty
 * argument.
 */
#pragma once
// The JSON forms of the stats service's replies, of the launcher's stored
// copies of them and of the stats view handed to the web page. Reading skips
// unknown keys and refuses repeated keys, wrong types and out-of-range
// numbers; writing is compact, with absent values as null.

#include "quenk-core/json_nullable.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenk_core {

struct PlayerStats {
    std::string name;
    std::int64_t mmr = 0;
    bool placed = false;
    // Starts at -1 and not 0, so a missing rank can be told from a rank of 0.
    std::int32_t rank = -1;
    std::uint64_t played = 0, matches = 0, wins = 0, losses = 0, draws = 0;
    std::uint64_t kills = 0, deaths = 0, assists = 0, headshots = 0, mvps = 0;

    static constexpr std::string_view json_name = "PlayerStats";
    // The keys are all marked defaulted, so the initial values above stand in for those a reply
    // leaves out.
    void fields(auto& v) {
        v("name", name, json::defaulted);
        v("mmr", mmr, json::defaulted);
        v("placed", placed, json::defaulted);
        v("rank", rank, json::defaulted);
        v("played", played, json::defaulted);
        v("matches", matches, json::defaulted);
        v("wins", wins, json::defaulted);
        v("losses", losses, json::defaulted);
        v("draws", draws, json::defaulted);
        v("kills", kills, json::defaulted);
        v("deaths", deaths, json::defaulted);
        v("assists", assists, json::defaulted);
        v("headshots", headshots, json::defaulted);
        v("mvps", mvps, json::defaulted);
    }
    bool operator==(const PlayerStats&) const = default;
};

struct Places {
    // Nullable, because a player may have no place on a board; 0 would look like a real one.
    Nullable<std::uint64_t> kd;
    Nullable<std::uint64_t> rating;

    static constexpr std::string_view json_name = "Places";
    void fields(auto& v) {
        v("kd", kd, json::defaulted);
        v("rating", rating, json::defaulted);
    }
    bool operator==(const Places&) const = default;
};

// The fourteen statistics and "places", in one object.
struct PlayerCard {
    PlayerStats stats;
    Places places;

    static constexpr std::string_view json_name = "PlayerCard";
    void fields(auto& v) {
        // Passes the visitor on without a key, which puts the statistics on the same level as
        // "places" in the object. A key added to PlayerStats must therefore not be called
        // "places".
        stats.fields(v);
        v("places", places, json::defaulted);
    }
    bool operator==(const PlayerCard&) const = default;
};

// None, Unavailable and Unknown are states the service can send as well. NoToken is also set by
// the launcher for cards from public replies.
enum class DrcState : std::uint8_t { Ok, None, Unavailable, NoToken, Unknown };
std::string_view drc_state_text(DrcState state);

struct Drc {
    DrcState state = DrcState::Unknown;
    // Filled together with an Ok state once derived_drc has run. In a raw reply it may be absent
    // even for "ok".
    Nullable<std::int64_t> balance;
    Nullable<std::string> status;

    static constexpr std::string_view json_name = "Drc";
    void fields(auto& v) {
        // Not marked defaulted, unlike the two keys after it: a balance object has to name its
        // state.
        v("state", state);
        v("balance", balance, json::defaulted);
        v("status", status, json::defaulted);
    }
    bool operator==(const Drc&) const = default;
};

struct PlayerReply {
    Nullable<PlayerCard> player;
    // The public card step ignores this value; only the reply to a request with a token has its
    // balance used.
    Nullable<Drc> drc;

    static constexpr std::string_view json_name = "PlayerReply";
    void fields(auto& v) {
        v("player", player, json::defaulted);
        v("drc", drc, json::defaulted);
    }
};

struct ErrorReply {
    std::string error;

    static constexpr std::string_view json_name = "ErrorReply";
    // The key is not defaulted, so a JSON object without "error" does not pass for an error reply
    // and the error code stays empty.
    void fields(auto& v) { v("error", error); }
};

struct Board {
    std::uint64_t total = 0;
    std::vector<PlayerStats> top;

    static constexpr std::string_view json_name = "Board";
    void fields(auto& v) {
        v("total", total, json::defaulted);
        v("top", top, json::defaulted);
    }
    bool operator==(const Board&) const = default;
};

struct Boards {
    // The service's own time for the boards, separate from Cached::fetched, which is the
    // launcher's time of the request.
    std::uint64_t updated = 0;
    // The two limits of 10 apply only when a reply leaves the keys out.
    std::uint32_t placement_matches = 10;
    std::uint32_t min_matches = 10;
    std::vector<std::int64_t> ranks;
    Board kd;
    Board rating;

    static constexpr std::string_view json_name = "Boards";
    void fields(auto& v) {
        v("updated", updated, json::defaulted);
        v("placementMatches", placement_matches, json::defaulted);
        v("minMatches", min_matches, json::defaulted);
        v("ranks", ranks, json::defaulted);
        // The two boards are not defaulted, while the keys before them are: a reply without either
        // board fails as a whole, and the stored copy is used.
        v("kd", kd);
        v("rating", rating);
    }
    bool operator==(const Boards&) const = default;
};

struct CardData {
    // Null records that the service knows no such player. This is an answer worth storing, not a
    // failed request.
    Nullable<PlayerCard> player;
    Drc drc;

    static constexpr std::string_view json_name = "CardData";
    void fields(auto& v) {
        v("player", player, json::defaulted);
        // Written to disk with the card, so a balance from a reply with a token can still be shown
        // when a later request fails.
        v("drc", drc);
    }
    bool operator==(const CardData&) const = default;
};

// A stored copy of a reply; "etag" is left out when there is none.
template <class Body>
struct Cached {
    // Set to the caller's `now` for a new body and again when a 304 confirms the old one. A failed
    // request leaves it alone.
    std::uint64_t fetched = 0;
    // Absent for cards fetched with a token and for "no such player", so the next public request
    // for them is unconditional.
    std::optional<std::string> etag;
    Body body;

    static constexpr std::string_view json_name = "Cached";
    void fields(auto& v) {
        v("fetched", fetched);
        v("etag", etag);
        v("body", body);
    }
    bool operator==(const Cached&) const = default;
};

enum class StatsState : std::uint8_t { Off, Live, Stale, Unreachable };
// fetch_stats sets NotReady for 503, RateLimited for 429 and BadData for a body that is too large.
// Other statuses and transport failures are Unreachable.
enum class StatsProblem : std::uint8_t { Unreachable, NotReady, RateLimited, BadData };
enum class CardState : std::uint8_t { None, Found, Missing, Unknown };

// The parameter has no name because only its type matters: it picks the table of JSON texts for
// this enum. A new enumerator needs an entry here too.
constexpr auto json_enum(StatsState) {
    return std::array{json::Variant{StatsState::Off, "off"},
                      json::Variant{StatsState::Live, "live"},
                      json::Variant{StatsState::Stale, "stale"},
                      json::Variant{StatsState::Unreachable, "unreachable"}};
}
constexpr auto json_enum(StatsProblem) {
    return std::array{json::Variant{StatsProblem::Unreachable, "unreachable"},
                      json::Variant{StatsProblem::NotReady, "not_ready"},
                      json::Variant{StatsProblem::RateLimited, "rate_limited"},
                      json::Variant{StatsProblem::BadData, "bad_data"}};
}
constexpr auto json_enum(CardState) {
    return std::array{
        json::Variant{CardState::None, "none"}, json::Variant{CardState::Found, "found"},
        json::Variant{CardState::Missing, "missing"}, json::Variant{CardState::Unknown, "unknown"}};
}

// "Off", "Live", "Stale", "Unreachable": the state's name in log lines.
std::string_view stats_state_name(StatsState state);

struct CardView {
    CardState state = CardState::None;
    // Nullable apart from the state, so the states without a card to show can leave it null.
    Nullable<PlayerCard> player;

    static constexpr std::string_view json_name = "CardView";
    void fields(auto& v) {
        v("state", state);
        v("player", player, json::defaulted);
    }
    bool operator==(const CardView&) const = default;
};

struct StatsView {
    StatsState state = StatsState::Off;
    Nullable<StatsProblem> problem;
    // Null is distinct from 0 here, whereas CardOutcome and BoardsOutcome use 0 when there is no
    // copy.
    Nullable<std::uint64_t> fetched;
    Nullable<std::uint64_t> retry_after;
    Nullable<Boards> boards;
    CardView card;
    Drc drc;
    // The errors' messages joined with " | ", for the log's summary line
    // only; not part of the JSON form.
    std::optional<std::string> detail;

    static constexpr std::string_view json_name = "StatsView";
    void fields(auto& v) {
        v("state", state);
        v("problem", problem, json::defaulted);
        v("fetched", fetched, json::defaulted);
        // The key is "retryAfter" in the JSON, not the member's name; the page depends on this
        // spelling.
        v("retryAfter", retry_after, json::defaulted);
        v("boards", boards, json::defaulted);
        v("card", card);
        v("drc", drc);
    }
};

}  // namespace quenk_core

// Any text other than the four known states reads as "unknown".
template <>
struct platform::json::Codec<quenk_core::DrcState> {
    // DrcState has its own codec and no json_enum table, so a state the launcher does not know
    // becomes Unknown and the rest of the reply still reads.
    static tl::expected<void, Error> read(Reader& reader, quenk_core::DrcState& out);
    static void write(Writer& writer, quenk_core::DrcState state);
};

// Each record's reader and writer is compiled once, for the client, the
// command layer and the tests that read and write them: the service's
// replies in stats_records.cpp, the stored copies of them in stats_cache.cpp,
// the page's view in stats_view.cpp.
#define QUENK_STATS_JSON_FORMS(kind, T)                                                        \
    kind template tl::expected<T, platform::json::Error> platform::json::from_json<T>(         \
        std::string_view, const platform::json::ReadOptions&);                                 \
    kind template tl::expected<std::string, platform::json::Error> platform::json::to_json<T>( \
        const T&, platform::json::Style);
// `kind` is either extern, for the declarations below, or empty, for the definitions in a source
// file. A record added to a list is thus declared and defined together.
#define QUENK_STATS_REPLY_RECORDS(kind)                   \
    QUENK_STATS_JSON_FORMS(kind, quenk_core::PlayerCard)  \
    QUENK_STATS_JSON_FORMS(kind, quenk_core::Drc)         \
    QUENK_STATS_JSON_FORMS(kind, quenk_core::PlayerReply) \
    QUENK_STATS_JSON_FORMS(kind, quenk_core::ErrorReply)  \
    QUENK_STATS_JSON_FORMS(kind, quenk_core::Boards)
#define QUENK_STATS_CACHE_RECORDS(kind)                                    \
    QUENK_STATS_JSON_FORMS(kind, quenk_core::CardData)                     \
    QUENK_STATS_JSON_FORMS(kind, quenk_core::Cached<quenk_core::CardData>) \
    QUENK_STATS_JSON_FORMS(kind, quenk_core::Cached<quenk_core::Boards>)
#define QUENK_STATS_VIEW_RECORDS(kind) QUENK_STATS_JSON_FORMS(kind, quenk_core::StatsView)
// These expansions stand after the records and the DrcState codec, because that specialisation
// must be declared before anything instantiates it.
QUENK_STATS_REPLY_RECORDS(extern)
QUENK_STATS_CACHE_RECORDS(extern)
QUENK_STATS_VIEW_RECORDS(extern)

// The records that replies, stored copies and the view all hold, compiled
// once in stats_records.cpp.
extern template struct platform::json::Codec<quenk_core::PlayerCard>;
// Each of these lines needs its counterpart without extern in stats_records.cpp, or linking fails.
extern template struct platform::json::Codec<quenk_core::Drc>;
extern template struct platform::json::Codec<quenk_core::Boards>;
