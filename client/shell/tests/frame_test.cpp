#include "client/shell/frame.hpp"

#include <gtest/gtest.h>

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

TEST(Frame, LimiterHoldsTheTarget) {
    FrameLimiter l;
    l.target = 5ms;
    limit_frame_rate(l);  // the first call only sets the deadline
    const auto start = Clock::now();
    for (int i = 0; i < 10; ++i) limit_frame_rate(l);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 45ms);
    EXPECT_GE(l.spin_margin, 200us);
    EXPECT_LE(l.spin_margin, 4ms);
}

}  // namespace
}  // namespace client::shell
