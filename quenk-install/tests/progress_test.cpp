/*
 * Checks how progress events are thinned out on their way to a page and turned into log lines. The
 * reporter adds up advanced events per stage and passes them on at intervals, while milestones go
 * through at once after whatever is pending. The logger writes a line for some events and hands
 * each one on to a reporter.
 */
#include "quenk-install/progress.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using quenk_common::ProgressEvent;
using quenk_common::ProgressUnit;
using quenk_common::Stage;
using quenk_install::ProgressReporter;

// The callback keeps a pointer to this object, so a Page must outlive its reporter and must not be
// moved.
struct Page {
    std::vector<ProgressEvent> events;
    ProgressReporter::Emit emit() {
        return [this](const ProgressEvent& e) { events.push_back(e); };
    }
};

// The ten reports have to fit within the first interval, as nothing may be sent yet. After the 90
// ms sleep the next report sends both sums, Assets 10 and Pack 0, and a new interval begins, so
// the last Assets 1 stays pending.
TEST(ProgressReporter, SumsAdvancedEventsAndSendsThemAtMostEvery80ms) {
    Page page;
    ProgressReporter reporter(page.emit());
    for (int i = 0; i < 10; ++i) reporter.report(ProgressEvent::advanced(Stage::Assets, 1));
    EXPECT_TRUE(page.events.empty());
    std::this_thread::sleep_for(90ms);
    reporter.report(ProgressEvent::advanced(Stage::Pack, 0));
    reporter.report(ProgressEvent::advanced(Stage::Assets, 1));
    ASSERT_EQ(page.events.size(), 2u);
    EXPECT_EQ(page.events[0], ProgressEvent::advanced(Stage::Assets, 10));
    EXPECT_EQ(page.events[1], ProgressEvent::advanced(Stage::Pack, 0));

    // A milestone sends what is pending first.
    reporter.report(ProgressEvent::finished(Stage::Assets));
    ASSERT_EQ(page.events.size(), 4u);
    EXPECT_EQ(page.events[2], ProgressEvent::advanced(Stage::Assets, 1));
    EXPECT_EQ(page.events[3], ProgressEvent::finished(Stage::Assets));
    // Nothing is pending after the milestone, so a flush adds no event.
    reporter.flush();
    EXPECT_EQ(page.events.size(), 4u);
}

// Eight threads report 1000 times 3 each, and the deltas received must add up to 24000 however
// they were grouped.
TEST(ProgressReporter, ConcurrentReportsLoseNothing) {
    std::mutex m;
    std::uint64_t sum = 0;
    ProgressReporter reporter(
        [&](const ProgressEvent& e) {
            // The callback may run on any reporting thread, and with an interval of 0 ms it may
            // run often, so the sum has its own lock.
            std::lock_guard lk(m);
            sum += std::get<ProgressEvent::Advanced>(e.value).delta;
        },
        0ms);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                reporter.report(ProgressEvent::advanced(Stage::Assets, 3));
        });
    }
    for (auto& t : threads) t.join();
    // Sends what is left over. The threads are joined by now, so the sum can then be read without
    // the lock.
    reporter.flush();
    EXPECT_EQ(sum, 8u * 1000u * 3u);
}

// Sizes use units of 1048576 bytes: 12345678 / 1048576 is 11.77, shown as 11.8 MB. A total of 0
// leaves out the brackets.
TEST(ProgressLogger, LinesPerEvent) {
    struct Case {
        ProgressEvent event;
        std::optional<std::string> line;
    };
    std::vector<Case> cases = {
        {ProgressEvent::started(Stage::Assets, 12345678, ProgressUnit::Bytes),
         "Oyun dosyaları başladı (11.8 MB)"},
        {ProgressEvent::started(Stage::Assets, 3, ProgressUnit::Files),
         "Oyun dosyaları başladı (3 dosya)"},
        {ProgressEvent::started(Stage::Pack, 0, ProgressUnit::Bytes), "Doku paketi başladı"},
        {ProgressEvent::finished(Stage::Launch), "Başlatma bitti"},
        {ProgressEvent::note(Stage::Game, "metin"), "Oyun: metin"},
        {ProgressEvent::advanced(Stage::Game, 5), std::nullopt},
    };
    Page page;
    ProgressReporter reporter(page.emit());
    std::vector<std::string> log;
    quenk_install::ProgressLogger logger([&](std::string_view l) { log.emplace_back(l); },
                                         reporter);
    for (const auto& c : cases) {
        EXPECT_EQ(quenk_install::progress_log_line(c.event), c.line);
        logger.report(c.event);
    }
    // Five of the six events have a line. The advanced one has none but still reaches the page
    // after the flush, which gives six there.
    EXPECT_EQ(log.size(), 5u);
    reporter.flush();
    EXPECT_EQ(page.events.size(), 6u);
}

}  // namespace
