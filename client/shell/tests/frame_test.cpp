#include "client/shell/frame.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace client::shell {
namespace {

namespace gpu = platform::gpu;
using namespace std::chrono_literals;

TEST(Frame, CounterReportsOncePerSecond) {
    const auto t0 = Clock::time_point{} + 5s;
    FrameCounter c(t0);
    EXPECT_FALSE(count_frame(c, t0 + 100ms));
    EXPECT_FALSE(count_frame(c, t0 + 600ms));
    const auto stats = count_frame(c, t0 + 1000ms);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->count, 3u);
    EXPECT_DOUBLE_EQ(stats->fps, 3.0);
    EXPECT_EQ(stats->longest, 500ms);
    EXPECT_EQ(frame_time_csv_line(*stats), "1.000,3,500.000");
    EXPECT_FALSE(count_frame(c, t0 + 900ms));  // a step back counts as no interval
    EXPECT_EQ(c.longest, Clock::duration::zero());
}

TEST(Frame, OnlySlowFramesInARowCount) {
    SlowFrames slow;
    // Three slow frames, a quick one, then four in a row: the fourth of those
    // is the one, and the count starts again after it.
    const std::chrono::milliseconds frames[] = {1500ms, 2000ms, 1001ms, 16ms,   1100ms,
                                                1100ms, 1100ms, 1100ms, 1100ms, 1000ms};
    std::vector<bool> fired;
    for (auto d : frames) fired.push_back(note_frame_time(slow, d));
    EXPECT_EQ(fired, (std::vector<bool>{false, false, false, false, false, false, false, true,
                                        false, false}));
}

TEST(Frame, SettingsChoices) {
    using P = gpu::PresentMode;
    const std::vector<P> fifo_mailbox{P::Fifo, P::Mailbox};
    EXPECT_EQ(choose_present_mode(false, fifo_mailbox), P::Mailbox);
    EXPECT_EQ(choose_present_mode(true, fifo_mailbox), P::Fifo);
    EXPECT_EQ(choose_present_mode(false, std::vector<P>{P::Fifo}), P::Fifo);
    EXPECT_EQ(choose_present_mode(false, std::vector<P>{P::Mailbox, P::Immediate}), P::Immediate);

    Settings s = default_settings();
    EXPECT_EQ(limiter_target(s), std::nullopt);
    s.max_fps = 144;
    EXPECT_EQ(limiter_target(s), std::chrono::nanoseconds(6944444));
    s.max_fps = 10;
    EXPECT_EQ(limiter_target(s), 100ms);
    s.vsync = true;
    s.max_fps = 500;
    EXPECT_EQ(limiter_target(s), std::nullopt);

    using F = gpu::TextureFormat;
    EXPECT_EQ(choose_surface_format(std::vector<F>{F::Bgra8UnormSrgb, F::Rgba8Unorm}).value(),
              F::Rgba8Unorm);
    EXPECT_EQ(choose_surface_format(std::vector<F>{F::Rgba16Float, F::R16Float}).value(),
              F::Rgba16Float);
    EXPECT_EQ(choose_surface_format({}).error().display(),
              "Ekran kartı / pencere: ekran kartı bu pencereye çizemiyor (uygun yüzey biçimi yok)");

    EXPECT_EQ(window_title("Bağlanıyor", 59.6, std::nullopt),
              "QUENK istemci (deneme) | Bağlanıyor | 60 FPS | - - -");
    EXPECT_EQ(window_title("x", 1, calyra_core::Vec3{1.25, -2, 3.04}),
              "QUENK istemci (deneme) | x | 1 FPS | 1.2 -2.0 3.0");
}

TEST(Frame, MouseLook) {
    EXPECT_DOUBLE_EQ(look_factor(0.5f), 1.0);
    EXPECT_NEAR(look_factor(0.0f), 0.064, 1e-12);
    EXPECT_NEAR(look_factor(1.0f), 4.096, 1e-12);
    float yaw = 350, pitch = 89;
    apply_mouse_look(yaw, pitch, 100, 5 / 0.15, 1.0, false);
    EXPECT_FLOAT_EQ(yaw, 365.0f);
    EXPECT_EQ(pitch, 90.0f);
    apply_mouse_look(yaw, pitch, 0, 10, 1.0, true);
    EXPECT_FLOAT_EQ(pitch, 88.5f);
}

// Time moves only when the limiter reads the clock (a microsecond a read,
// as a spin would take) or sleeps on it (what it asked, and an oversleep).
class StepClock final : public client_net::LoopClock {
public:
    std::chrono::nanoseconds t = 1s;
    std::chrono::nanoseconds oversleep{};
    int sleeps = 0;
    std::chrono::nanoseconds now() override { return t += 1us; }
    void sleep_for(std::chrono::nanoseconds d) override {
        ++sleeps;
        t += d + oversleep;
    }
};

TEST(Frame, LimiterWakesAtEachDeadlineAndLearnsHowEarlyToStopSleeping) {
    StepClock clock;
    FrameLimiter l;
    l.target = 5ms;
    limit_frame_rate(l, clock);  // the first call only sets the deadline
    ASSERT_TRUE(l.deadline);
    EXPECT_EQ(clock.sleeps, 0);
    const auto first = *l.deadline;

    // Every sleep overshoots by 1 ms: the limiter stops sleeping early enough
    // to spin up to each deadline, and its margin settles 0.1 ms above the
    // overshoot.
    clock.oversleep = 1ms;
    auto margin = l.spin_margin;
    for (int i = 1; i <= 40; ++i) {
        limit_frame_rate(l, clock);
        EXPECT_EQ(*l.deadline, first + i * 5ms);
        EXPECT_GE(clock.t, *l.deadline) << i;
        EXPECT_LE(clock.t, *l.deadline + 2us) << i;
        EXPECT_LE(l.spin_margin, margin);
        margin = l.spin_margin;
    }
    EXPECT_EQ(clock.sleeps, 40);
    EXPECT_EQ(l.spin_margin, 1101us);  // the overshoot as measured, read included
    EXPECT_GT(l.spinning, 0ns);

    // A sleep that overshoots by more than a frame: the margin is held at
    // 4 ms, and the late frame starts the schedule again from its end.
    clock.oversleep = 20ms;
    limit_frame_rate(l, clock);
    EXPECT_EQ(l.spin_margin, 4ms);
    const auto late = clock.t;
    limit_frame_rate(l, clock);
    EXPECT_EQ(*l.deadline, late + 1us);
    EXPECT_EQ(clock.sleeps, 41);

    // A sleep that keeps its time: the margin shrinks to at least 0.2 ms.
    clock.oversleep = 0ns;
    for (int i = 0; i < 200; ++i) limit_frame_rate(l, clock);
    EXPECT_EQ(l.spin_margin, 200us);
    limit_frame_rate(l, clock);
    EXPECT_GE(clock.t, *l.deadline);
    EXPECT_LE(clock.t, *l.deadline + 2us);

    FrameLimiter off;
    limit_frame_rate(off, clock);  // no target: nothing waits
    EXPECT_FALSE(off.deadline);
}

}  // namespace
}  // namespace client::shell
