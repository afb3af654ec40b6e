#pragma once
// What a bot does with its own body: jumping once when asked and looking
// at a point. The jump request holds the jump key for one game tick.

#include "calyra-core/position.hpp"
#include "platform/ecs/ecs.hpp"

#include <string>
#include <utility>

namespace calyra_entity {
struct Jumping;
}  // namespace calyra_entity

namespace calyra::bot {

using calyra_core::Vec3;
using platform::ecs::Entity;

// On every local player, so that a bot's own jumps are told from held keys.
struct Bot {
    // The bot pressed the jump key; it is let go after the next tick.
    bool jumping = false;
};

struct JumpEvent {
    Entity entity;
};
struct LookAtEvent {
    Entity entity;
    // Where the eyes turn to.
    Vec3 position;
};

// Starts breaking the block at `pos`: the bot turns to it and the mining
// starts whatever the crosshair is on.
void start_mining(platform::ecs::World& world, Entity bot, const calyra_core::BlockPos& pos);

// The look (yaw, pitch in degrees) from the eyes at `eyes` towards
// `target`: yaw 0 faces +z and 90 faces -x; pitch is positive downwards,
// within -90..90.
std::pair<float, float> look_angles(const Vec3& eyes, const Vec3& target);

void stop_jumping(
    platform::ecs::Query<platform::ecs::Mut<calyra_entity::Jumping>, platform::ecs::Mut<Bot>> bots);

class BotPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra::bot::BotPlugin"; }
};

// The bot plugins, each a member of its own: the bot itself, the
// pathfinder, containers, automatic respawn, resource-pack acceptance,
// automatic reconnect, the tick broadcast and the event listeners.
class DefaultBotPlugins final : public platform::ecs::PluginGroup {
public:
    platform::ecs::PluginGroupBuilder build() override;
};

}  // namespace calyra::bot
