/*
 * Turns the player's intended direction into sprinting, crouching, pose and the inputs of the
 * physics step. Walk and sprint events store a direction and a wish to sprint in
 * ClientMovementState; tick_controls derives the impulse and held keys from them.
 * local_player_ai_step then settles crouching and sprinting and writes the final input into
 * Physics. update_pose picks a pose that fits the space, and both use Room for that test under the
 * world's read lock. Gliding and knockback are handled separately, the first per tick and the
 * second by event.
 */
#include "calyra-client/plugins/movement.hpp"

#include "calyra-physics/collision/movement.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-world/shared_world.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_client::plugins::movement {

using calyra_entity::Attributes;
using calyra_entity::Physics;
using calyra_entity::data::Pose;
using calyra_inventory::EquipmentSlot;
using calyra_inventory::ItemStack;

namespace {

// Taken off each side of the box, so that merely touching a floor, wall or ceiling does not count
// as a lack of room.
constexpr double kRoomShrink = 0.0000001;
constexpr float kSprintForwardThreshold = 0.8f;
constexpr std::int32_t kSprintFood = 6;
constexpr registries::MobEffect kLevitation = registries::MobEffect::Levitation;

using EntityBoxes =
    calyra_physics::collision::entity_collisions::QueryEntityBoxes<BoxQuery, CollidableQuery>;

// The room tests of one entity, under its world's read lock.
class Room {
public:
    // Holds references to what it is given, so the read guard and the entity boxes must outlive
    // it; the callers build it inside their loop, after taking the guard.
    Room(const calyra_world::SharedWorld& world, Entity self, const EntityBoxes& boxes)
        : blocks_(*world.chunk_store),
          view_{blocks_, &world.entities_by_chunk, world.chunk_store->min_y()},
          self_(self),
          boxes_(boxes) {}
    // True if a box of this size, standing at the given feet position, collides with nothing.
    bool free(const Vec3& at, double width, double height) const {
        return calyra_physics::collision::no_collision(view_, self_, boxes_,
                                                       room_box(at, width, height));
    }

private:
    // Declared before the view because members are initialised in declaration order and the view
    // is built from it.
    calyra_physics::collision::ChunkStoreBlocks blocks_;
    calyra_physics::collision::WorldView view_;
    Entity self_;
    const EntityBoxes& boxes_;
};

constexpr double kPlayerWidth = 0.6;
constexpr double kStandingHeight = 1.8;
constexpr double kCrouchingHeight = 1.5;
constexpr double kLowHeight = 0.6;

}  // namespace

MoveDirection move_direction_of(SprintMoveDirection direction) {
    switch (direction) {
        case SprintMoveDirection::Forward:
            return MoveDirection::Forward;
        case SprintMoveDirection::ForwardRight:
            return MoveDirection::ForwardRight;
        case SprintMoveDirection::ForwardLeft:
            return MoveDirection::ForwardLeft;
    }
    // Reached only by a value outside the enumerators.
    return MoveDirection::Forward;
}

// Left and forward are positive, right and backward negative. Diagonals are not scaled here, so
// ForwardRight has length 1.41; tick_controls needs just the signs for the keys.
MoveImpulse raw_impulse(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::None:
            return {0, 0};
        case MoveDirection::Forward:
            return {0, 1};
        case MoveDirection::Backward:
            return {0, -1};
        case MoveDirection::Left:
            return {1, 0};
        case MoveDirection::Right:
            return {-1, 0};
        case MoveDirection::ForwardRight:
            return {-1, 1};
        case MoveDirection::ForwardLeft:
            return {1, 1};
        case MoveDirection::BackwardRight:
            return {-1, -1};
        case MoveDirection::BackwardLeft:
            return {1, -1};
    }
    return {0, 0};
}

// Scales the direction to length 1, so ForwardRight {-1, 1} becomes about {-0.707, 0.707}.
MoveImpulse normalised_impulse(MoveDirection direction) {
    const MoveImpulse raw = raw_impulse(direction);
    const float length = std::sqrt(raw.left * raw.left + raw.forward * raw.forward);
    // None has length 0 and would otherwise lead to a division by zero.
    if (length < 0.0001f) return {0, 0};
    return {raw.left / length, raw.forward / length};
}

// The float 0.3 is widened to double, which gives about 0.3000000119 and not the double 0.3. As a
// multiplier on the total it turns a speed of 0.1 into about 0.13.
calyra_entity::AttributeModifier sprinting_modifier() {
    return {registries::Identifier("sprinting"), static_cast<double>(0.3f),
            calyra_entity::ModifierOperation::AddMultipliedTotal};
}

// Changes the metadata flag and the speed modifier together; setting one alone would leave the
// player's speed at odds with the shown state. The modifier is removed by its id.
void set_sprinting(bool sprinting, calyra_entity::metadata::Sprinting& flag,
                   Attributes& attributes) {
    flag.value = sprinting;
    if (sprinting)
        attributes.movement_speed.insert(sprinting_modifier());
    else
        attributes.movement_speed.remove(sprinting_modifier().id);
}

// The position is the middle of the box's bottom face. With width 0.6 at x = 10 the box spans
// 9.7000001 to 10.2999999.
Aabb room_box(const Vec3& position, double width, double height) {
    const double half = width / 2;
    return {position.x - half + kRoomShrink,   position.y + kRoomShrink,
            position.z - half + kRoomShrink,   position.x + half - kRoomShrink,
            position.y + height - kRoomShrink, position.z + half - kRoomShrink};
}

// Records the wish only. Sprinting itself begins in local_player_ai_step, once food, impulse, pose
// and surroundings allow it.
void handle_sprint(MessageReader<StartSprintEvent> events, Query<Mut<ClientMovementState>> q) {
    for (const StartSprintEvent& event : events.read()) {
        auto row = q.get(event.entity);
        if (!row) continue;
        Mut<ClientMovementState>& state = *row;
        state->direction = move_direction_of(event.direction);
        state->wants_sprint = true;
    }
}

// Unlike the start of a sprint, its end takes effect here at once, flag and speed modifier
// included.
void handle_walk(
    MessageReader<StartWalkEvent> events,
    Query<Mut<ClientMovementState>, Mut<calyra_entity::metadata::Sprinting>, Mut<Attributes>> q) {
    for (const StartWalkEvent& event : events.read()) {
        auto row = q.get(event.entity);
        if (!row) continue;
        auto [state, sprinting, attributes] = *row;
        state->direction = event.direction;
        state->wants_sprint = false;
        set_sprinting(false, *sprinting, *attributes);
    }
}

// Prepares two forms of the same direction: the normalised impulse for local_player_ai_step and
// plain key states for the physics step, where an entity has that component.
void tick_controls(
    Query<Mut<ClientMovementState>, Opt<Mut<calyra_physics::client_movement::ClientMovementState>>,
          Opt<const calyra_entity::Jumping&>>
        q) {
    for (auto [state, controls, jumping] : q) {
        state->move_impulse = normalised_impulse(state.get().direction);
        // The physics step reads its own copy of the held keys.
        if (controls) {
            const MoveImpulse raw = raw_impulse(state.get().direction);
            calyra_physics::client_movement::ClientMovementState keys;
            keys.forward = raw.forward > 0;
            keys.backward = raw.forward < 0;
            keys.left = raw.left > 0;
            keys.right = raw.left < 0;
            // An entity without a Jumping component counts as not jumping.
            keys.jump = jumping && jumping->value;
            keys.sneak = state.get().wants_crouch;
            keys.sprint = state.get().wants_sprint;
            // Writes only when a key differs, so unchanged input does not show up as a change.
            controls->set_if_neq(keys);
        }
    }
}

// Works in a fixed order: crouching first, because it blocks the start of a sprint and slows the
// impulse; then sprinting; then the input for travel. It reads the impulse left by tick_controls
// and skips entities whose world is not found.
void local_player_ai_step(AiStepQuery q, Res<Worlds> worlds, BoxQuery boxes,
                          CollidableQuery collidable) {
    const EntityBoxes entity_boxes(boxes, collidable);
    for (auto [entity, physics, sprinting, crouching, attributes, state, abilities, swimming,
               sleeping, name, position, hunger, last_input, fall_flying, pose] : q) {
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        if (!world) continue;
        const auto guard = world->read();
        const Room room(*guard, entity, entity_boxes);

        // 1. Crouching.
        bool crouch = false;
        // Flying and swimming players do not crouch. With shift held, crouching needs 1.5 blocks
        // of room. Without it, a player who isn't asleep crouches only where 1.8 does not fit but
        // 1.5 does, as under a ceiling 1.6 above the feet.
        if (!abilities.flying && !(swimming && swimming->value)) {
            const bool sleeping_now = sleeping && sleeping->value.has_value();
            if (last_input && last_input->shift)
                crouch = room.free(position, kPlayerWidth, kCrouchingHeight);
            else if (!sleeping_now)
                crouch = !room.free(position, kPlayerWidth, kStandingHeight) &&
                         room.free(position, kPlayerWidth, kCrouchingHeight);
        }
        // The comparison keeps an unchanged value from being written and so from being marked as
        // changed.
        if (crouching.get().value != crouch) crouching->value = crouch;

        // 2.-4. Sprinting.
        const bool enough_food = !hunger || food_level(*hunger) >= kSprintFood;
        const Pose current_pose = pose ? *pose : Pose::Standing;
        const bool in_water = physics.get().in_water;
        const float forward = state.move_impulse.forward;
        if (!fall_flying.value && enough_food && forward > kSprintForwardThreshold &&
            !sprinting.get().value && !crouch && !in_water && current_pose != Pose::FallFlying &&
            current_pose != Pose::Swimming && state.wants_sprint)
            set_sprinting(true, *sprinting, *attributes);
        // Checked after the start test, so a sprint begun just above ends in the same step if the
        // player is against a wall. A minor horizontal collision does not end it.
        if (sprinting.get().value &&
            (!enough_food || forward <= kSprintForwardThreshold || in_water ||
             (physics.get().horizontal_collision && !physics.get().minor_horizontal_collision)))
            set_sprinting(false, *sprinting, *attributes);

        // 5. The impulse for the travel step.
        MoveImpulse v = state.move_impulse;
        // A zero impulse skips the scaling and is written as zero below, which clears the input of
        // the tick before.
        if (v.left != 0 || v.forward != 0) {
            v.left *= 0.98f;
            v.forward *= 0.98f;
            // Slows crouching players and those held in a low pose on dry ground: swimming out of
            // water, or a gliding pose without gliding.
            const bool slow =
                crouch || (!in_water && (current_pose == Pose::Swimming ||
                                         (current_pose == Pose::FallFlying && !fall_flying.value)));
            if (slow) {
                const float factor = static_cast<float>(attributes.get().sneaking_speed.value());
                v.left *= factor;
                v.forward *= factor;
            }
            const float length = std::sqrt(v.left * v.left + v.forward * v.forward);
            // A sneaking speed of 0 can bring the length to 0, and the division below must not see
            // that.
            if (length > 0) {
                const float ul = v.left / length, uf = v.forward / length;
                const float big = std::max(std::abs(ul), std::abs(uf));
                const float a = std::min(std::abs(ul), std::abs(uf)) / big;
                // Stretches the input from a circle to a square, so a diagonal may be longer than
                // a straight line, up to length 1. Straight ahead a is 0 and 0.98 stays 0.98. On a
                // full diagonal a is 1, 1.414 * 0.98 is cut to 1 and both parts become 0.707.
                // Slowed by 0.3, the length 0.294 grows to 0.416, so each part is 0.294.
                const float factor = std::min(std::sqrt(1.0f + a * a) * length, 1.0f);
                v = {ul * factor, uf * factor};
            }
        }
        Physics& p = *physics;
        p.strafe_input = v.left;
        p.forward_input = v.forward;
    }
}

// Starts gliding when a loaded local player presses jump in the air with a usable glider equipped.
void process_fall_flying_activation(
    Query<Entity, const MinecraftEntityId&, const calyra_entity::PlayerAbilities&,
          Opt<const LastSentInput&>, const calyra_entity::Jumping&,
          const calyra_entity::inventory::Inventory&, const Physics&,
          const calyra_entity::ActiveEffects&, const calyra_entity::OnClimbable&,
          Mut<calyra_entity::metadata::FallFlying>, With<calyra_entity::LocalEntity>,
          With<calyra_entity::HasClientLoaded>>
        q,
    Commands commands) {
    for (auto [entity, id, abilities, last_input, jumping, inventory, physics, effects, climbable,
               fall_flying] : q) {
        // Asks for a fresh press: jump is on now but was off in the last input sent. Holding the
        // key does not qualify, nor does a player who has sent no input yet.
        if (!last_input || !jumping.value || last_input->jump) continue;
        if (climbable.value || fall_flying.get().value || abilities.flying || physics.on_ground)
            continue;
        if (effects.effects.contains(kLevitation)) continue;
        if (physics.in_water) continue;
        const calyra_inventory::Menu& own = inventory.player_menu;
        // Pairs each stack with the slot it is worn in, because is_usable_glider judges an item by
        // both.
        const std::pair<const ItemStack*, EquipmentSlot> slots[] = {
            {calyra_entity::inventory::held_item(inventory), EquipmentSlot::Mainhand},
            {own.slot(45), EquipmentSlot::Offhand},
            {own.slot(8), EquipmentSlot::Feet},
            {own.slot(7), EquipmentSlot::Legs},
            {own.slot(6), EquipmentSlot::Chest},
            {own.slot(5), EquipmentSlot::Head},
        };
        const bool glider = std::any_of(std::begin(slots), std::end(slots), [](const auto& s) {
            // The pointer is tested first, since a slot may have no stack to look at.
            return s.first && is_usable_glider(*s.first, s.second);
        });
        if (!glider) continue;
        // The flag is set locally along with the command to the server; on later ticks it keeps
        // this system from sending the command again.
        fall_flying->value = true;
        send_packet(
            commands, entity,
            sb::ServerboundPlayerCommand{id.id, sb::PlayerCommandAction::StartFallFlying, 0});
    }
}

// Chooses the wanted pose, then falls back to a lower one if its height does not fit at the
// player's position.
void update_pose(
    Query<Entity, const ClientMovementState&, const calyra_entity::metadata::FallFlying&,
          Opt<const GameMode&>, const WorldName&, const calyra_entity::Position&, Mut<Pose>>
        q,
    Res<Worlds> worlds, BoxQuery boxes, CollidableQuery collidable) {
    const EntityBoxes entity_boxes(boxes, collidable);
    for (auto [entity, state, fall_flying, game_mode, name, position, pose] : q) {
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        if (!world) continue;
        const auto guard = world->read();
        const Room room(*guard, entity, entity_boxes);
        // If not even the lowest box of 0.6 fits, no pose would help, and the present one is kept.
        if (!room.free(position, kPlayerWidth, kLowHeight)) continue;
        // The wish to crouch comes before gliding, and standing is what remains.
        const Pose desired = state.wants_crouch  ? Pose::Crouching
                             : fall_flying.value ? Pose::FallFlying
                                                 : Pose::Standing;
        const double height = desired == Pose::Standing    ? kStandingHeight
                              : desired == Pose::Crouching ? kCrouchingHeight
                                                           : kLowHeight;
        Pose chosen = desired;
        // Spectators keep the wanted pose without a room test. For others who want to stand, 1.6
        // blocks of room give Crouching and 1.0 gives Swimming.
        if (!(game_mode && *game_mode == GameMode::Spectator) &&
            !room.free(position, kPlayerWidth, height))
            chosen = room.free(position, kPlayerWidth, kCrouchingHeight) ? Pose::Crouching
                                                                         : Pose::Swimming;
        // Leaves the component untouched when the pose is the same, so no false change is seen.
        pose.set_if_neq(chosen);
    }
}

void handle_knockback(platform::ecs::On<KnockbackEvent> event, Query<Mut<Physics>> q) {
    // A velocity the server cannot mean would carry the player to a position
    // that is never sent back; it is dropped.
    const Vec3& push = event->knockback;
    // One NaN or infinite part is enough to drop the whole push.
    if (!std::isfinite(push.x) || !std::isfinite(push.y) || !std::isfinite(push.z)) return;
    auto row = q.get(event->entity);
    if (!row) return;
    Mut<Physics>& physics = *row;
    // Set replaces the velocity, and the other kind adds to it: 0.1 upward with a push of 0.3
    // upward gives 0.4.
    if (event->kind == KnockbackKind::Set)
        physics->velocity = event->knockback;
    else
        physics->velocity = physics.get().velocity + event->knockback;
}

}  // namespace calyra_client::plugins::movement
