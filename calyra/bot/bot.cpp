/*
 * Carries out a bot's jumps and turns by writing to the components that physics and the packet
 * senders work from. Jump and look requests arrive as messages and are applied in Update; a jump
 * is then let go in the game tick, once that tick has used it. The Bot component links the two
 * halves: it remembers that the press came from a request. Mining is started by writing a look
 * request together with a mining request.
 */
#include "calyra/bot/bot.hpp"

#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-physics/plugin.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calyra::bot {

namespace {

using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
using platform::ecs::With;
using platform::ecs::Without;

// The standing player's eye height, for entities that carry no size.
constexpr double kPlayerEyeHeight = 1.62;

void insert_bot(Query<Entity, With<calyra_entity::LocalEntity>, Without<Bot>> q,
                Commands commands) {
    // The Without<Bot> filter keeps this from running twice on a client, which would reset its
    // jumping flag in the middle of a jump.
    for (Entity e : q) commands.entity(e).insert(Bot{});
}

void jump_listener(MessageReader<JumpEvent> events,
                   Query<Mut<calyra_entity::Jumping>, Mut<Bot>> bots) {
    for (const JumpEvent& e : events.read()) {
        auto row = bots.get(e.entity);
        if (!row) continue;
        auto [jumping, bot] = *row;
        // The first flag is the key itself, the second marks it as pressed by the bot;
        // stop_jumping releases only keys that carry the mark.
        jumping->value = true;
        bot->jumping = true;
    }
}

void look_at_listener(
    MessageReader<LookAtEvent> events,
    Query<const calyra_entity::Position&, Opt<const calyra_entity::EntityDimensions&>,
          Mut<calyra_entity::LookDirection>>
        q) {
    for (const LookAtEvent& e : events.read()) {
        auto row = q.get(e.entity);
        if (!row) continue;
        auto [position, dimensions, look] = *row;
        const double eye = dimensions ? dimensions->eye_height : kPlayerEyeHeight;
        // The position is at the feet, so the eye height is added before the angles are taken.
        const auto [yaw, pitch] =
            look_angles(Vec3{position.x, position.y + eye, position.z}, e.position);
        look->y_rot = yaw;
        look->x_rot = pitch;
    }
}

}  // namespace

std::pair<float, float> look_angles(const Vec3& eyes, const Vec3& target) {
    const double dx = target.x - eyes.x, dy = target.y - eyes.y, dz = target.z - eyes.z;
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    // Negating dx turns the angle the way the yaw counts: a target at dx -1, dz 0 gives atan2(1,
    // 0), which is 90.
    const double yaw = std::atan2(-dx, dz) * kDegrees;
    // A target one block out and one below the eyes gives 45, one straight above gives -90. With
    // the target at the eyes atan2(0, 0) is 0, so no division by zero can arise.
    const double pitch =
        std::clamp(-std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * kDegrees, -90.0, 90.0);
    return {static_cast<float>(yaw), static_cast<float>(pitch)};
}

void start_mining(platform::ecs::World& world, Entity bot, const calyra_core::BlockPos& pos) {
    // The halves aim at the middle of the block, not its corner: block 3, 64, -2 is looked at in
    // 3.5, 64.5, -1.5.
    world.write_message(LookAtEvent{bot, Vec3{pos.x + 0.5, pos.y + 0.5, pos.z + 0.5}});
    world.write_message(calyra_client::plugins::mining::StartMiningBlockEvent{bot, pos, true});
}

void stop_jumping(Query<Mut<calyra_entity::Jumping>, Mut<Bot>> bots) {
    for (auto [jumping, bot] : bots) {
        // A key held by something other than a JumpEvent stays pressed.
        if (!bot.get().jumping) continue;
        bot->jumping = false;
        jumping->value = false;
    }
}

void BotPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    namespace movement = calyra_client::plugins::movement;
    app.add_message<JumpEvent>();
    app.add_message<LookAtEvent>();
    app.add_message<calyra_client::plugins::mining::StartMiningBlockEvent>();
    app.add_systems(platform::ecs::Update,
                    platform::ecs::systems(sys<&insert_bot>, sys<&jump_listener>));
    // The look is turned before it is clamped and before the crosshair's
    // target is worked out from it.
    app.add_systems(
        platform::ecs::Update,
        sys<&look_at_listener>.after(sys<&calyra_entity::plugin::update_dimensions>).before(sys<&calyra_entity::plugin::clamp_look_direction>));
    // Released only after physics and the input packet have run in this tick; an earlier release
    // would hide the jump from them.
    app.add_systems(
        calyra_entity::GameTick,
        sys<&stop_jumping>.after(calyra_physics::PhysicsSystems{}).after(sys<&movement::send_player_input_packet>));
}

}  // namespace calyra::bot
