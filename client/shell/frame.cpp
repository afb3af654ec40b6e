/*
 * Measures and paces frames, and turns settings, surface offers and mouse motion into the values
 * one frame needs. count_frame, note_frame_time and limit_frame_rate update a record that the
 * caller owns, and the remaining functions work from their arguments alone. The same record must
 * therefore be passed in on each frame, or the report window, slow streak, schedule and learned
 * sleep margin start over. limiter_target yields the kind of value that FrameLimiter::target
 * holds, where none turns the waiting off.
 */
#include "client/shell/frame.hpp"

#include <fmt/format.h>

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace client::shell {
namespace gpu = platform::gpu;
using namespace std::chrono_literals;

std::optional<FrameStats> count_frame(FrameCounter& c, Clock::time_point now) {
    // A `now` earlier than the last frame counts as a zero interval instead of a negative one.
    const auto interval = std::max(now - c.last_frame, Clock::duration::zero());
    c.longest = std::max(c.longest, interval);
    c.last_frame = now;
    ++c.count;
    const auto window = now - c.window_start;
    if (window < 1s) return std::nullopt;
    // The rate divides by the window's real length, so 90 frames in 1.5 s give 60, and it must be
    // taken before the resets below.
    FrameStats stats{now - c.start, c.longest,
                     c.count / std::chrono::duration<double>(window).count(), c.count};
    c.window_start = now;
    c.count = 0;
    c.longest = {};
    return stats;
}

bool note_frame_time(SlowFrames& slow, Clock::duration took) {
    if (took <= SlowFrames::limit) {
        slow.count = 0;
        return false;
    }
    if (++slow.count < SlowFrames::in_a_row) return false;
    slow.count = 0;
    return true;
}

std::string frame_time_csv_line(const FrameStats& s) {
    return fmt::format("{:.3f},{},{:.3f}", std::chrono::duration<double>(s.since_start).count(),
                       s.count, std::chrono::duration<double, std::milli>(s.longest).count());
}

namespace {
void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}
}  // namespace

void limit_frame_rate(FrameLimiter& l, client_net::LoopClock& clock) {
    using std::chrono::nanoseconds;
    if (!l.target) return;
    const nanoseconds now = clock.now();
    std::optional<nanoseconds> next;
    // The next deadline builds on the last one, not on `now`: with a 10 ms target and a deadline
    // at 100 ms, a frame ending at 107 ms waits until 110 ms. Testing against the maximum first
    // keeps the sum from overflowing.
    if (l.deadline && *l.deadline <= nanoseconds::max() - *l.target) next = *l.deadline + *l.target;
    if (!next || *next <= now) {
        l.deadline = now;
        return;
    }
    l.deadline = next;
    std::optional<nanoseconds> spin_start;
    while (true) {
        const nanoseconds t = clock.now();
        if (t >= *next) break;
        const nanoseconds remaining = *next - t;
        if (remaining <= l.spin_margin) {
            if (!spin_start) spin_start = t;
            cpu_pause();
            continue;
        }
        const nanoseconds asked = remaining - l.spin_margin;
        clock.sleep_for(asked);
        const nanoseconds slept = clock.now() - t;
        const nanoseconds oversleep = std::max<nanoseconds>(slept - asked, 0ns);
        // The margin shrinks by 2% per sleep unless an oversleep asks for more: from 1500 us, a
        // 300 us oversleep gives 1470 us, and a 2 ms one gives 2100 us.
        const nanoseconds learned = std::max(
            std::chrono::duration_cast<nanoseconds>(l.spin_margin * 0.98), oversleep + 100us);
        l.spin_margin = std::clamp<nanoseconds>(learned, 200us, 4ms);
    }
    if (spin_start) l.spinning += clock.now() - *spin_start;
}

gpu::PresentMode choose_present_mode(bool vsync, std::span<const gpu::PresentMode> offered) {
    if (vsync) return gpu::PresentMode::Fifo;
    for (const auto mode : {gpu::PresentMode::Immediate, gpu::PresentMode::Mailbox})
        if (std::find(offered.begin(), offered.end(), mode) != offered.end()) return mode;
    return gpu::PresentMode::Fifo;
}

std::optional<std::chrono::nanoseconds> limiter_target(const Settings& s) {
    if (s.vsync || s.max_fps == 0) return std::nullopt;
    // Whole nanoseconds, rounded down: 60 gives 16666666. The zero test above also guards this
    // division.
    return std::chrono::nanoseconds(1'000'000'000 / s.max_fps);
}

tl::expected<gpu::TextureFormat, ClientError> choose_surface_format(
    std::span<const gpu::TextureFormat> offered) {
    using F = gpu::TextureFormat;
    for (const auto f : {F::Bgra8Unorm, F::Rgba8Unorm, F::Bgra8UnormSrgb, F::Rgba8UnormSrgb})
        if (std::find(offered.begin(), offered.end(), f) != offered.end()) return f;
    if (offered.empty())
        return tl::unexpected(client_error_window(ClientError::Window::Kind::NoSurfaceFormat));
    return offered.front();
}

std::string window_title(std::string_view status, double fps, std::optional<calyra_core::Vec3> p) {
    const std::string where = p ? fmt::format("{:.1f} {:.1f} {:.1f}", p->x, p->y, p->z) : "- - -";
    return fmt::format("{} | {} | {:.0f} FPS | {}", window_title_text, status, fps, where);
}

double look_factor(float sensitivity) {
    const double base = 0.6 * static_cast<double>(sensitivity) + 0.2;
    return base * base * base * 8.0;
}

void apply_mouse_look(float& yaw, float& pitch, double dx, double dy, double k, bool invert) {
    if (invert) dy = -dy;
    // At sensitivity 0.5 look_factor gives 1, so a motion of 100 turns 15 degrees. Yaw is left
    // unwrapped, while pitch stops at 90 either way.
    yaw = static_cast<float>(dx * k * 0.15 + static_cast<double>(yaw));
    pitch = static_cast<float>(std::clamp(dy * k * 0.15 + static_cast<double>(pitch), -90.0, 90.0));
}

}  // namespace client::shell
