/*
 * Declares the request, the queued component and the cooldown state of attacks, with the systems
 * that AttackPlugin registers over them. Other code asks for an attack by writing an AttackEvent
 * and can read AttackStrengthScale for the cooldown.
 */
#pragma once
// Attacking an entity and the attack cooldown.

#include "calyra-client/gameplay/common.hpp"
#include "calyra-entity/plugin.hpp"

#include <cstdint>

namespace calyra_client::plugins::attack {

using namespace calyra_client::gameplay;

// The attacker is entity; target must be in the attacker's own EntityIdIndex when the tick runs,
// or nothing is sent.
struct AttackEvent {
    Entity entity;
    Entity target;
};
// Sits on the attacker between the event and the game tick that handles it.
struct AttackQueued {
    Entity target;
};
// Counted in game ticks, not frames.
struct TicksSinceLastAttack {
    std::uint32_t value = 0;
};
// Derived from the tick counter and the attack speed attribute; a value written here is
// overwritten on the next game tick.
struct AttackStrengthScale {
    float value = 0;
};

// The fraction of the cooldown that has passed, 0 to 1.
float attack_strength_scale(std::uint32_t ticks, double attack_speed);

void handle_attack_event(MessageReader<AttackEvent> events, Commands commands);
void update_attack_strength_scale(
    Query<const TicksSinceLastAttack&, const calyra_entity::Attributes&, Mut<AttackStrengthScale>>
        q);
void handle_attack_queued(
    Query<Entity, Mut<TicksSinceLastAttack>, Mut<calyra_entity::Physics>,
          Mut<calyra_entity::metadata::Sprinting>, const AttackQueued&, const GameMode&,
          const calyra_entity::plugin::indexing::EntityIdIndex&>
        q,
    Commands commands);
void increment_ticks_since_last_attack(Query<Mut<TicksSinceLastAttack>> q);

class AttackPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::plugins::attack::AttackPlugin"; }
};

}  // namespace calyra_client::plugins::attack
