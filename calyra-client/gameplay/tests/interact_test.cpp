// The hit result, item use and entity interaction with their sequence
// numbers, the block predictions, the creative reach and the attack.

#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"
#include "calyra-client/plugins/attack.hpp"
#include "calyra-world/shared_world.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace calyra_client::plugins;
using calyra_client::gameplay::testing::GameplayFixture;
using calyra_client::gameplay::testing::names;
using calyra_client::gameplay::testing::of_kind;
using calyra_core::BlockHitResult;
using calyra_core::BlockPos;
using calyra_core::Direction;
using calyra_core::Vec3;
using calyra_entity::LookDirection;
using calyra_entity::testing::state_of;
using interact::pick::EntityHitResult;
using interact::pick::HitResultComponent;
using platform::ecs::Entity;
using registries::BlockKind;
using registries::EntityKind;
namespace sb = calyra_protocol::serverbound::game;

// The player stands at (8.5, 16, 8.5), eyes at y 17.62, looking along +z.
struct PickFixture : GameplayFixture {
    // The interact plugin alone is enough for picking; tests of use and attack build on this
    // through UseFixture.
    PickFixture() : GameplayFixture(interact::InteractPlugin{}) {}
    // Runs the passes and returns the fresh result. The reference points into the store, so it
    // should be read before anything else changes the player's components.
    const HitResultComponent& hit() {
        // The first pass files new entities under their columns.
        pass();
        pass();
        return get<HitResultComponent>(player);
    }
    // Sets the base values only; modifiers such as the creative reach still come on top.
    void ranges(double block, double entity) {
        auto& a = mut<calyra_entity::Attributes>(player);
        a.block_interaction_range.base = block;
        a.entity_interaction_range.base = entity;
    }
};

// With nothing in the way the result is still a block hit, flagged as a miss, at the eye plus the
// view direction times the 4.5 block range.
TEST(Pick, MissesAtTheEndOfTheReachFacingTheView) {
    struct Case {
        float y_rot, x_rot;
        Vec3 end_offset;
        Direction direction;
    };
    // Yaw 0 looks along +z and yaw -90 along +x, while a negative pitch looks up. The direction of
    // a miss is the side the view goes towards.
    const Case cases[] = {
        {0, 0, {0, 0, 4.5}, Direction::South},
        {-90, 0, {4.5, 0, 0}, Direction::East},
        {0, -90, {0, 4.5, 0}, Direction::Up},
    };
    for (const Case& c : cases) {
        PickFixture f;
        f.mut<LookDirection>(f.player) = LookDirection{c.y_rot, c.x_rot};
        const BlockHitResult* miss = f.hit().block();
        ASSERT_TRUE(miss);
        EXPECT_TRUE(miss->miss);
        // The tolerance leaves room for the rounding of the sine and cosine of the angles.
        EXPECT_NEAR(miss->location.x, 8.5 + c.end_offset.x, 1e-4);
        EXPECT_NEAR(miss->location.z, 8.5 + c.end_offset.z, 1e-4);
        EXPECT_EQ(miss->direction, c.direction);
    }
    // The nearest direction of a zero vector is North.
    EXPECT_EQ(interact::pick::block_miss(Vec3{1, 2, 3}, Vec3{1, 2, 3}).direction, Direction::North);
}

TEST(Pick, BlocksWithinAndBeyondTheBlockRange) {
    PickFixture near;
    // The face is at z 11, 2.5 blocks from the eye at 8.5 and well inside the range. The ray
    // travels along +z, so it enters through the north face.
    near.set({8, 17, 11}, state_of(BlockKind::Stone));
    const BlockHitResult* hit = near.hit().block();
    ASSERT_TRUE(hit);
    EXPECT_FALSE(hit->miss);
    EXPECT_EQ(hit->block_pos, (BlockPos{8, 17, 11}));
    EXPECT_EQ(hit->direction, Direction::North);
    EXPECT_DOUBLE_EQ(hit->location.z, 11.0);

    // Reached through the longer entity range, but beyond the block range:
    // a miss at the block's face.
    PickFixture far;
    // The face at z 14 is 5.5 blocks away: inside the entity range of 6, so the ray gets there,
    // but outside the block range of 4.5.
    far.ranges(4.5, 6);
    far.set({8, 17, 14}, state_of(BlockKind::Stone));
    const BlockHitResult* miss = far.hit().block();
    ASSERT_TRUE(miss);
    EXPECT_TRUE(miss->miss);
    EXPECT_DOUBLE_EQ(miss->location.z, 14.0);
    // The miss keeps the position of the block that was met, not one at the end of the range.
    EXPECT_EQ(miss->block_pos, (BlockPos{8, 17, 14}));
}

TEST(Pick, EntitiesInFrontOfBlocksAndWhoIsPickable) {
    PickFixture f;
    // The stone's face at z 12 lies behind the zombie on the same ray, so the nearer of the two
    // must win.
    f.set({8, 17, 12}, state_of(BlockKind::Stone));
    const Entity zombie = f.spawn(EntityKind::Zombie, Vec3{8.5, 16, 10.5}, 7,
                                  calyra_entity::metadata::AbstractLiving{});
    const EntityHitResult* on = f.hit().entity();
    ASSERT_TRUE(on);
    EXPECT_EQ(on->entity, zombie);
    // The zombie is 0.6 wide and centred on z 10.5, so its near side is at 10.5 - 0.3 = 10.2.
    EXPECT_NEAR(on->location.z, 10.2, 1e-6);

    // Dead, a marker armour stand, an arrow in the ground and an item entity
    // are looked through.
    PickFixture g;
    // The stone is 3.5 blocks away and behind all four entities, so it can only be the result if
    // every one of them is passed over. The arrow and the item are raised to y 17.5 to lie on the
    // ray at 17.62.
    g.set({8, 17, 12}, state_of(BlockKind::Stone));
    g.spawn(EntityKind::Zombie, Vec3{8.5, 16, 10.5}, 7, calyra_entity::metadata::AbstractLiving{},
            calyra_entity::plugin::components::Dead{});
    g.spawn(EntityKind::ArmorStand, Vec3{8.5, 16, 10.0}, 8, calyra_entity::metadata::ArmorStand{},
            calyra_entity::metadata::AbstractLiving{},
            calyra_entity::metadata::ArmorStandMarker{true});
    g.spawn(EntityKind::Arrow, Vec3{8.5, 17.5, 9.8}, 9, calyra_entity::metadata::AbstractArrow{},
            calyra_entity::metadata::InGround{true});
    g.spawn(EntityKind::Item, Vec3{8.5, 17.5, 9.5}, 10, calyra_entity::metadata::Item{});
    const BlockHitResult* block = g.hit().block();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->block_pos, (BlockPos{8, 17, 12}));

    // A box around the eye is the result.
    PickFixture inside;
    // Raised by half a block, the zombie spans y 16.5 to 18.45 at the player's own x and z, which
    // encloses the eye.
    const Entity slime = inside.spawn(EntityKind::Zombie, Vec3{8.5, 16.5, 8.5}, 7,
                                      calyra_entity::metadata::AbstractLiving{});
    const EntityHitResult* at_eye = inside.hit().entity();
    ASSERT_TRUE(at_eye);
    EXPECT_EQ(at_eye->entity, slime);
    // From inside a box there is no entry side, so the location is the eye itself.
    EXPECT_NEAR(at_eye->location.y, 16 + double(1.62f), 1e-6);
}

TEST(Pick, AWildRangeIsBounded) {
    PickFixture f;
    // The huge range would walk the ray through a trillion blocks, and the NaN beside it checks
    // that a bad entity range does not spread into the result.
    f.ranges(1e12, std::nan(""));
    const BlockHitResult* miss = f.hit().block();
    ASSERT_TRUE(miss);
    EXPECT_TRUE(miss->miss);
    // The ray ends at most 512 blocks from the eye. A NaN location would fail this comparison too.
    EXPECT_LE(miss->location.z, 8.5 + 512 + 1e-6);
}

struct UseFixture : PickFixture {
    // This plugin joins after the world and the player exist, unlike those handed to the fixture's
    // constructor.
    UseFixture() { app.add_plugins(attack::AttackPlugin{}); }
};

// Each use takes the next sequence number, starting at 1, and the packet repeats the look
// direction of that moment.
TEST(Interact, UsingAnItemAtNothingCarriesRisingSequences) {
    UseFixture f;
    // Straight up there is neither block nor entity, so the use becomes UseItem and not UseItemOn;
    // the yaw of 30 is only there to be found in the packet.
    f.mut<LookDirection>(f.player) = LookDirection{30, -90};
    f.write(interact::StartUseItemEvent{f.player, interact::Hand::MainHand, std::nullopt});
    f.game_tick();
    f.write(interact::StartUseItemEvent{f.player, interact::Hand::MainHand, std::nullopt});
    f.game_tick();
    const auto uses = of_kind<sb::ServerboundUseItem>(f.take_sent());
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].seq, 1);
    EXPECT_EQ(uses[1].seq, 2);
    EXPECT_EQ(uses[0].y_rot, 30);
    EXPECT_EQ(uses[0].x_rot, -90);
    // The queue entry must be used up by the tick, or the same use would be sent again in the next
    // one.
    EXPECT_FALSE(f.app.world().has<interact::StartUseItemQueued>(f.player));
}

TEST(Interact, UseOnTheAimedOrTheForcedBlock) {
    UseFixture f;
    f.set({8, 17, 10}, state_of(BlockKind::Stone));
    // The named block is also the one in view, so the real hit is kept, with its north face and
    // its location at z 10.
    f.write(interact::StartUseItemEvent{f.player, interact::Hand::OffHand, BlockPos{8, 17, 10}});
    f.game_tick();
    // This block is not in view, so a hit is made up for it: the top face and the block's centre,
    // (1.5, 2.5, 3.5).
    f.write(interact::StartUseItemEvent{f.player, interact::Hand::MainHand, BlockPos{1, 2, 3}});
    f.game_tick();
    const auto uses = of_kind<sb::ServerboundUseItemOn>(f.take_sent());
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].hand, interact::Hand::OffHand);
    EXPECT_EQ(uses[0].block_hit.block_pos, (BlockPos{8, 17, 10}));
    EXPECT_EQ(uses[0].block_hit.direction, Direction::North);
    EXPECT_DOUBLE_EQ(uses[0].block_hit.location.z, 10.0);
    EXPECT_EQ(uses[0].seq, 1);
    EXPECT_EQ(uses[1].block_hit.block_pos, (BlockPos{1, 2, 3}));
    EXPECT_EQ(uses[1].block_hit.direction, Direction::Up);
    EXPECT_EQ(uses[1].block_hit.location, (Vec3{1.5, 2.5, 3.5}));
    EXPECT_EQ(uses[1].seq, 2);
}

TEST(Interact, AimingAtAnEntityInteractsTwiceWithoutASequence) {
    UseFixture f;
    const Entity zombie = f.spawn(EntityKind::Zombie, Vec3{8.5, 16, 10.5}, 7,
                                  calyra_entity::metadata::AbstractLiving{});
    // The packet needs the server's id, and the player's index is where the entity is matched to
    // it.
    calyra_entity::plugin::indexing::EntityIdIndex index;
    calyra_entity::plugin::indexing::entity_id_index_insert(
        index, calyra_core::MinecraftEntityId{7}, zombie);
    f.app.world().insert(f.player, std::move(index));
    // The wish to crouch is what the packet reports as the secondary action.
    f.mut<movement::ClientMovementState>(f.player).wants_crouch = true;
    f.write(interact::StartUseItemEvent{f.player, interact::Hand::MainHand, std::nullopt});
    f.game_tick();
    const auto sent = f.take_sent();
    EXPECT_TRUE(of_kind<sb::ServerboundUseItem>(sent).empty());
    const auto interacts = of_kind<sb::ServerboundInteract>(sent);
    ASSERT_EQ(interacts.size(), 2u);
    EXPECT_EQ(interacts[0], interacts[1]);
    EXPECT_EQ(interacts[0].entity_id, 7);
    EXPECT_TRUE(interacts[0].using_secondary_action);
    const auto* aimed = f.get<HitResultComponent>(f.player).entity();
    ASSERT_TRUE(aimed);
    EXPECT_NEAR(aimed->location.z, 10.2, 1e-6);
    // The hit point is sent in world coordinates as the pick found it, so it is compared in its
    // packed form.
    EXPECT_EQ(interacts[0].location, calyra_core::encode_packed_vec3(aimed->location));
    // Interacting with an entity predicts no block change, so the sequence stays untouched.
    EXPECT_EQ(f.get<interact::BlockStatePredictionHandler>(f.player).sequence, 0u);

    // An entity the server never announced gets nothing.
    const Entity stranger = f.spawn(EntityKind::Zombie, Vec3{0, 16, 0}, 8);
    // Triggered directly, past the pick and the queue, to reach the observer with an entity that
    // is missing from the index.
    f.app.world().trigger(interact::EntityInteractEvent{f.player, stranger, std::nullopt});
    EXPECT_TRUE(f.take_sent().empty());
}

// Three predictions with sequences 3, 5 and 6 meet an acknowledgement of 5: the first two settle,
// the third waits.
TEST(Interact, PredictionsSettleUpToTheAcknowledgedSequence) {
    GameplayFixture f;
    const auto stone = state_of(BlockKind::Stone);
    const auto dirt = state_of(BlockKind::Dirt);
    auto& handler = f.mut<interact::BlockStatePredictionHandler>(f.player);
    const BlockPos a{1, 20, 1}, b{2, 20, 1}, c{3, 20, 1};
    // An entry takes the handler's current sequence, so it is set before each call.
    for (auto [pos, seq] : {std::pair{a, 3u}, {b, 5u}, {c, 6u}}) {
        handler.sequence = seq;
        handler.remember_server_state(pos, stone, Vec3{});
    }
    f.set(a, dirt);  // the client broke or changed a and c; b already shows stone
    f.set(b, stone);
    f.set(c, dirt);

    // Remembering again keeps the first state and takes the later sequence.
    handler.sequence = 6;
    handler.remember_server_state(a, dirt, Vec3{});
    EXPECT_EQ(handler.server_states.at(a).block_state, stone);
    EXPECT_EQ(handler.server_states.at(a).sequence, 6u);
    // Puts the first block back under the acknowledged number; at 6 it would stay pending like the
    // third.
    handler.server_states.at(a).sequence = 3;

    const auto result = interact::handle_block_changed_ack(
        f.app.world(), f.player, calyra_protocol::packets::game::ClientboundBlockChangedAck{5});
    ASSERT_TRUE(result.has_value());
    const auto& settled = f.get<interact::BlockStatePredictionHandler>(f.player);
    EXPECT_EQ(settled.server_states.size(), 1u);
    EXPECT_TRUE(settled.server_states.contains(c));
    auto world = f.world->read();
    // The settled dirt goes back to the server's stone, the second block already matches, and the
    // third keeps the client's dirt because its answer is still due.
    EXPECT_EQ(world->chunk_store->block_state_at(a), stone);
    EXPECT_EQ(world->chunk_store->block_state_at(b), stone);
    EXPECT_EQ(world->chunk_store->block_state_at(c), dirt);
}

// Creative adds 0.5 to the block range and 2 to the entity range; going back to survival takes
// both away.
TEST(Interact, CreativeLengthensTheReach) {
    UseFixture f;
    auto reach = [&] {
        const auto& a = f.get<calyra_entity::Attributes>(f.player);
        return std::pair{a.block_interaction_range.value(), a.entity_interaction_range.value()};
    };
    f.pass();
    EXPECT_EQ(reach(), (std::pair{4.5, 3.0}));
    f.mut<calyra_core::GameMode>(f.player) = calyra_core::GameMode::Creative;
    f.pass();
    EXPECT_EQ(reach(), (std::pair{5.0, 5.0}));
    // Writing the same mode again marks it as changed, so the update may run a second time. The
    // bonus must not stack to 5.5 and 7.
    f.mut<calyra_core::GameMode>(f.player) = calyra_core::GameMode::Creative;
    f.pass();
    EXPECT_EQ(reach(), (std::pair{5.0, 5.0}));
    f.mut<calyra_core::GameMode>(f.player) = calyra_core::GameMode::Survival;
    f.pass();
    EXPECT_EQ(reach(), (std::pair{4.5, 3.0}));
}

TEST(Attack, StrengthScaleFollowsTheCooldown) {
    // At speed 4 a full cooldown lasts 20 / 4 = 5 ticks, and the scale is (ticks + 0.5) / 5 capped
    // at 1: 0 ticks give 0.1, 2 give 0.5, and 5 would give 1.1 and stop at 1.
    const std::pair<std::uint32_t, float> at_speed_4[] = {{0, 0.1f}, {1, 0.3f}, {2, 0.5f},
                                                          {4, 0.9f}, {5, 1.0f}, {100, 1.0f}};
    for (auto [ticks, scale] : at_speed_4)
        EXPECT_FLOAT_EQ(attack::attack_strength_scale(ticks, 4.0), scale) << ticks;
    // A speed of zero or less has no usable cooldown length, so the scale is 0 whatever the ticks.
    EXPECT_EQ(attack::attack_strength_scale(3, 0.0), 0.0f);
    EXPECT_EQ(attack::attack_strength_scale(3, -1.0), 0.0f);
}

// Two zombies that the server has announced, so either can be attacked by event without being in
// view.
struct AttackFixture : UseFixture {
    Entity zombie, other;
    AttackFixture() {
        zombie = spawn(EntityKind::Zombie, Vec3{8.5, 16, 10.5}, 7);
        other = spawn(EntityKind::Zombie, Vec3{2.5, 16, 2.5}, 8);
        calyra_entity::plugin::indexing::EntityIdIndex index;
        calyra_entity::plugin::indexing::entity_id_index_insert(index, {7}, zombie);
        calyra_entity::plugin::indexing::entity_id_index_insert(index, {8}, other);
        app.world().insert(player, std::move(index));
        // Out of physics' reach, so the velocity shows only the attack.
        app.world().remove<calyra_entity::HasClientLoaded>(player);
    }
};

// Both attacks arrive before the tick and share one queue place, so the second target, id 8,
// replaces the first and a single swing follows.
TEST(Attack, OnePacketPerTickForTheLastTargetWithSlowdown) {
    AttackFixture f;
    f.mut<calyra_entity::Physics>(f.player).velocity = Vec3{2, 0.5, -1};
    f.mut<calyra_entity::metadata::Sprinting>(f.player).value = true;
    f.write(attack::AttackEvent{f.player, f.zombie});
    f.write(attack::AttackEvent{f.player, f.other});
    f.game_tick();
    const auto sent = f.take_sent();
    EXPECT_EQ(names(sent), (std::vector<std::string_view>{"Attack", "Swing"}));
    EXPECT_EQ(of_kind<sb::ServerboundAttack>(sent).at(0).entity_id, 8);
    const Vec3 v = f.get<calyra_entity::Physics>(f.player).velocity;
    // The horizontal parts are multiplied by 0.6, from 2 to 1.2 and from -1 to -0.6, while the
    // vertical part stays at 0.5. The attack also ends the sprint.
    EXPECT_DOUBLE_EQ(v.x, 2 * 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.5);
    EXPECT_DOUBLE_EQ(v.z, -0.6);
    EXPECT_FALSE(f.get<calyra_entity::metadata::Sprinting>(f.player).value);
    // The attack resets the counter to 0 and the same tick counts it up once.
    EXPECT_EQ(f.get<attack::TicksSinceLastAttack>(f.player).value, 1u);
    f.game_tick();
    // The value for one tick since the attack at speed 4: (1 + 0.5) / 5.
    EXPECT_FLOAT_EQ(f.get<attack::AttackStrengthScale>(f.player).value, 0.3f);
}

TEST(Attack, SpectatorsSwingWithoutCooldownAndStrangersAreRefused) {
    AttackFixture f;
    f.mut<calyra_core::GameMode>(f.player) = calyra_core::GameMode::Spectator;
    // Any value far from 0 would do: 11 after the tick shows that the counter only went on, where
    // a reset would have left 1.
    f.mut<attack::TicksSinceLastAttack>(f.player).value = 10;
    f.mut<calyra_entity::Physics>(f.player).velocity = Vec3{2, 0, 2};
    f.write(attack::AttackEvent{f.player, f.zombie});
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"Attack", "Swing"}));
    EXPECT_EQ(f.get<attack::TicksSinceLastAttack>(f.player).value, 11u);
    EXPECT_EQ(f.get<calyra_entity::Physics>(f.player).velocity, (Vec3{2, 0, 2}));

    // Spawned after the index was filled and not entered in it, so there is no id to send: neither
    // attack nor swing leaves, and nothing stays queued.
    const Entity stranger = f.spawn(EntityKind::Zombie, Vec3{0, 16, 0}, 9);
    f.write(attack::AttackEvent{f.player, stranger});
    f.game_tick();
    EXPECT_TRUE(f.take_sent().empty());
    EXPECT_FALSE(f.app.world().has<attack::AttackQueued>(f.player));
}

}  // namespace

namespace {

// Checks the order twice, by the packets of one tick and by the places of the systems in the
// schedule.
TEST(Wiring, UseItemLeavesBeforeTheTicksInputAndMovement) {
    GameplayFixture f(interact::InteractPlugin{}, movement::MovementPlugin{});
    // Looking up makes the use a plain UseItem, and the changed angle together with the walk makes
    // the movement packet carry both position and rotation.
    f.mut<LookDirection>(f.player) = LookDirection{0, -90};
    f.write(movement::StartWalkEvent{f.player, movement::MoveDirection::Forward});
    f.write(interact::StartUseItemEvent{f.player, interact::Hand::MainHand, std::nullopt});
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()),
              (std::vector<std::string_view>{"UseItem", "PlayerInput", "MovePlayerPosRot"}));

    // The names come in the order the schedule settled on, so this shows what the before and after
    // rules of the separate plugins add up to.
    const auto tick = f.app.world().schedules().get(calyra_entity::GameTick)->system_names();
    // A name that is absent yields the schedule's length, which fails the check when it stands on
    // the left.
    const auto at = [&](std::string_view name) {
        return std::find(tick.begin(), tick.end(), name) - tick.begin();
    };
    EXPECT_LT(at("calyra_client::plugins::interact::handle_start_use_item_queued"),
              at("calyra_physics::ai_step"));
    EXPECT_LT(at("calyra_client::plugins::movement::process_fall_flying_activation"),
              at("calyra_physics::ai_step"));
    // Travel comes before the sending systems, so the position reported is the one reached in this
    // tick.
    EXPECT_LT(at("calyra_physics::travel::travel"),
              at("calyra_client::plugins::movement::send_sprinting_if_needed"));
    // The sprint state has to reach the server ahead of the movement made with it.
    EXPECT_LT(at("calyra_client::plugins::movement::send_sprinting_if_needed"),
              at("calyra_client::plugins::movement::send_position"));
}

}  // namespace
