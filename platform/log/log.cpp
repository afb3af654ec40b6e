/*
 * Decides which log events pass and hands them to one sink shared by the whole process. An event
 * first goes through enabled(), which compares its level with a cached atomic maximum and then,
 * under the mutex, with the filter's level for its target; emit() does not check again, it adds
 * the time and writes to the current sink. set_filter() and set_sink() swap the shared state under
 * that same mutex. ScopedCapture is built on those two calls and puts the saved sink and filter
 * back when it ends, so nested captures must end in reverse order.
 */
#include "platform/log/log.hpp"

#include "platform/base/text.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace platform::log {

namespace {

// The mutex guards sink and filter. max mirrors filter.max_level() and is stored only in
// set_filter(), so code that changes filter any other way must update max too. Its initial Warn
// matches a default-constructed Filter.
struct Global {
    std::mutex mutex;
    std::shared_ptr<Sink> sink = std::make_shared<StderrSink>();
    Filter filter;
    // Fast path: events above this level are rejected without the lock.
    std::atomic<Level> max{Level::Warn};
};

Global& global() {
    static Global* g = new Global;  // never destroyed: logging may run during exit
    return *g;
}

// Matches whole path segments: "a::b" covers "a::b" and "a::b::c" but not "a::bc". An empty prefix
// matches only an empty target or one that starts with "::".
bool is_prefix_path(std::string_view prefix, std::string_view target) {
    if (!target.starts_with(prefix)) return false;
    return target.size() == prefix.size() || target.substr(prefix.size()).starts_with("::");
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Off:
            return "OFF";
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
        case Level::Trace:
            return "TRACE";
    }
    return "?";
}

// Case does not matter, but blanks do: callers trim the text first.
std::optional<Level> parse_level(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "off") return Level::Off;
    if (lower == "error") return Level::Error;
    if (lower == "warn" || lower == "warning") return Level::Warn;
    if (lower == "info") return Level::Info;
    if (lower == "debug") return Level::Debug;
    if (lower == "trace") return Level::Trace;
    return std::nullopt;
}

// Takes one item per turn and skips what it cannot read, so it has no failure result. "info,
// a=warn ,b=nope" gives the default Info and a at Warn; b adds nothing. For a repeated target, or
// a repeated bare level, the later item wins.
Filter Filter::parse(std::string_view directives) {
    Filter f;
    while (!directives.empty()) {
        auto comma = directives.find(',');
        std::string_view item = trim(directives.substr(0, comma));
        // npos must not reach the + 1: it would wrap to 0 and the loop would take the same text
        // again.
        directives =
            comma == std::string_view::npos ? std::string_view{} : directives.substr(comma + 1);
        if (item.empty()) continue;
        auto eq = item.find('=');
        if (eq == std::string_view::npos) {
            if (auto level = parse_level(item)) {
                f.default_ = *level;
            } else {
                // A bare module path enables everything below it.
                f.set(item, Level::Trace);
            }
        } else if (auto level = parse_level(trim(item.substr(eq + 1)))) {
            f.set(trim(item.substr(0, eq)), *level);
        }
    }
    return f;
}

// Keeps targets unique. Two prefixes of equal length that match one event would be the same
// string, so level_for() never has a tie to break.
void Filter::set(std::string_view target, Level level) {
    for (auto& [t, l] : targets_) {
        if (t == target) {
            l = level;
            return;
        }
    }
    targets_.emplace_back(std::string(target), level);
}

Level Filter::level_for(std::string_view target) const {
    Level level = default_;
    std::size_t best = 0;
    bool found = false;
    for (const auto& [t, l] : targets_) {
        // found lets the first match in even when its length is 0, which the size comparison alone
        // would refuse.
        if (is_prefix_path(t, target) && (!found || t.size() > best)) {
            best = t.size();
            level = l;
            found = true;
        }
    }
    return level;
}

// An upper bound for level_for() over all targets: "warn,a=debug" gives Debug, so enabled() can
// reject Trace without looking at targets.
Level Filter::max_level() const {
    Level m = default_;
    for (const auto& [t, l] : targets_) m = std::max(m, l);
    return m;
}

void set_filter(Filter filter) {
    auto& g = global();
    std::lock_guard lock(g.mutex);
    // Must come before the move below, which empties the filter of its targets.
    g.max.store(filter.max_level(), std::memory_order_relaxed);
    g.filter = std::move(filter);
}

// An unset variable gives the default filter, Warn for all targets; an empty value ends up the
// same through parse().
void init_from_env(const char* variable) {
    const char* value = std::getenv(variable);
    set_filter(value ? Filter::parse(value) : Filter{});
}

void set_sink(std::shared_ptr<Sink> sink) {
    auto& g = global();
    std::lock_guard lock(g.mutex);
    // The stored sink is never null, so emit() calls it without a check.
    g.sink = sink ? std::move(sink) : std::make_shared<StderrSink>();
}

bool enabled(Level level, std::string_view target) {
    auto& g = global();
    // Off has the lowest value and would pass both comparisons, so it is refused by name. The
    // relaxed load means an event racing with set_filter() may still be judged by the old maximum.
    if (level == Level::Off || level > g.max.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(g.mutex);
    return level <= g.filter.level_for(target);
}

void emit(Level level, std::string_view target, std::string_view message) {
    auto& g = global();
    // The copied pointer keeps the sink alive if set_sink() replaces it during the write, and lets
    // the global mutex go first, so a slow sink does not hold up enabled().
    std::shared_ptr<Sink> sink;
    {
        std::lock_guard lock(g.mutex);
        sink = g.sink;
    }
    // Shared by all sinks, so writes happen one at a time. It is not recursive: a sink's write()
    // must not log through emit() itself.
    static std::mutex write_mutex;
    std::lock_guard lock(write_mutex);
    // The record only borrows target and message. A sink that keeps them after write() returns
    // must copy them, as ScopedCapture::State does.
    sink->write(Record{level, target, message, std::chrono::system_clock::now()});
}

std::string format_utc(std::chrono::system_clock::time_point time, bool with_millis) {
    auto secs = std::chrono::system_clock::to_time_t(time);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    std::string out(buf);
    if (with_millis) {
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() %
            1000;
        out += fmt::format(".{:03}", ms < 0 ? ms + 1000 : ms);
    }
    return out;
}

void StderrSink::write(const Record& record) {
    // The level is padded to five characters, the longest name, so targets line up. The line is
    // built whole and written with a single call.
    std::string line = fmt::format("{} {:<5} {}: {}\n", format_utc(record.time, true),
                                   level_name(record.level), record.target, record.message);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Owned by the capture, by the global sink slot and by any emit() in progress, so a write that
// ends after the capture still has a live object. Its own mutex covers readers that run while
// other threads log.
struct ScopedCapture::State : Sink {
    mutable std::mutex mutex;
    std::vector<Captured> records;
    void write(const Record& r) override {
        std::lock_guard lock(mutex);
        records.push_back({r.level, std::string(r.target), std::string(r.message)});
    }
};

ScopedCapture::ScopedCapture(Level level) : state_(std::make_shared<State>()) {
    auto& g = global();
    {
        // This lock must end before the calls below, which take the same non-recursive mutex.
        std::lock_guard lock(g.mutex);
        previous_sink_ = g.sink;
        previous_filter_ = g.filter;
    }
    set_filter(Filter(level));
    set_sink(state_);
}

ScopedCapture::~ScopedCapture() {
    set_sink(previous_sink_);
    set_filter(previous_filter_);
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<Captured> ScopedCapture::records() const {
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

// Level and target must be equal, with no prefix matching; only the message is searched, and an
// empty text matches any message.
bool ScopedCapture::contains(Level level, std::string_view target, std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->records.begin(), state_->records.end(), [&](const Captured& c) {
        return c.level == level && c.target == target && c.message.find(text) != std::string::npos;
    });
}

void ScopedCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->records.clear();
}

// The marker comes on top of the kept text: 300 ASCII bytes with max 200 give 200 bytes and "(100
// more bytes)". When the cut moves back, the count includes the bytes given up.
std::string bounded(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    // Cut on a UTF-8 boundary so the line stays valid text.
    const std::size_t cut = platform::text::utf8_floor(text, max);
    return fmt::format("{}… ({} more bytes)", text.substr(0, cut), text.size() - cut);
}

}  // namespace platform::log
