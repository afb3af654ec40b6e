/*
 * Carries an attack from request to packet and tracks the cooldown. An AttackEvent becomes an
 * AttackQueued component during Update; the next game tick consumes it, sends the packet, swings
 * the arm and resets the tick counter. The strength scale is computed from that counter, so the
 * order of the three chained tick systems matters.
 */
#include "calyra-client/plugins/attack.hpp"

#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-client/plugins/respawn.hpp"
#include "calyra-physics/plugin.hpp"
#include "platform/log/log.hpp"

#include <algorithm>

namespace calyra_client::plugins::attack {

namespace {
constexpr std::string_view kTarget = "calyra_client::plugins::attack";
}  // namespace

float attack_strength_scale(std::uint32_t ticks, double attack_speed) {
    // Attack speed is in attacks per second at 20 ticks a second: speed 4 gives a cooldown of 5
    // ticks, so 2 ticks give 2.5 / 5 = 0.5 and 5 ticks are capped at 1.
    const float cooldown = static_cast<float>((1.0 / attack_speed) * 20.0);
    const float scale = (static_cast<float>(ticks) + 0.5f) / cooldown;
    // NaN (a cooldown of 0 or an infinite one over infinite ticks) gives 0.
    if (!(scale > 0.0f)) return 0.0f;
    return std::min(scale, 1.0f);
}

void handle_attack_event(MessageReader<AttackEvent> events, Commands commands) {
    for (const AttackEvent& event : events.read())
        commands.entity(event.entity).insert(AttackQueued{event.target});
}

void update_attack_strength_scale(
    Query<const TicksSinceLastAttack&, const calyra_entity::Attributes&, Mut<AttackStrengthScale>>
        q) {
    for (auto [ticks, attributes, scale] : q)
        scale->value = attack_strength_scale(ticks.value, attributes.attack_speed.value());
}

void handle_attack_queued(
    Query<Entity, Mut<TicksSinceLastAttack>, Mut<calyra_entity::Physics>,
          Mut<calyra_entity::metadata::Sprinting>, const AttackQueued&, const GameMode&,
          const calyra_entity::plugin::indexing::EntityIdIndex&>
        q,
    Commands commands) {
    for (auto [entity, ticks, physics, sprinting, queued, mode, index] : q) {
        // Removed before the id lookup, so a request whose target is unknown is dropped after one
        // warning and not retried every tick.
        commands.entity(entity).remove<AttackQueued>();
        const auto id = index.id_by_entity(queued.target);
        if (!id) {
            QLOG_WARN(kTarget, "tried to attack entity {} which isn't in our EntityIdIndex",
                      queued.target);
            continue;
        }
        send_packet(commands, entity, sb::ServerboundAttack{id->id});
        commands.trigger(interact::SwingArmEvent{entity});
        // Spectators still send the attack and swing, but keep their cooldown, speed and sprint.
        if (mode == GameMode::Spectator) continue;
        // The increment system runs later in the same chain, so the next tick sees 1, not 0; at
        // speed 4 that is a scale of 1.5 / 5 = 0.3.
        ticks->value = 0;
        // Only horizontal speed is cut, to 60 percent; vertical motion goes on unchanged.
        physics->velocity.x *= 0.6;
        physics->velocity.z *= 0.6;
        sprinting->value = false;
    }
}

void increment_ticks_since_last_attack(Query<Mut<TicksSinceLastAttack>> q) {
    for (Mut<TicksSinceLastAttack> ticks : q) ticks->value += 1;
}

void AttackPlugin::build(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    app.add_message<AttackEvent>();
    app.add_systems(platform::ecs::Update,
                    sys<&handle_attack_event>
                        .before(sys<&calyra_entity::plugin::update_bounding_box>)
                        .before(movement::MoveEventsSystems{})
                        .after(sys<&respawn::perform_respawn>));
    // The scale is updated first, so during the tick of an attack it still shows the strength
    // reached before the reset.
    app.add_systems(
        calyra_entity::GameTick,
        chain(sys<&update_attack_strength_scale>.after(calyra_physics::PhysicsSystems{}),
              sys<&handle_attack_queued>.before(sys<&movement::update_pose>),
              sys<&increment_ticks_since_last_attack>));
}

}  // namespace calyra_client::plugins::attack
