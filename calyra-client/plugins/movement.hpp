/*
 * Walk and sprint messages reach the systems through ClientMovementState, the component that the
 * rest of the code here shares. On each tick the controls, the AI step and the glide check run
 * ahead of physics; the input packet and the pose come next, and the sprint and position reports
 * close the tick. What the server was last told is kept beside the state, in LastSentInput,
 * LastSentLookDirection and sprint_reported, so that a report can be skipped while nothing has
 * changed.
 */
#pragma once
// The local player's movement wishes, turned into the impulse that physics
// consumes and into the movement packets the server expects.

#include "calyra-client/gameplay/common.hpp"
#include "calyra-client/plugins/movement/knockback.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-entity/metadata/generated/components.hpp"
#include "calyra-inventory/components/names.hpp"
#include "calyra-physics/client_movement.hpp"
#include "calyra-physics/collision/entity_collisions.hpp"

#include <cstdint>

namespace calyra_client::plugins::movement {

using namespace calyra_client::gameplay;

// A diagonal is one value of its own, not two flags, so opposite directions can't be asked for
// together. raw_impulse splits the value into its two axes.
enum class MoveDirection : std::uint8_t {
    None = 0,
    Forward = 1,
    Backward = 2,
    Left = 3,
    Right = 4,
    ForwardRight = 5,
    ForwardLeft = 6,
    BackwardRight = 7,
    BackwardLeft = 8,
};

// Sprinting needs a forward part, so there is no value for sideways or backward. The numbers don't
// match MoveDirection (ForwardRight is 1 here and 5 there): convert with move_direction_of, never
// with a cast.
enum class SprintMoveDirection : std::uint8_t { Forward = 0, ForwardRight = 1, ForwardLeft = 2 };

MoveDirection move_direction_of(SprintMoveDirection direction);

// Positive `left` means left and negative means right; positive `forward` means forward.
// ForwardRight is thus left -1, forward 1 as a raw pair, and about -0.707, 0.707 once normalised,
// so that a diagonal is no faster than a straight walk.
struct MoveImpulse {
    float left = 0;
    float forward = 0;
    friend bool operator==(const MoveImpulse&, const MoveImpulse&) = default;
};

// The raw pair of a direction, each axis -1, 0 or 1.
MoveImpulse raw_impulse(MoveDirection direction);
// The raw pair divided by its length, (0, 0) for None.
MoveImpulse normalised_impulse(MoveDirection direction);

// Physics has a component of the same name in calyra_physics::client_movement, and tick_controls
// takes both, so qualify the name wherever the two meet.
struct ClientMovementState {
    MoveImpulse move_impulse;
    // Raised on each run of send_position and set back to 0 when a position goes out; at 20 a
    // position is sent even if the player stands still.
    std::uint32_t ticks_since_position = 0;
    MoveDirection direction = MoveDirection::None;
    // The Sprinting flag as last told to the server. It starts false, so a player who isn't
    // sprinting reports nothing at first.
    bool sprint_reported = false;
    // The wish, which goes out with the input keys. The Sprinting flag on the entity is a separate
    // value with a packet of its own.
    bool wants_sprint = false;
    bool wants_crouch = false;
    friend bool operator==(const ClientMovementState&, const ClientMovementState&) = default;
};

// Compared as a whole, so a change of one key sends all seven again. Its all-false default also
// stands for an entity that has no such component yet.
struct LastSentInput {
    bool forward = false;
    bool backward = false;
    bool left = false;
    bool right = false;
    bool jump = false;
    bool shift = false;
    bool sprint = false;
    friend bool operator==(const LastSentInput&, const LastSentInput&) = default;
};

// send_position asks for this component without Opt, so an entity must carry it to have its
// position reported at all.
struct LastSentLookDirection {
    float y_rot = 0;
    float x_rot = 0;
    friend bool operator==(const LastSentLookDirection&, const LastSentLookDirection&) = default;
};

struct StartWalkEvent {
    Entity entity;
    MoveDirection direction = MoveDirection::None;
};
struct StartSprintEvent {
    Entity entity;
    SprintMoveDirection direction = SprintMoveDirection::Forward;
};

// Empty tag for the set that holds handle_sprint and handle_walk, so that other systems can be
// ordered around both at once.
struct MoveEventsSystems {};
constexpr std::string_view system_set_name(MoveEventsSystems) {
    return "MoveEventsSystems";
}

// The sprinting modifier of the movement speed: 0.3 as a 32-bit float,
// multiplying the total.
calyra_entity::AttributeModifier sprinting_modifier();
void set_sprinting(bool sprinting, calyra_entity::metadata::Sprinting& flag,
                   calyra_entity::Attributes& attributes);

// The box of a player at `position` with the given size, shrunk a hair on
// every side as the room tests want it.
Aabb room_box(const Vec3& position, double width, double height);

// Whether the stack in `slot` lets the player glide.
bool is_usable_glider(const calyra_inventory::ItemStack& stack,
                      calyra_inventory::EquipmentSlot slot);

using calyra_physics::collision::entity_collisions::LastBoundingBox;
using BoxQuery = Query<const LastBoundingBox&>;
using CollidableQuery = Query<Entity, platform::ecs::Or<With<calyra_entity::metadata::AbstractBoat>,
                                                        With<calyra_entity::metadata::Shulker>>>;

// Has access to the movement state alone: the Sprinting flag and the speed modifier are out of its
// reach and are left to systems such as local_player_ai_step.
void handle_sprint(MessageReader<StartSprintEvent> events, Query<Mut<ClientMovementState>> q);
// Chained after handle_sprint, so of a sprint and a walk message waiting in the same update, the
// walk is handled last.
void handle_walk(MessageReader<StartWalkEvent> events,
                 Query<Mut<ClientMovementState>, Mut<calyra_entity::metadata::Sprinting>,
                       Mut<calyra_entity::Attributes>>
                     q);

void tick_controls(
    Query<Mut<ClientMovementState>, Opt<Mut<calyra_physics::client_movement::ClientMovementState>>,
          Opt<const calyra_entity::Jumping&>>
        q);

using AiStepQuery =
    Query<Entity, Mut<calyra_entity::Physics>, Mut<calyra_entity::metadata::Sprinting>,
          Mut<calyra_entity::Crouching>, Mut<calyra_entity::Attributes>, const ClientMovementState&,
          const calyra_entity::PlayerAbilities&, Opt<const calyra_entity::metadata::Swimming&>,
          Opt<const calyra_entity::metadata::SleepingPos&>, const WorldName&,
          const calyra_entity::Position&, Opt<const Hunger&>, Opt<const LastSentInput&>,
          const calyra_entity::metadata::FallFlying&, Opt<const calyra_entity::data::Pose&>,
          With<calyra_entity::LocalEntity>, With<calyra_entity::HasClientLoaded>>;
// LastSentInput still holds the keys of an earlier tick here, because send_player_input_packet
// runs later in the chain. Moving that system forward would make the old and new keys look the
// same.
void local_player_ai_step(AiStepQuery q, Res<Worlds> worlds, BoxQuery boxes,
                          CollidableQuery collidable);

// Relies on the same order as the AI step: the jump key in LastSentInput is the one sent before
// this tick, while Jumping is the current one.
void process_fall_flying_activation(
    Query<Entity, const MinecraftEntityId&, const calyra_entity::PlayerAbilities&,
          Opt<const LastSentInput&>, const calyra_entity::Jumping&,
          const calyra_entity::inventory::Inventory&, const calyra_entity::Physics&,
          const calyra_entity::ActiveEffects&, const calyra_entity::OnClimbable&,
          Mut<calyra_entity::metadata::FallFlying>, With<calyra_entity::LocalEntity>,
          With<calyra_entity::HasClientLoaded>>
        q,
    Commands commands);

void send_player_input_packet(Query<Entity, const ClientMovementState&,
                                    const calyra_entity::Jumping&, Opt<const LastSentInput&>>
                                  q,
                              Commands commands);

void update_pose(
    Query<Entity, const ClientMovementState&, const calyra_entity::metadata::FallFlying&,
          Opt<const GameMode&>, const WorldName&, const calyra_entity::Position&,
          Mut<calyra_entity::data::Pose>>
        q,
    Res<Worlds> worlds, BoxQuery boxes, CollidableQuery collidable);

void send_sprinting_if_needed(
    Query<Entity, const MinecraftEntityId&, const calyra_entity::metadata::Sprinting&,
          Mut<ClientMovementState>>
        q,
    Commands commands);

void send_position(Query<Entity, Mut<ClientMovementState>, const calyra_entity::Position&,
                         const calyra_entity::LookDirection&, Mut<calyra_entity::LastSentPosition>,
                         Mut<calyra_entity::Physics>, Mut<LastSentLookDirection>,
                         With<calyra_entity::HasClientLoaded>>
                       q,
                   Commands commands);

// Set overwrites the velocity, so earlier motion is lost; Add keeps it and puts the push on top.
void handle_knockback(platform::ecs::On<KnockbackEvent> event,
                      Query<Mut<calyra_entity::Physics>> q);

class MovementPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::plugins::movement::MovementPlugin"; }
};

}  // namespace calyra_client::plugins::movement
