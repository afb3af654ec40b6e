/*
 * Collects reported progress events in a list, in the order in which report() gets the lock, so
 * that a test can run code that reports from several threads and look at the result afterwards.
 * The const readers work under the same mutex and return copies or a sum, so what they return does
 * not change with later reports.
 */
#pragma once
// A progress sink that records every event, for tests.

#include "quenk-common/progress.hpp"

#include <mutex>
#include <vector>

namespace quenk_testing {

class RecordingSink final : public quenk_common::ProgressSink {
public:
    void report(quenk_common::ProgressEvent event) override {
        std::lock_guard lk(m_);
        events_.push_back(std::move(event));
    }
    std::vector<quenk_common::ProgressEvent> events() const {
        std::lock_guard lk(m_);
        return events_;
    }
    // Sum of the advanced deltas of a stage.
    std::uint64_t advanced_sum(quenk_common::Stage stage) const {
        std::lock_guard lk(m_);
        std::uint64_t sum = 0;
        for (const auto& e : events_) {
            // An event holds one kind at a time, so get_if gives null for the others; deltas 3 and
            // 4 of the stage sum to 7.
            if (auto* a = std::get_if<quenk_common::ProgressEvent::Advanced>(&e.value);
                a && a->stage == stage)
                sum += a->delta;
        }
        return sum;
    }
    // The events other than advanced, in order.
    std::vector<quenk_common::ProgressEvent> milestones() const {
        std::lock_guard lk(m_);
        std::vector<quenk_common::ProgressEvent> out;
        for (const auto& e : events_) {
            if (!std::holds_alternative<quenk_common::ProgressEvent::Advanced>(e.value))
                out.push_back(e);
        }
        return out;
    }
    void clear() {
        std::lock_guard lk(m_);
        events_.clear();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_;
    std::vector<quenk_common::ProgressEvent> events_;
};

}  // namespace quenk_testing
