// Walking, sprinting, crouching, poses, fall flying and the movement packets,
// tick by tick in a store with physics.

#include "calyra-client/plugins/movement.hpp"
#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/patch.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace calyra_client::plugins::movement;
using calyra_client::gameplay::Hunger;
using calyra_client::gameplay::testing::GameplayFixture;
using calyra_client::gameplay::testing::names;
using calyra_client::gameplay::testing::of_kind;
using calyra_core::Vec3;
using calyra_entity::Attributes;
using calyra_entity::Physics;
using calyra_entity::Position;
using calyra_entity::data::Pose;
using calyra_entity::metadata::Sprinting;
using calyra_entity::testing::state_of;
using platform::ecs::Entity;
using registries::BlockKind;
namespace sb = calyra_protocol::serverbound::game;

struct MovementFixture : GameplayFixture {
    MovementFixture() : GameplayFixture(MovementPlugin{}) {}
    // Gives direct access to the movement controls, so a test can set a direction or the crouch
    // wish without going through the start events.
    ClientMovementState& controls() { return mut<ClientMovementState>(player); }
};

TEST(Movement, ImpulseOfEveryDirection) {
    // One over the square root of two: a diagonal is scaled to length 1, so walking diagonally is
    // no faster than walking straight. In the table left is positive x and forward is positive y.
    const float d = 0.70710677f;
    const std::pair<MoveDirection, MoveImpulse> cases[] = {
        {MoveDirection::None, {0, 0}},          {MoveDirection::Forward, {0, 1}},
        {MoveDirection::Backward, {0, -1}},     {MoveDirection::Left, {1, 0}},
        {MoveDirection::Right, {-1, 0}},        {MoveDirection::ForwardRight, {-d, d}},
        {MoveDirection::ForwardLeft, {d, d}},   {MoveDirection::BackwardRight, {-d, -d}},
        {MoveDirection::BackwardLeft, {d, -d}},
    };
    for (const auto& [direction, impulse] : cases) {
        MovementFixture f;
        f.controls().direction = direction;
        f.game_tick();
        EXPECT_EQ(f.get<ClientMovementState>(f.player).move_impulse, impulse) << int(direction);
        // Just the idle case is checked against the physics inputs, which must be exactly zero;
        // for other directions they are the impulse scaled down, as the next test shows with 0.98.
        if (direction == MoveDirection::None) {
            EXPECT_EQ(f.get<Physics>(f.player).forward_input, 0.0f);
            EXPECT_EQ(f.get<Physics>(f.player).strafe_input, 0.0f);
        }
    }
}

TEST(Movement, ForwardSendsInputThenPositionAndMoves) {
    MovementFixture f;
    f.write(StartWalkEvent{f.player, MoveDirection::Forward});
    f.game_tick();
    const auto sent = f.take_sent();
    // The order matters: the input packet goes out ahead of the position that results from it.
    ASSERT_EQ(names(sent), (std::vector<std::string_view>{"PlayerInput", "MovePlayerPos"}));
    const auto input = of_kind<sb::ServerboundPlayerInput>(sent).at(0);
    EXPECT_TRUE(input.forward);
    EXPECT_FALSE(input.backward || input.left || input.right || input.jump || input.sprint);
    // The forward impulse of 1 is scaled by 0.98 before it reaches the physics.
    EXPECT_EQ(f.get<Physics>(f.player).forward_input, 0.98f);
    const Vec3 sent_pos = of_kind<sb::ServerboundMovePlayerPos>(sent).at(0).pos;
    // The packet is built after the physics step of the same tick, so it holds the position the
    // player ends up at and not the one the tick began with.
    EXPECT_EQ(sent_pos, static_cast<const Vec3&>(f.get<Position>(f.player)));
    EXPECT_GT(sent_pos.z, 8.5);  // yaw 0 walks towards +z

    // The keys unchanged: no second input packet.
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"MovePlayerPos"}));
}

TEST(Movement, StandingStillKeepsThePositionAliveEveryTwentyTicks) {
    MovementFixture f;
    std::vector<int> pos_ticks, rot_ticks;
    // Forty-five ticks cover two full periods of twenty and stop short of a third. The turn at
    // tick 10 falls inside the first period; if it restarted the count, the position packets would
    // come at 30 instead of 20 and 40.
    for (int tick = 1; tick <= 45; ++tick) {
        if (tick == 10) f.mut<calyra_entity::LookDirection>(f.player).y_rot = 90;
        f.game_tick();
        for (const auto& name : names(f.take_sent())) {
            if (name == "MovePlayerPos") pos_ticks.push_back(tick);
            if (name == "MovePlayerRot") rot_ticks.push_back(tick);
        }
    }
    // A look change alone sends the rotation and leaves the count running.
    EXPECT_EQ(pos_ticks, (std::vector<int>{20, 40}));
    // One entry shows that the new yaw is remembered once sent and is not repeated on later ticks.
    EXPECT_EQ(rot_ticks, (std::vector<int>{10}));
}

TEST(Movement, LandingWithoutMovingSendsStatusOnce) {
    MovementFixture f;
    f.mut<Physics>(f.player).on_ground = false;
    // The previous state is cleared along with the current one, because the status packet depends
    // on the two differing after the landing.
    f.mut<Physics>(f.player).last_on_ground = false;
    f.mut<Physics>(f.player).velocity.y = -0.1;  // the floor stops it at once
    f.game_tick();
    const auto sent = f.take_sent();
    ASSERT_EQ(names(sent), (std::vector<std::string_view>{"MovePlayerStatusOnly"}));
    EXPECT_TRUE(of_kind<sb::ServerboundMovePlayerStatusOnly>(sent).at(0).flags.on_ground);
    // The landing has been recorded by now, so with position, look and ground state unchanged
    // nothing is left to send.
    f.game_tick();
    EXPECT_TRUE(f.take_sent().empty());
}

TEST(Movement, SprintStartsAndStopsWithFood) {
    // An empty food value means the player gets no Hunger component at all, which is different
    // from having zero food.
    struct Case {
        const char* name;
        std::optional<std::int32_t> food;
        SprintMoveDirection direction;
        bool sprinting_after;
    };
    // The first two rows sit on either side of the limit: 6 is the lowest food that allows a
    // sprint. The diagonal row uses food 20, so its refusal can come from the direction alone; its
    // forward impulse is about 0.71 instead of 1.
    const Case cases[] = {
        {"food 6 allows", 6, SprintMoveDirection::Forward, true},
        {"food 5 refuses", 5, SprintMoveDirection::Forward, false},
        {"no hunger never blocks", std::nullopt, SprintMoveDirection::Forward, true},
        {"diagonal is not forward enough", 20, SprintMoveDirection::ForwardLeft, false},
    };
    for (const Case& c : cases) {
        MovementFixture f;
        if (c.food) f.app.world().insert(f.player, Hunger{*c.food, 5});
        f.write(StartSprintEvent{f.player, c.direction});
        f.game_tick();
        EXPECT_EQ(f.get<Sprinting>(f.player).value, c.sprinting_after) << c.name;
        // The speed modifier is looked up by its id, and it has to be present exactly when the
        // sprinting flag is set, or the player would move at the wrong speed for the state it
        // reports.
        const bool has_modifier =
            f.get<Attributes>(f.player).movement_speed.find(sprinting_modifier().id) != nullptr;
        EXPECT_EQ(has_modifier, c.sprinting_after) << c.name;
        const auto commands = of_kind<sb::ServerboundPlayerCommand>(f.take_sent());
        if (c.sprinting_after) {
            ASSERT_EQ(commands.size(), 1u) << c.name;
            EXPECT_EQ(commands[0].action, sb::PlayerCommandAction::StartSprinting);
            EXPECT_EQ(commands[0].id, 1);
        } else {
            EXPECT_TRUE(commands.empty()) << c.name;
        }
    }

    // A running sprint stops at the next tick once food drops to 5.
    MovementFixture f;
    f.app.world().insert(f.player, Hunger{20, 5});
    f.write(StartSprintEvent{f.player, SprintMoveDirection::Forward});
    f.game_tick();
    ASSERT_TRUE(f.get<Sprinting>(f.player).value);
    // Discards the start command, so the commands read after the next tick can be checked for the
    // stop alone.
    f.take_sent();
    f.mut<Hunger>(f.player).food = 5;
    f.game_tick();
    EXPECT_FALSE(f.get<Sprinting>(f.player).value);
    const auto commands = of_kind<sb::ServerboundPlayerCommand>(f.take_sent());
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].action, sb::PlayerCommandAction::StopSprinting);
}

TEST(Movement, SprintThenWalkInOnePassEndsWalking) {
    MovementFixture f;
    f.write(StartSprintEvent{f.player, SprintMoveDirection::Forward});
    // Both messages wait for the same pass. The walk clears the wish to sprint before it is acted
    // on, so neither the flag nor a start command ever appears.
    f.write(StartWalkEvent{f.player, MoveDirection::Forward});
    f.game_tick();
    EXPECT_FALSE(f.get<ClientMovementState>(f.player).wants_sprint);
    EXPECT_FALSE(f.get<Sprinting>(f.player).value);
    EXPECT_TRUE(of_kind<sb::ServerboundPlayerCommand>(f.take_sent()).empty());

    // set_sprinting(false) on a player that is not sprinting changes nothing.
    Attributes attributes;
    // set_sprinting works on plain values, so it can be tried here without a world or a tick.
    Sprinting flag;
    const double before = attributes.movement_speed.value();
    // There is no modifier to remove at this point, and the call must tolerate that.
    set_sprinting(false, flag, attributes);
    EXPECT_FALSE(flag.value);
    EXPECT_EQ(attributes.movement_speed.value(), before);
    set_sprinting(true, flag, attributes);
    // The bonus is the float 0.3 widened to double, about 0.3000000119. Writing 0.3 as a double
    // would miss by more than this comparison allows.
    EXPECT_DOUBLE_EQ(attributes.movement_speed.value(), before * (1 + double(0.3f)));
}

TEST(Movement, CrouchingScalesTheImpulseAndFollowsTheRoom) {
    MovementFixture f;
    f.controls().direction = MoveDirection::Forward;
    f.controls().wants_crouch = true;
    // Crouching is decided from the input sent earlier, so the wish set above takes effect on the
    // second tick and one tick would not be enough.
    f.game_tick();  // the shift key reaches LastSentInput
    f.game_tick();
    EXPECT_TRUE(f.get<calyra_entity::Crouching>(f.player).value);
    // The crouch factor 0.3 comes on top of the usual 0.98, which leaves a forward input of about
    // 0.294.
    EXPECT_EQ(f.get<Physics>(f.player).forward_input, 0.98f * 0.3f);
    EXPECT_EQ(f.get<Pose>(f.player), Pose::Crouching);
    EXPECT_TRUE(of_kind<sb::ServerboundPlayerInput>(f.take_sent()).at(0).shift);

    // Under a 1.5-block ceiling with shift released, crouching stays: the
    // player stands on a bottom slab under a block 1.5 above it.
    MovementFixture low;
    // The slab's top is at 16.5 and the stone begins at 18, which leaves 1.5 blocks: enough for a
    // crouching player but not for a standing one of 1.8.
    low.set({8, 16, 8}, state_of(BlockKind::StoneSlab, {{"type", "bottom"}}));
    low.set({8, 18, 8}, state_of(BlockKind::Stone));
    low.mut<Position>(low.player) = Position{Vec3{8.5, 16.5, 8.5}};
    // Moved together with the position, so the jump onto the slab does not look like a step the
    // player has just taken.
    low.mut<calyra_entity::LastSentPosition>(low.player) =
        calyra_entity::LastSentPosition{Vec3{8.5, 16.5, 8.5}};
    low.game_tick();
    EXPECT_TRUE(low.get<calyra_entity::Crouching>(low.player).value);
    EXPECT_EQ(low.get<Pose>(low.player), Pose::Crouching);

    // A one-block gap fits neither: the pose becomes swimming.
    MovementFixture gap;
    // The floor is at 16 and this block begins at 17. One block is too low for the 1.5 of
    // crouching but fits the 0.6 of swimming.
    gap.set({8, 17, 8}, state_of(BlockKind::Stone));
    gap.game_tick();
    // Crouching is held only where the crouched body fits, so this flag stays false even though
    // the player cannot stand.
    EXPECT_FALSE(gap.get<calyra_entity::Crouching>(gap.player).value);
    EXPECT_EQ(gap.get<Pose>(gap.player), Pose::Swimming);

    // In spectator mode the pose is the desired one whatever the room.
    MovementFixture spectator;
    // The same one-block gap as above, so the different pose comes from the game mode alone.
    spectator.set({8, 17, 8}, state_of(BlockKind::Stone));
    spectator.mut<calyra_core::GameMode>(spectator.player) = calyra_core::GameMode::Spectator;
    spectator.game_tick();
    EXPECT_EQ(spectator.get<Pose>(spectator.player), Pose::Standing);
}

// Builds an elytra with the given wear stored in the stack's component patch. An elytra has a
// durability of 432, so damage 431 leaves one use.
calyra_inventory::ItemStack elytra(std::int32_t damage) {
    calyra_inventory::ItemStack stack(registries::Item::Elytra, 1);
    stack.data().patch_mut().set(calyra_inventory::components::Damage{damage});
    return stack;
}

TEST(Movement, JumpInTheAirWithAnElytraStartsFallFlyingOnce) {
    struct Case {
        const char* name;
        std::int32_t damage;
        bool levitating;
        bool starts;
    };
    // The rows at 431 and 430 mark the limit: 432 - 431 = 1 use is refused and 432 - 430 = 2 is
    // accepted. The levitation row uses an unworn elytra, so the effect alone causes the refusal.
    const Case cases[] = {
        {"fresh elytra", 0, false, true},
        {"one use left is refused", 431, false, false},
        {"two uses left", 430, false, true},
        {"levitation", 0, true, false},
    };
    for (const Case& c : cases) {
        MovementFixture f;
        *f.mut<calyra_entity::inventory::Inventory>(f.player).player_menu.slot_mut(6) =
            elytra(c.damage);
        if (c.levitating)
            f.mut<calyra_entity::ActiveEffects>(f.player)
                .effects[registries::MobEffect::Levitation] = {};
        // High above the floor, so the player stays in the air for all three ticks.
        f.mut<Position>(f.player) = Position{Vec3{8.5, 30, 8.5}};
        f.mut<Physics>(f.player).on_ground = false;
        // The previous input starts with no key held, so the jump set later counts as a new press
        // and not as one carried over.
        f.app.world().insert(f.player, LastSentInput{});
        f.game_tick();
        // Drops the packets of the settling tick, leaving the commands that follow from the jump.
        f.take_sent();
        f.mut<calyra_entity::Jumping>(f.player).value = true;
        f.game_tick();
        f.game_tick();  // jump still held
        const auto commands = of_kind<sb::ServerboundPlayerCommand>(f.take_sent());
        // Counts the starts by action, so a command of another kind would not disturb the result.
        // Two ticks with jump held must still give one start, because only the press triggers it.
        const auto starts = std::count_if(commands.begin(), commands.end(), [](const auto& p) {
            return p.action == sb::PlayerCommandAction::StartFallFlying;
        });
        EXPECT_EQ(starts, c.starts ? 1 : 0) << c.name;
        // In the refused rows the right side is already true, so the flag is tested just where
        // flying should have started.
        EXPECT_EQ(f.get<calyra_entity::metadata::FallFlying>(f.player).value || !c.starts, true)
            << c.name;
    }
}

TEST(Movement, KnockbackSetsOrAdds) {
    MovementFixture f;
    f.mut<Physics>(f.player).velocity = Vec3{0.1, 0, 0};
    // The handler runs as the event is triggered, so the velocity can be read without a tick. Add
    // works on each axis: (0.1, 0, 0) plus (0, 0.4, 0) gives (0.1, 0.4, 0).
    f.app.world().trigger(KnockbackEvent{f.player, KnockbackKind::Add, Vec3{0, 0.4, 0}});
    EXPECT_EQ(f.get<Physics>(f.player).velocity, (Vec3{0.1, 0.4, 0}));
    f.app.world().trigger(KnockbackEvent{f.player, KnockbackKind::Set, Vec3{1, 2, 3}});
    EXPECT_EQ(f.get<Physics>(f.player).velocity, (Vec3{1, 2, 3}));
    // A single component that is NaN or infinite must discard the whole event for both kinds. Were
    // it applied, the bad value would enter the velocity and carry on into the position.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        f.app.world().trigger(KnockbackEvent{f.player, KnockbackKind::Add, Vec3{0, bad, 0}});
        f.app.world().trigger(KnockbackEvent{f.player, KnockbackKind::Set, Vec3{bad, 0, 0}});
        EXPECT_EQ(f.get<Physics>(f.player).velocity, (Vec3{1, 2, 3})) << bad;
    }
}

}  // namespace
