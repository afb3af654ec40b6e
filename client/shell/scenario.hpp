#pragma once
// Scripted inputs played instead of the keyboard and mouse for trials:
// the step language of --senaryo, and the runner that turns the steps into
// each frame's held actions, one-shot inputs and look changes.

#include "calyra-core/position.hpp"
#include "client/resources/resource_error.hpp"
#include "client/shell/client_error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace client::shell {

using HoldAction = std::uint8_t;
inline constexpr HoldAction hold_nothing = 255;

namespace scenario_action {
struct Hold {
    std::vector<HoldAction> actions;
    std::chrono::nanoseconds duration{};
};
struct Turn {
    float degrees = 0;
};
struct Look {
    float degrees = 0;
};
struct Key {
    std::string_view key;
};  // a key name of the binding vocabulary
struct Type {
    std::string text;
};
struct Click {};
struct RightClick {};
struct Cursor {
    float x = 0, y = 0;
};
}  // namespace scenario_action

using ScenarioAction =
    std::variant<scenario_action::Hold, scenario_action::Turn, scenario_action::Look,
                 scenario_action::Key, scenario_action::Type, scenario_action::Click,
                 scenario_action::RightClick, scenario_action::Cursor>;

struct ScenarioStep {
    std::string text;  // as written, without surrounding white space
    ScenarioAction action;
};

// Never empty on success.
tl::expected<std::vector<ScenarioStep>, ClientError> parse_scenario(std::string_view text);

namespace scenario_command {
struct Key {
    std::string_view key;
};
struct Text {
    std::string text;
};
struct LeftClick {};
struct RightClick {};
struct Cursor {
    float x = 0, y = 0;
};
}  // namespace scenario_command
using ScenarioCommand =
    std::variant<scenario_command::Key, scenario_command::Text, scenario_command::LeftClick,
                 scenario_command::RightClick, scenario_command::Cursor>;

// forward, backward, left, right, jump, sneak, sprint, attack, use.
using HeldActions = std::array<bool, 9>;

class ScenarioRunner {
public:
    using Clock = std::chrono::steady_clock;

    // Report lines go to `report` (standard error in the client).
    explicit ScenarioRunner(std::vector<ScenarioStep> steps, std::FILE* report = stderr);
    ScenarioRunner(ScenarioRunner&&) noexcept;
    ScenarioRunner& operator=(ScenarioRunner&&) noexcept;
    ~ScenarioRunner();

    // Once per frame with the frame's time; changes the look angles itself.
    HeldActions advance(Clock::time_point now, std::optional<calyra_core::Vec3> position,
                        float& yaw, float& pitch);

    std::vector<ScenarioCommand> take_commands() { return std::exchange(commands_, {}); }
    bool finished() const { return finished_; }

private:
    void start_next_step(Clock::time_point at, float& yaw, float& pitch);

    std::vector<ScenarioCommand> commands_;
    std::optional<ScenarioStep> current_;
    Clock::time_point started_at_{};
    bool current_held_ = false;  // the current step's keys were held in a frame
    std::deque<ScenarioStep> remaining_;
    bool finished_ = false;
    std::FILE* report_;
};

// A 32-bit float in plain decimal notation (sign, digits, fraction,
// exponent); values beyond the float range become infinite.
std::optional<float> parse_decimal_float(std::string_view text);

// Removes the Unicode White_Space characters at both ends.
std::string_view trim_white_space(std::string_view text);

}  // namespace client::shell
