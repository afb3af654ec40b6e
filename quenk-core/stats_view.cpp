// The stats view handed to the web page: its assembly from the boards and
// card steps, and its JSON form.
#include "quenk-common/username.hpp"
#include "quenk-core/stats.hpp"
#include "quenk-core/stats_records.hpp"

#include "platform/base/text.hpp"

#include <algorithm>

namespace quenk_core {

// Builds the stats view in one of two ways: a fixed Off view when there is no usable address, or a
// view merged from a boards step and, for a valid player name, a card step. load_stats_view cleans
// both inputs first, awaits the steps one after the other and hands their outcomes to
// assembled_view. That function derives state, time, problem and retry delay from both outcomes
// together, so the data of one step still reaches the view when the other fails.
std::string_view stats_state_name(StatsState state) {
    switch (state) {
        case StatsState::Off:
            return "Off";
        case StatsState::Live:
            return "Live";
        case StatsState::Stale:
            return "Stale";
        case StatsState::Unreachable:
            break;
    }
    // Unreachable breaks out of the switch to get here, so a value outside the enum gets a name
    // too.
    return "Unreachable";
}

namespace {

namespace fs = std::filesystem;

bool unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f ||
           c == 0x205f || c == 0x3000;
}

// Unicode white space cut from both ends.
std::string trim_unicode(std::string_view s) {
    std::size_t begin = 0, end = 0;
    bool seen = false;
    // Walks whole code points and notes where the first kept one starts and the last kept one
    // ends. For " a b " begin is 1 and end is 4, so the inner blank stays. The walk relies on a
    // decoded length above zero, for invalid bytes too.
    for (std::size_t i = 0; i < s.size();) {
        std::size_t at = i;
        auto c = platform::text::decode_utf8(s.substr(i));
        i += c.length;
        // Bytes that are not valid UTF-8 count as text and are kept.
        if (c.valid && unicode_space(c.code_point)) continue;
        if (!seen) begin = at;
        seen = true;
        end = i;
    }
    return seen ? std::string(s.substr(begin, end - begin)) : std::string();
}

Drc unknown_drc() {
    return Drc{DrcState::Unknown, {}, {}};
}

}  // namespace

StatsView off_stats_view(const std::optional<std::string>& username) {
    StatsView view;
    view.state = StatsState::Off;
    // Trims before the check, as stats_target does, so both paths judge the same name. A missing
    // or refused name gives None, a good one Unknown, since no card was asked for.
    bool valid = username && quenk_common::validate_username(trim_unicode(*username)).has_value();
    view.card.state = valid ? CardState::Unknown : CardState::None;
    view.drc = unknown_drc();
    return view;
}

namespace {

// The trimmed player name when it passes the name rule, and the trimmed
// base address without "/" at its end (empty for none).
struct StatsTarget {
    std::optional<std::string> name;
    std::string base;
};

StatsTarget stats_target(const std::optional<std::string>& stats_url,
                         const std::optional<std::string>& username) {
    StatsTarget target;
    if (username) {
        std::string trimmed = trim_unicode(*username);
        if (quenk_common::validate_username(trimmed)) target.name = std::move(trimmed);
    }
    if (stats_url) {
        // Blanks and "/" at the end go together, so an address made of
        // nothing else counts as none.
        target.base = trim_unicode(*stats_url);
        while (!target.base.empty() && target.base.back() == '/')
            target.base = trim_unicode(target.base.substr(0, target.base.size() - 1));
    }
    return target;
}

StatsViewResult assembled_view(BoardsOutcome boards, std::optional<CardOutcome> card) {
    StatsView view;
    // The pointers lead into the two by-value parameters, so they hold until this function
    // returns; moving the boards out further down leaves the error alone. Boards come first, which
    // decides the order of problem and detail.
    std::vector<const StatsFetchError*> errors;
    if (boards.error) errors.push_back(&*boards.error);
    if (card && card->error) errors.push_back(&*card->error);

    struct Source {
        std::uint64_t fetched;
        bool with_error;
    };
    // Only a step that brought data is a source. Fresh boards beside a card step with an error and
    // no card therefore still give Live, while that error shows in problem and detail.
    std::vector<Source> sources;
    if (boards.boards) sources.push_back({boards.fetched, boards.error.has_value()});
    if (card && card->card) sources.push_back({card->fetched, card->error.has_value()});

    if (sources.empty())
        view.state = StatsState::Unreachable;
    else if (std::any_of(sources.begin(), sources.end(), [](auto& s) { return s.with_error; }))
        view.state = StatsState::Stale;
    else
        view.state = StatsState::Live;
    // The older time stands for the whole view: 100 and 160 give 100.
    if (!sources.empty())
        view.fetched = std::min_element(sources.begin(), sources.end(), [](auto& a, auto& b) {
                           return a.fetched < b.fetched;
                       })->fetched;
    if (!errors.empty()) view.problem = errors.front()->kind;
    // Keeps the longest wait, so that a retry suits both steps: 30 and 120 give 120.
    for (auto* e : errors)
        if (e->retry_after && (!view.retry_after || *e->retry_after > *view.retry_after))
            view.retry_after = *e->retry_after;
    if (boards.boards) view.boards = std::move(*boards.boards);

    // No outcome at all means that no valid name was given; an outcome without a card means that
    // the step failed to learn anything. A card without a player is an answer of its own, Missing.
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
    return StatsViewResult{std::move(view), card && card->token_withheld};
}

}  // namespace

// The strings and the path are taken by value, so they live in the coroutine across its waits. The
// client is a reference and must outlive the whole load.
rt::awaitable<StatsViewResult> load_stats_view(const StatsClient& client,
                                               std::optional<std::string> stats_url,
                                               std::optional<std::string> username, fs::path root,
                                               std::uint64_t now) {
    const StatsTarget target = stats_target(stats_url, username);
    // An address that trims to nothing ends here, before any step runs.
    if (target.base.empty()) co_return StatsViewResult{off_stats_view(username), false};

    BoardsOutcome boards = co_await load_boards(client, target.base, root, now);
    std::optional<CardOutcome> card;
    if (target.name) card = co_await load_card(client, target.base, *target.name, root, now);
    co_return assembled_view(std::move(boards), std::move(card));
}

}  // namespace quenk_core

QUENK_STATS_VIEW_RECORDS()
