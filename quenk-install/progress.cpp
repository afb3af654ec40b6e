#include "quenk-install/progress.hpp"

#include <fmt/format.h>

#include <vector>

namespace quenk_install {

using quenk_common::ProgressEvent;
using quenk_common::ProgressUnit;
using quenk_common::Stage;

ProgressReporter::ProgressReporter(Emit emit, Clock::duration interval)
    : emit_(std::move(emit)), interval_(interval), last_flush_(Clock::now()) {}

void ProgressReporter::report(ProgressEvent event) {
    if (auto* a = std::get_if<ProgressEvent::Advanced>(&event.value)) {
        Clock::duration since;
        {
            std::lock_guard lock(mutex_);
            auto& slot = pending_[static_cast<std::size_t>(a->stage) % pending_.size()];
            slot = slot.value_or(0) + a->delta;
            since = Clock::now() - last_flush_;
        }
        if (since >= interval_) flush();
        return;
    }
    flush();
    emit_(event);
}

void ProgressReporter::flush() {
    std::array<std::optional<std::uint64_t>, quenk_common::kStageCount> taken{};
    {
        std::lock_guard lock(mutex_);
        last_flush_ = Clock::now();
        taken.swap(pending_);
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (taken[i]) emit_(ProgressEvent::advanced(static_cast<Stage>(i), *taken[i]));
    }
}

// The page's megabyte, so that the log and the page show one figure.
constexpr double kMegabyte = 1024.0 * 1024.0;

std::optional<std::string> progress_log_line(const ProgressEvent& event) {
    const auto label = quenk_common::stage_label(event.stage());
    if (auto* s = std::get_if<ProgressEvent::Started>(&event.value)) {
        std::string amount;
        if (s->total != 0) {
            amount = s->unit == ProgressUnit::Files
                         ? fmt::format(" ({} dosya)", s->total)
                         : fmt::format(" ({:.1f} MB)", static_cast<double>(s->total) / kMegabyte);
        }
        return fmt::format("{} başladı{}", label, amount);
    }
    if (std::holds_alternative<ProgressEvent::Finished>(event.value)) {
        return fmt::format("{} bitti", label);
    }
    if (auto* n = std::get_if<ProgressEvent::Note>(&event.value)) {
        return fmt::format("{}: {}", label, n->text);
    }
    return std::nullopt;
}

void ProgressLogger::report(ProgressEvent event) {
    if (auto line = progress_log_line(event)) log_(*line);
    inner_.report(std::move(event));
}

}  // namespace quenk_install
