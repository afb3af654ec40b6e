#pragma once
// The first-person weapon's frame inputs that come from the game state: the
// hurt tilt after the local player lost health, the light map at the
// player's eye, and how far the attack cooldown has run for the raise of
// the held item.

#include "calyra-core/position.hpp"
#include "client-net/net_types.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace client::render {
struct SectionStore;
struct ViewModelFrameInputs;
}  // namespace client::render

namespace client::shell {

struct GameState;

inline constexpr std::uint32_t hurt_ticks = 10;

// A health report below the last one hurts the player; the first report
// after joining or respawning only sets the health.
struct HurtTracker {
    std::optional<float> health;
    std::optional<std::uint64_t> hurt_tick;
};
void note_health(HurtTracker& hurt, float health, std::uint64_t tick);
// (10 − ticks since the hurt − partial tick) / 10, never below 0; 0 when
// not hurt or when the tick clock went back past the hurt.
float hurt_progress(const HurtTracker& hurt, std::uint64_t tick, float partial_tick);

// The player's attack speed of 4 with the held item's own modifiers for the
// main hand (a sword's −2.4 gives 1.6).
double held_attack_speed(const std::optional<client_net::ItemView>& item);
// How much of the cooldown of 20 / speed ticks has passed after the tick
// that counted `ticks_since_attack` (negative: long ago), 0 to 1.
float attack_strength(std::int32_t ticks_since_attack, double attack_speed);

struct LightLevels {
    std::uint8_t block = 0, sky = 15;
    bool operator==(const LightLevels&) const = default;
};
// The light at a block of the render-side world, spread from the sky (full
// where nothing above blocks it) and from the blocks that glow, one level
// less a step through blocks that let light pass. Where the world is not
// loaded it is full daylight.
LightLevels light_levels_at(const render::SectionStore& world, std::int32_t x, std::int32_t y,
                            std::int32_t z);
// The server's time of day does not reach the main thread: the weapon is
// lit as at noon, like the world around it.
inline constexpr float noon_day_fraction = 0.25f;
// The light map's colour of the levels at a time of day (0..1 of the day
// from sunrise), as the game's default brightness shows it; noon when the
// time is not a number.
std::array<float, 3> light_map_colour(LightLevels levels, float day_fraction);

struct WeaponFrameState {
    HurtTracker hurt;
    // The light at the eye, kept until the eye moves to another block or
    // the world changes.
    struct LightAt {
        std::array<std::int32_t, 3> block{};
        std::uint64_t world_version = 0;
        LightLevels levels;
    };
    std::optional<LightAt> light;
    // The held item's attack speed, read again when another item is held.
    struct AttackSpeedOf {
        std::optional<std::string> item;  // none: the empty hand
        double speed = 0;
    };
    std::optional<AttackSpeedOf> attack_speed;
};

// Fills the hurt, light and attack fields of the weapon's frame inputs.
void fill_weapon_inputs(GameState& game, render::ViewModelFrameInputs& in,
                        std::optional<calyra_core::Vec3> eye);

}  // namespace client::shell
