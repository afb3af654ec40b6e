/*
 * Advances the clocks: update_time feeds the current time to Time once per First run, and a hook
 * steps FixedTime before each run of the fixed schedule.
 */
#include "platform/ecs/time.hpp"

#include <algorithm>

namespace platform::ecs {

void Time::advance_to(Clock::time_point now) {
    if (!last_update) {
        startup = now;
        last_update = now;
        return;
    }
    real_delta = std::max(Duration{0}, std::chrono::duration_cast<Duration>(now - *last_update));
    real_elapsed += real_delta;
    // Stored even while paused, so the pause does not arrive as one jump afterwards.
    last_update = now;
    if (paused) {
        delta = Duration{0};
        return;
    }
    // The cap comes before the scaling: a 2 s stall at speed 2 gives 500 ms.
    auto capped = std::min(real_delta, max_delta);
    delta =
        Duration{static_cast<Duration::rep>(static_cast<double>(capped.count()) * relative_speed)};
    elapsed += delta;
}

void update_time(ResMut<Time> time) {
    time->advance_to(Time::Clock::now());
}

void TimePlugin::build(App& app) {
    app.init_resource<Time>();
    app.add_systems(First, sys<&update_time>);
    app.insert_resource(FixedTime{timestep, {}, 0});
    if (fixed_schedule) {
        app.schedule(*fixed_schedule).add_before_run([](World& w) {
            if (auto* fixed = w.resource_mut<FixedTime>()) {
                fixed->elapsed += fixed->timestep;
                ++fixed->steps;
            }
        });
    }
}

}  // namespace platform::ecs
