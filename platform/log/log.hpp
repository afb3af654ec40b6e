#pragma once
// Levelled log events with a target (a module path such as
// "calyra_client::plugins::movement"). The filter is set once, normally from
// the QUENK_LOG environment variable; a message is formatted only when its
// event is enabled. Events go to one process-wide sink (standard error by
// default); tests install a capture sink with ScopedCapture.

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

enum class Level : std::uint8_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

std::string_view level_name(Level level);
std::optional<Level> parse_level(std::string_view text);

struct Record {
    Level level;
    std::string_view target;
    std::string_view message;
    std::chrono::system_clock::time_point time;
};

class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(const Record& record) = 0;
};

// Directives "level" or "target=level", separated by commas, as in
// "warn,calyra_client::plugins=debug". The directive whose target is the
// longest module-path prefix of an event's target decides; without one the
// bare level (default: warn) decides.
class Filter {
public:
    Filter() = default;
    explicit Filter(Level default_level) : default_(default_level) {}
    static Filter parse(std::string_view directives);

    Level level_for(std::string_view target) const;
    Level max_level() const;
    void set(std::string_view target, Level level);

private:
    Level default_ = Level::Warn;
    std::vector<std::pair<std::string, Level>> targets_;
};

void set_filter(Filter filter);
// Reads the filter from the environment variable (QUENK_LOG by default).
void init_from_env(const char* variable = "QUENK_LOG");
// Replaces the process-wide sink; nullptr restores the standard-error sink.
void set_sink(std::shared_ptr<Sink> sink);

bool enabled(Level level, std::string_view target);
void emit(Level level, std::string_view target, std::string_view message);

// Writes "2026-12-19 03:31:42.123 WARN target: message" lines to stderr.
class StderrSink final : public Sink {
public:
    void write(const Record& record) override;
};

// Formats the UTC time as "YYYY-MM-DD HH:MM:SS".
std::string format_utc(std::chrono::system_clock::time_point time, bool with_millis = false);

struct Captured {
    Level level;
    std::string target;
    std::string message;
};

// Collects every event while alive, with the filter opened to `level`, and
// restores the previous sink and filter when it ends.
class ScopedCapture {
public:
    explicit ScopedCapture(Level level = Level::Trace);
    ~ScopedCapture();
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;

    std::vector<Captured> records() const;
    // True when an event of this level has this target and contains the text.
    bool contains(Level level, std::string_view target, std::string_view text) const;
    void clear();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::shared_ptr<Sink> previous_sink_;
    Filter previous_filter_;
};

// Cuts outside text to at most `max` bytes for a log line, marking the cut,
// so a hostile payload cannot flood the log.
std::string bounded(std::string_view text, std::size_t max = 200);

}  // namespace platform::log

#define QLOG(level, target, ...)                                                  \
    do {                                                                          \
        if (::platform::log::enabled((level), (target)))                          \
            ::platform::log::emit((level), (target), ::fmt::format(__VA_ARGS__)); \
    } while (0)

#define QLOG_ERROR(target, ...) QLOG(::platform::log::Level::Error, target, __VA_ARGS__)
#define QLOG_WARN(target, ...) QLOG(::platform::log::Level::Warn, target, __VA_ARGS__)
#define QLOG_INFO(target, ...) QLOG(::platform::log::Level::Info, target, __VA_ARGS__)
#define QLOG_DEBUG(target, ...) QLOG(::platform::log::Level::Debug, target, __VA_ARGS__)
#define QLOG_TRACE(target, ...) QLOG(::platform::log::Level::Trace, target, __VA_ARGS__)
