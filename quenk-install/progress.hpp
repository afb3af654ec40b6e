#pragma once
// The play run's progress chain: ProgressLogger writes a log line for each
// started, finished and note event and passes every event on to the
// ProgressReporter, which sends events to the page and sums the many small
// advanced events per stage, sending the sums at most every 80 ms and always
// before any other event.

#include "quenk-common/progress.hpp"

#include <array>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quenk_install {

class ProgressReporter final : public quenk_common::ProgressSink {
public:
    using Emit = std::function<void(const quenk_common::ProgressEvent&)>;
    using Clock = std::chrono::steady_clock;

    explicit ProgressReporter(Emit emit, Clock::duration interval = std::chrono::milliseconds(80));

    void report(quenk_common::ProgressEvent event) override;
    // Sends every pending sum now (flush_progress).
    void flush();

private:
    Emit emit_;
    Clock::duration interval_;
    std::mutex mutex_;
    // Guarded by mutex_: the pending sum per stage (an entry may be 0).
    std::array<std::optional<std::uint64_t>, quenk_common::kStageCount> pending_{};
    Clock::time_point last_flush_;
};

class ProgressLogger final : public quenk_common::ProgressSink {
public:
    using LogLine = std::function<void(std::string_view)>;

    ProgressLogger(LogLine log, quenk_common::ProgressSink& inner)
        : log_(std::move(log)), inner_(inner) {}

    void report(quenk_common::ProgressEvent event) override;

private:
    LogLine log_;
    quenk_common::ProgressSink& inner_;
};

// "{label} başladı", " ({n} dosya)" or " ({x.y} MB)" in MB of 1048576 bytes,
// as the page shows them; "{label} bitti";
// "{label}: {text}"; nothing for advanced.
std::optional<std::string> progress_log_line(const quenk_common::ProgressEvent& event);

}  // namespace quenk_install
