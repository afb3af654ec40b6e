#include "client-net/thread/fixed_rate.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace client_net;
using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// Time moves only when the loop sleeps or a pass takes long.
class FakeClock final : public LoopClock {
public:
    nanoseconds now() override { return t; }
    void sleep_for(nanoseconds d) override {
        sleeps.push_back(d);
        t += d;
    }
    nanoseconds t{1'000'000'000};
    std::vector<nanoseconds> sleeps;
};

struct Passes {
    std::vector<bool> ticks;
    std::vector<nanoseconds> starts;
};

// Runs `passes` passes; pass `slow` takes `lag`.
Passes run(FakeClock& clock, int passes, int slow = -1, nanoseconds lag = 0ns) {
    Passes r;
    run_fixed_rate(clock, [&](bool tick) {
        r.starts.push_back(clock.t);
        r.ticks.push_back(tick);
        if (static_cast<int>(r.ticks.size()) - 1 == slow) clock.t += lag;
        return static_cast<int>(r.ticks.size()) == passes ? PassOutcome::Stop
                                                          : PassOutcome::Continue;
    });
    return r;
}

TEST(FixedRateLoopTest, GameTickOnEveryThirdPassFromTheFirst) {
    FakeClock clock;
    const Passes r = run(clock, 10);
    for (std::size_t i = 0; i < r.ticks.size(); ++i) EXPECT_EQ(r.ticks[i], i % 3 == 0) << i;
    // Deadlines advance by the period from the start, not from pass ends.
    for (std::size_t i = 0; i < r.starts.size(); ++i)
        EXPECT_EQ(r.starts[i] - r.starts[0], pass_period * static_cast<int>(i)) << i;
    // The stop answer ends the loop at once: no sleep after the last pass.
    EXPECT_EQ(clock.sleeps.size(), 9u);
}

TEST(FixedRateLoopTest, LagOfFourTenthsIsCaughtUpWithoutSleeping) {
    FakeClock clock;
    const Passes r = run(clock, 60, 5, 400ms);
    // 400 ms is 24 periods: passes 6 to 28 start at once, late; from pass
    // 29 on the schedule of the start holds again.
    for (int i = 6; i <= 28; ++i) EXPECT_GT(r.starts[i], r.starts[0] + pass_period * i) << i;
    for (int i = 30; i < 60; ++i) EXPECT_EQ(r.starts[i], r.starts[0] + pass_period * i) << i;
    EXPECT_EQ(r.starts[6], r.starts[5] + 400ms);
    EXPECT_EQ(r.starts[7], r.starts[6]);
}

TEST(FixedRateLoopTest, LagOverHalfASecondResetsTheDeadline) {
    FakeClock clock;
    const Passes r = run(clock, 20, 5, 600ms);
    const nanoseconds resumed = r.starts[6];
    EXPECT_EQ(resumed, r.starts[5] + 600ms);
    // Missed passes are not run: the schedule starts again from the present.
    for (int i = 7; i < 20; ++i) EXPECT_EQ(r.starts[i], resumed + pass_period * (i - 6)) << i;
    // The game tick keeps its rhythm by pass count.
    EXPECT_TRUE(r.ticks[6]);
    EXPECT_TRUE(r.ticks[9]);
}

TEST(FixedRateLoopTest, ExactlyHalfASecondBehindIsStillCaughtUp) {
    FakeClock clock;
    const Passes r = run(clock, 8, 0, 500ms + pass_period);
    // One pass after the slow one the loop is exactly 500 ms behind: kept.
    EXPECT_EQ(r.starts[1], r.starts[2]);
}

}  // namespace
