// The player's side of the relay in a store with physics: server look
// changes, held keys and look applied each tick, sprint kept while strafing
// and positions held while the view follows another entity.

#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"
#include "client-net/relay/input.hpp"
#include "client-net/relay/look.hpp"
#include "client-net/relay/tests/player_ends.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

namespace movement = calyra_client::plugins::movement;
namespace sb = calyra_protocol::serverbound::game;
using calyra_client::gameplay::testing::GameplayFixture;
using calyra_client::gameplay::testing::names;
using calyra_client::gameplay::testing::of_kind;
using calyra_entity::LookDirection;
using calyra_entity::Physics;
using calyra_entity::metadata::Sprinting;
using movement::MoveDirection;
using testing::Ends;
using testing::kNaN;

// ---------------------------------------------------------------- server look

TEST(ServerLook, ChangesStackOnTheOnesNotYetAppliedAndLeaveOnceApplied) {
    Ends e;
    Relay relay = e.relay();
    LookDirection look{0, 0};
    // The fields are yaw, pitch and the number of the last server change the game thread has
    // applied; 0 means none yet.
    e.input({30, 5, 0});

    // The base is the game thread's last input, 30 and 5, not the zero look passed in: 30 + 10
    // gives 40. The second call builds on the first change, still pending, so 40 + 10 gives 50 and
    // the absolute pitch -20 replaces 5.
    EXPECT_EQ(apply_server_look(relay, look, true, 10, true, 0), std::pair(40.0f, 5.0f));
    EXPECT_EQ(apply_server_look(relay, look, true, 10, false, -20), std::pair(50.0f, -20.0f));
    EXPECT_EQ(look, (LookDirection{50, -20}));
    const auto sent = e.events_of<net_event::LookSet>();
    ASSERT_EQ(sent.size(), 2u);
    // The first change after start is number 1; the message carries the
    // change as received.
    EXPECT_EQ(sent[0].sequence, 1u);
    EXPECT_EQ(sent[1].sequence, 2u);
    EXPECT_EQ(sent[1].yaw_relative, 1);
    EXPECT_EQ(sent[1].yaw, 10.0f);
    EXPECT_EQ(sent[1].pitch_relative, 0);
    EXPECT_EQ(sent[1].pitch, -20.0f);

    // The game thread applied the first change: only the second is laid on.
    EXPECT_EQ(sum_timed_rotations(relay.look_changes, {40, 5, 1}), std::pair(50.0f, -20.0f));
    // Summing also prunes the list: an input that carries number 1 drops change 1, and only change
    // 2 is left to be laid on.
    EXPECT_EQ(relay.look_changes.size(), 1u);
    // Both applied: the game thread's own look, taken as it is.
    EXPECT_EQ(sum_timed_rotations(relay.look_changes, {51, 120, 2}), std::pair(51.0f, 120.0f));
    // With nothing pending, the pitch of 120 came back as it was, so the limit to 90 has to be
    // applied after the sum and cannot be expected from it.
    EXPECT_TRUE(relay.look_changes.empty());
}

// A true flag adds the value to the base and a false one replaces it, separately for yaw and
// pitch. Both limits work on the result of the sum.
TEST(ServerLook, AbsoluteRelativeAndLimits) {
    struct Case {
        const char* what;
        InputState game;
        bool yaw_relative;
        float yaw;
        bool pitch_relative;
        float pitch;
        LookDirection expected;
    };
    // Wrapping keeps the sign: 350 + 20 = 370 becomes 10, and -350 - 20 = -370 becomes -10. A yaw
    // of 300 stays 300 and is not folded to -60, so the range is one turn to either side of zero.
    const Case cases[] = {
        {"absolute ignores the game's look", {123, 45, 0}, false, -170, false, 100, {-170, 90}},
        {"relative pitch stops at 90", {0, 80, 0}, false, 0, true, 30, {0, 90}},
        {"relative pitch stops at -90", {0, -80, 0}, false, 0, true, -30, {0, -90}},
        // The yaw is kept within one turn so it cannot grow without bound.
        {"relative yaw past a turn wraps", {350, 0, 0}, true, 20, true, 0, {10, 0}},
        {"relative yaw below a turn wraps", {-350, 0, 0}, true, -20, true, 0, {-10, 0}},
        {"a yaw within a turn is kept", {200, 0, 0}, true, 100, true, 0, {300, 0}},
        {"a look that is not a number is not a base", {kNaN, 0, 0}, true, 5, true, 0, {15, 1}},
    };
    for (const Case& c : cases) {
        Ends e;
        Relay relay = e.relay();
        // Differs from zero so that the fallback shows in the last case. With a game yaw that is
        // not a number, the player's own look is the base for both axes: 10 + 5 = 15 and 1 + 0 =
        // 1, although the game's pitch of 0 was a valid number.
        LookDirection look{10, 1};
        e.input(c.game);
        apply_server_look(relay, look, c.yaw_relative, c.yaw, c.pitch_relative, c.pitch);
        EXPECT_EQ(look, c.expected) << c.what;
    }
}

TEST(ServerLook, TheRingKeepsTheNewest256AndAClosedRelayStillTurns) {
    Ends e;
    Relay relay = e.relay();
    LookDirection look;
    for (int i = 0; i < 300; ++i) apply_server_look(relay, look, true, 1, true, 0);
    ASSERT_EQ(relay.look_changes.size(), kMaxLookChanges);
    // The oldest changes fall out first: of the numbers 1 to 300 the first 44 are gone, and 45 to
    // 300 are 256 entries.
    EXPECT_EQ(relay.look_changes.front().sequence, 45u);
    EXPECT_EQ(relay.look_changes.back().sequence, 300u);
    // The cap limits what is kept, not what is sent: each of the 300 changes left as an event.
    // Reading them here also empties the channel, which the last check of this test relies on.
    EXPECT_EQ(e.events().size(), 300u);

    // Closing stops only the sending. The change still turns the player's look, gets the next
    // number and enters the ring.
    relay.closed = true;
    apply_server_look(relay, look, false, 90, false, 0);
    EXPECT_EQ(look.y_rot, 90.0f);
    EXPECT_EQ(relay.look_changes.back().sequence, 301u);
    EXPECT_TRUE(e.events().empty());
}

// ---------------------------------------------------------------- the store

// A store with physics, the session core's movement, a stone floor and the
// relay plugin; the relay already placed the player.
struct PlayerFixture : GameplayFixture {
    Ends ends;

    PlayerFixture() : GameplayFixture(movement::MovementPlugin{}) {
        // Placed must be set before the relay moves into the plugin, since an unplaced relay
        // applies neither keys nor look. After the move, the tests reach it through relay(), as
        // the resource in the world.
        Relay r = ends.relay();
        r.placed = true;
        app.add_plugins(RelayPlugin(std::move(r)));
    }
    Relay& relay() { return *app.world().resource_mut<Relay>(); }
    const movement::ClientMovementState& controls() {
        return get<movement::ClientMovementState>(player);
    }
    // Passes the flag and the attributes together, because a sprint is both a flag and a movement
    // speed modifier, and the sprint test checks the two.
    void sprinting(bool on) {
        movement::set_sprinting(on, mut<Sprinting>(player), mut<calyra_entity::Attributes>(player));
    }
};

// ---------------------------------------------------------------- input

TEST(Input, KeysGiveTheWalkDirection) {
    struct Case {
        bool f, b, l, r;
        MoveDirection expected;
    };
    // Opposite keys cancel on each axis before the axes are combined: forward, backward and left
    // together leave Left, and all four leave None.
    const Case cases[] = {
        {false, false, false, false, MoveDirection::None},
        {true, false, false, false, MoveDirection::Forward},
        {false, true, false, false, MoveDirection::Backward},
        {false, false, true, false, MoveDirection::Left},
        {false, false, false, true, MoveDirection::Right},
        {true, false, false, true, MoveDirection::ForwardRight},
        {true, false, true, false, MoveDirection::ForwardLeft},
        {false, true, false, true, MoveDirection::BackwardRight},
        {false, true, true, false, MoveDirection::BackwardLeft},
        {true, true, true, false, MoveDirection::Left},
        {true, true, true, true, MoveDirection::None},
        {true, false, true, true, MoveDirection::Forward},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk_direction(c.f, c.b, c.l, c.r), c.expected) << c.f << c.b << c.l << c.r;
}

TEST(Input, HeldKeysMoveThePlayerAndLeaveAsPlayerInput) {
    PlayerFixture f;
    InputState held;
    held.forward = true;
    held.sprint = true;
    // One input stays in force until another replaces it, so the ticks further down keep walking
    // without a new call.
    f.ends.input(held);
    f.game_tick();
    EXPECT_EQ(f.controls().direction, MoveDirection::Forward);
    EXPECT_TRUE(f.controls().wants_sprint);
    EXPECT_FALSE(f.controls().wants_crouch);
    const auto sent = f.take_sent();
    const auto input = of_kind<sb::ServerboundPlayerInput>(sent);
    ASSERT_EQ(input.size(), 1u);
    EXPECT_TRUE(input[0].forward && input[0].sprint);
    EXPECT_FALSE(input[0].backward || input[0].left || input[0].right || input[0].jump ||
                 input[0].shift);
    EXPECT_EQ(f.get<movement::LastSentInput>(f.player),
              (movement::LastSentInput{true, false, false, false, false, false, true}));

    f.relay().world_info = WorldInfo{"minecraft:overworld", 0, 64};
    // Throws away earlier events so that the count below is exact: five ticks give five
    // PlayerState reports.
    f.ends.events();
    for (int i = 0; i < 5; ++i) f.game_tick();
    // Yaw 0 walks towards +z on the floor.
    const auto& at = f.get<calyra_entity::Position>(f.player);
    EXPECT_GT(at.z, 9.0);
    EXPECT_DOUBLE_EQ(at.y, 16.0);
    // Each tick's report comes after that tick's movement.
    const auto states = f.ends.events_of<net_event::PlayerState>();
    ASSERT_EQ(states.size(), 5u);
    EXPECT_EQ(states.back().position.z, at.z);
    EXPECT_LT(states.front().position.z, states.back().position.z);
    // The input packet goes out on a change of keys, not on every tick, so five ticks with the
    // same keys add none.
    EXPECT_TRUE(of_kind<sb::ServerboundPlayerInput>(f.take_sent()).empty());

    // Letting go: one more input packet, and the player comes to rest.
    f.ends.input({});
    f.game_tick();
    EXPECT_EQ(of_kind<sb::ServerboundPlayerInput>(f.take_sent()).size(), 1u);
    EXPECT_EQ(f.controls().direction, MoveDirection::None);
}

TEST(Input, TheGameLookIsAppliedEachTickOverTheServersPendingChanges) {
    PlayerFixture f;
    f.ends.input({45, 120, 0});
    f.game_tick();
    // The game's pitch of 120 is stopped at 90 before it reaches the store.
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{45, 90}));
    EXPECT_FALSE(of_kind<sb::ServerboundMovePlayerRot>(f.take_sent()).empty());

    // A server change numbered 5 that the game thread has not applied yet.
    f.relay().look_seq = 4;
    apply_server_look(f.relay(), f.mut<LookDirection>(f.player), true, 30, false, 0);
    f.ends.input({50, 10, 4});
    f.game_tick();
    // The input carries 4, so change 5 is still laid on: 50 + 30 = 80, and the absolute pitch 0
    // replaces the game's 10.
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{80, 0}));
    // Applied: the game thread's own look is taken as it is.
    f.ends.input({81, 10, 5});
    f.game_tick();
    // The yaw is 81 and not 111: once the input carries 5, adding the 30 again would turn the
    // player twice for one change.
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{81, 10}));
    EXPECT_TRUE(f.relay().look_changes.empty());

    // A look that is not a number leaves the player's look alone.
    f.ends.input({kNaN, 10, 5});
    f.game_tick();
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{81, 10}));

    // Turned round twice on the game side: the same direction within one turn.
    f.ends.input({725, 10, 5});
    f.game_tick();
    // Two full turns are taken off: 725 - 720 = 5.
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{5, 10}));
}

TEST(Input, DeadOrFollowingAnotherEntityHoldsNothingButStillLooks) {
    struct Case {
        const char* what;
        float health;
        std::optional<std::int32_t> camera;
        bool held;
    };
    // Health that is not a number counts as alive, so the test for death must be a comparison such
    // as health <= 0, which is false for NaN. Written as "not greater than 0" it would drop the
    // keys in the third case.
    const Case cases[] = {
        {"alive", 20, std::nullopt, true},
        {"health exactly 0", 0, std::nullopt, false},
        {"health not a number", kNaN, std::nullopt, true},
        {"camera on another entity", 20, 42, false},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        f.relay().health = c.health;
        // The target number alone is enough to let go of the keys; the test spawns no entity for
        // it.
        f.relay().camera_target = c.camera;
        f.ends.input({30, 10, 0, true, false, false, true, true, true, true});
        f.game_tick();
        EXPECT_EQ(f.controls().direction,
                  c.held ? MoveDirection::ForwardRight : MoveDirection::None)
            << c.what;
        EXPECT_EQ(f.controls().wants_sprint, c.held) << c.what;
        EXPECT_EQ(f.controls().wants_crouch, c.held) << c.what;
        EXPECT_EQ(f.get<calyra_entity::Jumping>(f.player).value, c.held) << c.what;
        // Does not depend on c.held, unlike the checks above: the look is applied in all four
        // cases.
        EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{30, 10})) << c.what;
    }
}

TEST(Input, NothingBeforePlacementOrAfterCloseAndNoJumpWhenDisabled) {
    InputState held;
    held.forward = true;
    held.jump = true;
    held.yaw = 90;
    {
        PlayerFixture f;
        f.relay().placed = false;
        f.ends.input(held);
        f.game_tick();
        EXPECT_EQ(f.controls().direction, MoveDirection::None);
        EXPECT_EQ(f.get<LookDirection>(f.player).y_rot, 0.0f);
        // Placed is set again so that closed is the only thing left that can hold the input back.
        f.relay().placed = true;
        f.relay().closed = true;
        f.game_tick();
        EXPECT_EQ(f.controls().direction, MoveDirection::None);
    }
    PlayerFixture f;
    // The session core's jump strength, taken away by the server.
    calyra_physics::quenk::ExtraAttributes extra;
    // This operation multiplies the total by 1 + amount, and 1 - 1 = 0 leaves no jump strength.
    // The jump key is then not passed on, while the forward key of the same input still is.
    extra.jump_strength.insert(
        {registries::Identifier("a"), -1.0, calyra_entity::ModifierOperation::AddMultipliedTotal});
    f.app.world().insert(f.player, extra);
    f.ends.input(held);
    f.game_tick();
    EXPECT_EQ(f.controls().direction, MoveDirection::Forward);
    EXPECT_FALSE(f.get<calyra_entity::Jumping>(f.player).value);
}

TEST(Sprint, ASprintSurvivesStrafingThroughWholeTicks) {
    PlayerFixture f;
    f.sprinting(true);
    InputState held;
    held.forward = true;
    held.right = true;
    held.sprint = true;
    f.ends.input(held);
    // Checked after every tick and not just at the end, because a sprint that was stopped in one
    // tick and started again in the next would otherwise go unnoticed.
    for (int i = 0; i < 3; ++i) {
        f.game_tick();
        EXPECT_TRUE(f.get<Sprinting>(f.player).value) << i;
    }
    const auto* modifier = f.get<calyra_entity::Attributes>(f.player).movement_speed.find(
        movement::sprinting_modifier().id);
    ASSERT_NE(modifier, nullptr);
    // This is 0.3f widened to a double. The comparison is exact, so a plain double 0.3 would fail
    // it.
    EXPECT_EQ(modifier->amount, 0.30000001192092896);
}

// ---------------------------------------------------------------- holding

TEST(Hold, FollowingAnotherEntitySendsNoMovement) {
    PlayerFixture f;
    f.relay().camera_target = 42;
    // Velocity is set again on each tick because friction wears it down, and the yaw changes by 5
    // each time. Position and look therefore both give the movement code something to send.
    for (int i = 0; i < 30; ++i) {
        f.mut<Physics>(f.player).velocity = calyra_core::Vec3{0.3, 0, 0.3};
        f.ends.input({5.0f * static_cast<float>(i), 0, 0});
        f.game_tick();
    }
    for (const auto& name : names(f.take_sent()))
        EXPECT_EQ(name.find("MovePlayer"), std::string_view::npos) << name;
    // Proves that the player did move in the store. Without this, the absence of movement packets
    // could just mean that nothing had changed.
    EXPECT_GT(f.get<calyra_entity::Position>(f.player).x, 9.0);

    // Back to the player's own view: the movement goes out again.
    f.relay().camera_target.reset();
    f.mut<Physics>(f.player).velocity = calyra_core::Vec3{0.3, 0, 0.3};
    // The loop ended at a yaw of 5 * 29 = 145, so 200 is a new look. With the new velocity,
    // position and look change in the same tick, which takes the combined packet.
    f.ends.input({200, 0, 0});
    f.game_tick();
    EXPECT_EQ(of_kind<sb::ServerboundMovePlayerPosRot>(f.take_sent()).size(), 1u);
}

}  // namespace
}  // namespace client_net::relay
