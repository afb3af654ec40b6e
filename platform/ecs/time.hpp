#pragma once
// Time of the store. `Time` follows the monotonic clock once per pass (in
// First): the duration of the last pass and the time since start-up, as real
// time and as virtual time (real time scaled, paused, and capped per pass so
// a stall does not arrive as one huge step). `FixedTime` is the fixed step of
// a fixed-rate schedule: the time plugin advances it by one step before every
// run of that schedule.

#include "platform/ecs/app.hpp"

#include <chrono>
#include <optional>

namespace platform::ecs {

struct Time {
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;

    Clock::time_point startup{};
    std::optional<Clock::time_point> last_update;
    Duration real_delta{0};
    Duration real_elapsed{0};
    Duration delta{0};    // virtual
    Duration elapsed{0};  // virtual
    double relative_speed = 1.0;
    bool paused = false;
    Duration max_delta = std::chrono::milliseconds(250);

    double delta_seconds() const { return std::chrono::duration<double>(delta).count(); }
    double elapsed_seconds() const { return std::chrono::duration<double>(elapsed).count(); }

    // Advances to `now`; the first call only starts the clock.
    void advance_to(Clock::time_point now);
};

struct FixedTime {
    Time::Duration timestep = std::chrono::milliseconds(50);
    Time::Duration elapsed{0};
    std::uint64_t steps = 0;
    double timestep_seconds() const { return std::chrono::duration<double>(timestep).count(); }
};

class TimePlugin final : public Plugin {
public:
    TimePlugin() = default;
    explicit TimePlugin(ScheduleLabel schedule, Time::Duration step = std::chrono::milliseconds(50))
        : fixed_schedule(schedule), timestep(step) {}
    void build(App& app) override;
    std::string name() const override { return "platform::ecs::TimePlugin"; }

    std::optional<ScheduleLabel> fixed_schedule;
    Time::Duration timestep = std::chrono::milliseconds(50);
};

// The system that advances Time in First (added by TimePlugin).
void update_time(ResMut<Time> time);

}  // namespace platform::ecs
