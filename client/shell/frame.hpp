#pragma once
// Frame pacing and measuring, and the per-frame choices the window shell
// makes from the settings: present mode, frame cap, surface format, title.

#include "client-net/thread/fixed_rate.hpp"
#include "client/shell/scenario.hpp"
#include "client/shell/settings.hpp"
#include "platform/gpu/types.hpp"

#include <chrono>
#include <optional>
#include <span>
#include <string>

namespace client::shell {

using Clock = std::chrono::steady_clock;

struct FrameStats {
    Clock::duration since_start{};
    Clock::duration longest{};
    double fps = 0;
    std::uint32_t count = 0;
};

struct FrameCounter {
    Clock::time_point start;
    Clock::time_point window_start;
    Clock::time_point last_frame;
    Clock::duration longest{};
    std::uint32_t count = 0;
    explicit FrameCounter(Clock::time_point now) : start(now), window_start(now), last_frame(now) {}
};

// Counts one frame at `now`; once per report window of at least one second
// gives the window's figures and starts the next window.
std::optional<FrameStats> count_frame(FrameCounter& counter, Clock::time_point now);

// "{seconds since start:.3},{count},{longest ms:.3}", without a line feed.
std::string frame_time_csv_line(const FrameStats& stats);

// Frames that each take longer than `limit`, one after another: a pack's
// shader that loops costs every frame alike, unlike a hitch.
struct SlowFrames {
    static constexpr Clock::duration limit = std::chrono::seconds(1);
    static constexpr std::uint32_t in_a_row = 4;
    std::uint32_t count = 0;
};

// Notes one frame's duration; true on the frame that makes `in_a_row` slow
// frames in a row, and the count starts again.
bool note_frame_time(SlowFrames& slow, Clock::duration took);

struct FrameLimiter {
    std::optional<std::chrono::nanoseconds> target;
    std::optional<std::chrono::nanoseconds> deadline;  // on the limiter's clock
    std::chrono::nanoseconds spin_margin = std::chrono::microseconds(1500);
    std::chrono::nanoseconds spinning{};
};

// Waits on `clock` until the next deadline: sleeps most of the way, spins
// the rest, and learns from each oversleep how early to stop sleeping. A
// frame that ends past its deadline starts the schedule again from then.
void limit_frame_rate(FrameLimiter& limiter, client_net::LoopClock& clock);

// Vertical sync takes first-in-first-out; otherwise immediate, else
// mailbox, else first-in-first-out.
platform::gpu::PresentMode choose_present_mode(bool vsync,
                                               std::span<const platform::gpu::PresentMode> offered);
// None when vsync paces the frames or there is no cap.
std::optional<std::chrono::nanoseconds> limiter_target(const Settings& settings);
// Linear 8-bit formats before sRGB ones; else the surface's first format.
tl::expected<platform::gpu::TextureFormat, ClientError> choose_surface_format(
    std::span<const platform::gpu::TextureFormat> offered);

inline constexpr std::string_view window_title_text = "QUENK istemci (deneme)";
std::string window_title(std::string_view status, double fps,
                         std::optional<calyra_core::Vec3> position);

// (0.6 s + 0.2)^3 * 8 for the mouse sensitivity s.
double look_factor(float sensitivity);
void apply_mouse_look(float& yaw, float& pitch, double dx, double dy, double factor, bool invert);

}  // namespace client::shell
