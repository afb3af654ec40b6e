/*
 * Turns a scenario text into steps and plays them back frame by frame. parse_scenario splits the
 * text at semicolons and parses each piece into an action; ScenarioRunner then takes the steps in
 * order. On each call advance returns the actions held for that frame, changes yaw and pitch in
 * place and queues key, text, click and cursor commands. Steps without a duration finish in the
 * call that starts them, while a hold stays current until its time is over.
 */
#include "client/shell/scenario.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace client::shell {
namespace {

// UTF-8 length of the White_Space character at the start of `s`, or 0.
std::size_t white_space_prefix(std::string_view s) {
    if (s.empty()) return 0;
    const auto c = static_cast<unsigned char>(s[0]);
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20) return 1;
    static constexpr std::string_view multi[] = {"\u0085", "\u00A0", "\u1680", "\u2000", "\u2001",
                                                 "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                                                 "\u2007", "\u2008", "\u2009", "\u200A", "\u2028",
                                                 "\u2029", "\u202F", "\u205F", "\u3000"};
    for (auto m : multi)
        if (s.starts_with(m)) return m.size();
    return 0;
}

// Tries the last 2 and then 3 bytes, the lengths of the multi-byte characters in the table above.
// For a text ending in U+3000 (E3 80 80), the last two bytes match nothing and the last three give
// 3.
std::size_t white_space_suffix(std::string_view s) {
    if (s.empty()) return 0;
    const auto c = static_cast<unsigned char>(s.back());
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20) return 1;
    for (std::size_t n = 2; n <= 3 && n <= s.size(); ++n)
        if (white_space_prefix(s.substr(s.size() - n)) == n) return n;
    return 0;
}

// The syntax check lets a number like 1e99 through, but it overflows to infinity as a float and is
// refused here.
std::optional<float> parse_number(std::string_view value) {
    const auto f = parse_decimal_float(trim_white_space(value));
    if (!f || !std::isfinite(*f)) return std::nullopt;
    return f;
}

struct HoldName {
    std::string_view name;
    // An index into HeldActions; advance skips a code past its end.
    HoldAction code;
};
constexpr HoldName hold_names[] = {
    {"ileri", 0}, {"geri", 1}, {"sol", 2},  {"sag", 3},    {"zipla", 4},
    {"egil", 5},  {"kos", 6},  {"ates", 7}, {"kullan", 8}, {"bekle", hold_nothing}};

struct KeyName {
    std::string_view value;
    std::string_view key;
};
// The match is exact, so "f1" is a key and "F1" is not.
constexpr KeyName key_names[] = {
    {"f1", "F1"},    {"f3", "F3"},    {"f5", "F5"},    {"esc", "Escape"}, {"enter", "Enter"},
    {"t", "KeyT"},   {"/", "Slash"},  {"e", "KeyE"},   {"q", "KeyQ"},     {"f", "KeyF"},
    {"r", "KeyR"},   {"g", "KeyG"},   {"b", "KeyB"},   {"i", "KeyI"},     {"1", "Digit1"},
    {"2", "Digit2"}, {"3", "Digit3"}, {"4", "Digit4"}, {"5", "Digit5"},   {"6", "Digit6"},
    {"7", "Digit7"}, {"8", "Digit8"}, {"9", "Digit9"}};

// A step that was not understood: why, and the step as written.
struct StepError {
    ScenarioFault fault;
    // A view into the scenario text; parse_scenario copies it into a string before returning the
    // error.
    std::string_view piece;
};

// Tries the two bare words first, then name:value split at the first colon, so typed text may
// itself contain colons. A name that is none of the special ones is read as a hold, whose number
// is checked before its names: "abc:x" fails as NotANumber, "abc:1" as UnknownAction.
tl::expected<ScenarioAction, StepError> parse_action(std::string_view piece) {
    const auto fail = [piece](ScenarioFault fault) {
        return tl::unexpected(StepError{fault, piece});
    };
    namespace a = scenario_action;
    if (piece == "sagtikla") return a::RightClick{};
    if (piece == "tikla") return a::Click{};
    const auto colon = piece.find(':');
    if (colon == std::string_view::npos) return fail(ScenarioFault::NotNameValue);
    const std::string_view name = trim_white_space(piece.substr(0, colon));
    // Left untrimmed for the sake of yaz, which keeps leading spaces: "yaz: hi" types " hi".
    // Trailing spaces are already gone with the trimming of the whole step. The other branches
    // trim for themselves.
    const std::string_view value = piece.substr(colon + 1);

    if (name == "don" || name == "bak") {
        const auto n = parse_number(value);
        if (!n) return fail(ScenarioFault::NotANumber);
        if (name == "don") return a::Turn{*n};
        return a::Look{*n};
    }
    if (name == "tus") {
        const auto v = trim_white_space(value);
        for (const auto& k : key_names)
            if (k.value == v) return a::Key{k.key};
        return fail(ScenarioFault::UnknownKey);
    }
    if (name == "yaz") {
        if (value.empty()) return fail(ScenarioFault::EmptyText);
        return a::Type{std::string(value)};
    }
    if (name == "imlec") {
        // Splits at the first comma. A second comma stays in the y part and makes it fail as a
        // number.
        const auto comma = value.find(',');
        if (comma == std::string_view::npos) return fail(ScenarioFault::NotCursorPair);
        const auto x = parse_number(value.substr(0, comma));
        if (!x) return fail(ScenarioFault::NotANumber);
        const auto y = parse_number(value.substr(comma + 1));
        if (!y) return fail(ScenarioFault::NotANumber);
        // Both coordinates are fractions from 0 to 1, with the ends allowed.
        if (*x < 0 || *x > 1 || *y < 0 || *y > 1) return fail(ScenarioFault::CursorOutsideScreen);
        return a::Cursor{*x, *y};
    }
    const auto seconds = parse_number(value);
    if (!seconds) return fail(ScenarioFault::NotANumber);
    // Zero is refused and 600 seconds is still accepted.
    if (!(*seconds > 0 && *seconds <= 600)) return fail(ScenarioFault::DurationOutOfRange);
    a::Hold hold;
    std::size_t start = 0;
    // Splits the name at each plus sign: "ileri+kos" gives codes 0 and 6. An empty part, as in
    // "ileri+", matches no name and is an UnknownAction.
    while (true) {
        const auto plus = name.find('+', start);
        const auto part = trim_white_space(
            name.substr(start, plus == std::string_view::npos ? plus : plus - start));
        const auto found = std::find_if(std::begin(hold_names), std::end(hold_names),
                                        [&](const HoldName& h) { return h.name == part; });
        if (found == std::end(hold_names)) return fail(ScenarioFault::UnknownAction);
        hold.actions.push_back(found->code);
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    // Multiplied as a double because a float cannot hold nanosecond counts of this size exactly.
    // 0.25 becomes 250000000.
    hold.duration = std::chrono::nanoseconds(std::llround(static_cast<double>(*seconds) * 1e9));
    return hold;
}

void clamp_pitch(float& pitch) {
    pitch = std::clamp(pitch, -90.0f, 90.0f);
}

}  // namespace

// Checks the whole text against a plain decimal form before converting, because strtof alone would
// also take "inf", "nan", hex numbers and trailing text. "5.", ".5" and "-1e3" pass; an empty
// text, "." and "1e" do not.
std::optional<float> parse_decimal_float(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    // strtof needs a terminating null, which a string_view does not promise.
    const std::string text(t);
    return std::strtof(text.c_str(), nullptr);
}

// The result is a view into the same storage as the argument and must not outlive it.
std::string_view trim_white_space(std::string_view text) {
    while (const auto n = white_space_prefix(text)) text.remove_prefix(n);
    while (const auto n = white_space_suffix(text)) text.remove_suffix(n);
    return text;
}

// Stops at the first step that fails and returns its error, with none of the steps before it.
tl::expected<std::vector<ScenarioStep>, ClientError> parse_scenario(std::string_view text) {
    std::vector<ScenarioStep> steps;
    std::size_t start = 0;
    // A start equal to the size is still allowed: a text ending in a semicolon then yields one
    // last empty piece, which is skipped.
    while (start <= text.size()) {
        const auto semicolon = text.find(';', start);
        const auto end = semicolon == std::string_view::npos ? text.size() : semicolon;
        const auto piece = trim_white_space(text.substr(start, end - start));
        // Moved on before the empty check, or an empty piece would be read again without end.
        start = end + 1;
        if (piece.empty()) continue;
        auto action = parse_action(piece);
        if (!action)
            return tl::unexpected(client_error_scenario_step(std::string(action.error().piece),
                                                             action.error().fault));
        steps.push_back(ScenarioStep{std::string(piece), std::move(*action)});
    }
    // A text of nothing but spaces and semicolons is an error, not an empty run.
    if (steps.empty()) return tl::unexpected(client_error_empty_scenario());
    return steps;
}

ScenarioRunner::ScenarioRunner(ScenarioRunner&&) noexcept = default;
ScenarioRunner& ScenarioRunner::operator=(ScenarioRunner&&) noexcept = default;
ScenarioRunner::~ScenarioRunner() = default;

ScenarioRunner::ScenarioRunner(std::vector<ScenarioStep> steps, std::FILE* report)
    : remaining_(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end())),
      report_(report) {}

// Meant to be called once a frame. It finishes as many steps as the time allows, then returns the
// keys of the hold still running, or no keys once the steps are used up.
HeldActions ScenarioRunner::advance(Clock::time_point now,
                                    std::optional<calyra_core::Vec3> position, float& yaw,
                                    float& pitch) {
    HeldActions held{};
    // Without a position no step starts or ends, but the start time of a running hold stays, so
    // its time goes on passing.
    if (!position) return held;
    while (true) {
        if (!current_) {
            if (finished_) return held;
            start_next_step(now, yaw, pitch);
            continue;
        }
        // Taken out of current_ and put back just for a hold that goes on; otherwise the next step
        // takes its place.
        ScenarioStep step = std::move(*current_);
        current_.reset();
        // A step that is not a hold ends at the moment it began and takes no time.
        Clock::time_point end = started_at_;
        if (const auto* hold = std::get_if<scenario_action::Hold>(&step.action)) {
            // Compared before adding, so the sum cannot pass the clock's last time point.
            const auto limit = Clock::time_point::max() - started_at_;
            end = hold->duration > limit
                      ? now
                      : started_at_ + std::chrono::duration_cast<Clock::duration>(hold->duration);
            // A frame later than the whole hold still holds its keys once: the
            // game ticks until the next frame see them, where skipping the step
            // would leave the player where it stood.
            if (now < end || (!current_held_ && !hold->actions.empty())) {
                for (const HoldAction code : hold->actions)
                    if (code < held.size()) held[code] = true;
                current_held_ = true;
                current_ = std::move(step);
                return held;
            }
        }
        // Written when the step ends, so yaw and pitch already include what it changed.
        if (report_)
            fmt::print(report_, "Senaryo: {} | konum {:.3f} {:.3f} {:.3f} | bakış {:.1f} {:.1f}\n",
                       step.text, position->x, position->y, position->z, yaw, pitch);
        // The next step starts when this one was due to end, not at the current frame, so late
        // frames do not stretch the scenario. A 2 s hold begun at 0 and seen over at 2.5 hands on
        // 2.0 as the start.
        start_next_step(end, yaw, pitch);
    }
}

// Applies a step's one-time effect as it starts. A hold has no branch below; its keys come from
// advance. With no steps left it sets finished_, which keeps advance from coming back and printing
// the end line twice.
void ScenarioRunner::start_next_step(Clock::time_point at, float& yaw, float& pitch) {
    if (remaining_.empty()) {
        finished_ = true;
        if (report_) fmt::print(report_, "Senaryo bitti.\n");
        return;
    }
    ScenarioStep step = std::move(remaining_.front());
    remaining_.pop_front();
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            namespace s = scenario_action;
            namespace c = scenario_command;
            if constexpr (std::is_same_v<A, s::Turn>) {
                yaw += a.degrees;
                clamp_pitch(pitch);
            } else if constexpr (std::is_same_v<A, s::Look>) {
                // Replaces the pitch, where a turn adds to the yaw.
                pitch = a.degrees;
                clamp_pitch(pitch);
            } else if constexpr (std::is_same_v<A, s::Key>) {
                commands_.emplace_back(c::Key{a.key});
            } else if constexpr (std::is_same_v<A, s::Type>) {
                commands_.emplace_back(c::Text{a.text});
            } else if constexpr (std::is_same_v<A, s::Click>) {
                commands_.emplace_back(c::LeftClick{});
            } else if constexpr (std::is_same_v<A, s::RightClick>) {
                commands_.emplace_back(c::RightClick{});
            } else if constexpr (std::is_same_v<A, s::Cursor>) {
                commands_.emplace_back(c::Cursor{a.x, a.y});
            }
        },
        step.action);
    current_ = std::move(step);
    // Cleared for each step, so that each hold gets its own guarantee of being held for at least
    // one frame.
    current_held_ = false;
    started_at_ = at;
}

}  // namespace client::shell
