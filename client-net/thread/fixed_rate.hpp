#pragma once
// The network side's fixed-rate loop: 60 passes a second, a game tick on
// every third pass (the first included). Deadlines advance by the period
// from the previous deadline so the long-run rate holds; a lag of more than
// half a second drops the backlog instead of racing through it.

#include <chrono>
#include <cstdint>

namespace client_net {

class LoopClock {
public:
    virtual ~LoopClock() = default;
    // Monotonic time since some fixed origin.
    virtual std::chrono::nanoseconds now() = 0;
    virtual void sleep_for(std::chrono::nanoseconds d) = 0;
};

// steady_clock with the finest sleep the platform offers.
class SteadyLoopClock final : public LoopClock {
public:
    std::chrono::nanoseconds now() override;
    void sleep_for(std::chrono::nanoseconds d) override;
};

inline constexpr std::chrono::nanoseconds pass_period{16'666'666};
inline constexpr std::chrono::nanoseconds max_loop_lag{500'000'000};

enum class PassOutcome { Continue, Stop };

// Runs `pass(game_tick)` until it answers Stop.
template <class Pass>
void run_fixed_rate(LoopClock& clock, Pass&& pass) {
    using std::chrono::nanoseconds;
    nanoseconds deadline = clock.now();
    std::uint8_t index = 0;
    for (;;) {
        if (pass(index == 0) == PassOutcome::Stop) return;
        const nanoseconds now = clock.now();
        index = static_cast<std::uint8_t>((index + 1) % 3);
        if (deadline.count() > nanoseconds::max().count() - pass_period.count())
            deadline = now;
        else
            deadline += pass_period;
        if (now - deadline > max_loop_lag) deadline = now;
        if (deadline > now) clock.sleep_for(deadline - now);
    }
}

}  // namespace client_net
