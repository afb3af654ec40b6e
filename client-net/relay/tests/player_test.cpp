// The player's side of the relay: server look changes, held keys and look
// applied each tick, the movement adjustments around physics, and the
// player and camera reports.

#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"
#include "client-net/relay/input.hpp"
#include "client-net/relay/look.hpp"
#include "client-net/relay/movement.hpp"
#include "client-net/relay/player_report.hpp"
#include "client-net/relay/relay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace client_net::relay {
namespace {

namespace movement = calyra_client::plugins::movement;
namespace sb = calyra_protocol::serverbound::game;
using calyra_client::gameplay::testing::GameplayFixture;
using calyra_client::gameplay::testing::names;
using calyra_client::gameplay::testing::of_kind;
using calyra_client::gameplay::testing::SentPackets;
using calyra_entity::LookDirection;
using calyra_entity::Physics;
using calyra_entity::PlayerAbilities;
using calyra_entity::data::Pose;
using calyra_entity::metadata::Sprinting;
using movement::MoveDirection;
using platform::ecs::App;
using platform::ecs::Entity;
using platform::ecs::sys;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The two ends of the channels, and a relay on the network end.
struct Ends {
    std::pair<NetEnds, GameEnds> ends = make_net_game_channels();
    GameEnds& game = ends.second;

    Relay relay() {
        auto [tx, rx] = platform::rt::channel<std::string>();
        auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
        ConsoleChannels console{std::move(tx), std::make_shared<std::mutex>(), in};
        return Relay(std::move(ends.first), 8, std::move(console), std::nullopt);
    }

    std::vector<NetEvent> events() {
        std::vector<NetEvent> out;
        game.events.drain_into(out);
        return out;
    }
    template <class E>
    std::vector<E> events_of() {
        std::vector<E> out;
        for (NetEvent& e : events())
            if (E* v = std::get_if<E>(&e)) out.push_back(std::move(*v));
        return out;
    }
    void input(const InputState& state) { game.input.write(state); }
};

// ---------------------------------------------------------------- server look

TEST(ServerLook, ChangesStackOnTheOnesNotYetAppliedAndLeaveOnceApplied) {
    Ends e;
    Relay relay = e.relay();
    LookDirection look{0, 0};
    e.input({30, 5, 0});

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
    EXPECT_EQ(relay.look_changes.size(), 1u);
    // Both applied: the game thread's own look, taken as it is.
    EXPECT_EQ(sum_timed_rotations(relay.look_changes, {51, 120, 2}), std::pair(51.0f, 120.0f));
    EXPECT_TRUE(relay.look_changes.empty());
}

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
    EXPECT_EQ(relay.look_changes.front().sequence, 45u);
    EXPECT_EQ(relay.look_changes.back().sequence, 300u);
    EXPECT_EQ(e.events().size(), 300u);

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
        Relay r = ends.relay();
        r.placed = true;
        app.add_plugins(RelayPlugin(std::move(r)));
    }
    Relay& relay() { return *app.world().resource_mut<Relay>(); }
    const movement::ClientMovementState& controls() {
        return get<movement::ClientMovementState>(player);
    }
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

    for (int i = 0; i < 5; ++i) f.game_tick();
    // Yaw 0 walks towards +z on the floor.
    const auto& at = f.get<calyra_entity::Position>(f.player);
    EXPECT_GT(at.z, 9.0);
    EXPECT_DOUBLE_EQ(at.y, 16.0);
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
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{45, 90}));
    EXPECT_FALSE(of_kind<sb::ServerboundMovePlayerRot>(f.take_sent()).empty());

    // A server change numbered 5 that the game thread has not applied yet.
    f.relay().look_seq = 4;
    apply_server_look(f.relay(), f.mut<LookDirection>(f.player), true, 30, false, 0);
    f.ends.input({50, 10, 4});
    f.game_tick();
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{80, 0}));
    // Applied: the game thread's own look is taken as it is.
    f.ends.input({81, 10, 5});
    f.game_tick();
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{81, 10}));
    EXPECT_TRUE(f.relay().look_changes.empty());

    // A look that is not a number leaves the player's look alone.
    f.ends.input({kNaN, 10, 5});
    f.game_tick();
    EXPECT_EQ(f.get<LookDirection>(f.player), (LookDirection{81, 10}));
}

TEST(Input, DeadOrFollowingAnotherEntityHoldsNothingButStillLooks) {
    struct Case {
        const char* what;
        float health;
        std::optional<std::int32_t> camera;
        bool held;
    };
    const Case cases[] = {
        {"alive", 20, std::nullopt, true},
        {"health exactly 0", 0, std::nullopt, false},
        {"health not a number", kNaN, std::nullopt, true},
        {"camera on another entity", 20, 42, false},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        f.relay().health = c.health;
        f.relay().camera_target = c.camera;
        f.ends.input({30, 10, 0, true, false, false, true, true, true, true});
        f.game_tick();
        EXPECT_EQ(f.controls().direction,
                  c.held ? MoveDirection::ForwardRight : MoveDirection::None)
            << c.what;
        EXPECT_EQ(f.controls().wants_sprint, c.held) << c.what;
        EXPECT_EQ(f.controls().wants_crouch, c.held) << c.what;
        EXPECT_EQ(f.get<calyra_entity::Jumping>(f.player).value, c.held) << c.what;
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
        f.relay().placed = true;
        f.relay().closed = true;
        f.game_tick();
        EXPECT_EQ(f.controls().direction, MoveDirection::None);
    }
    PlayerFixture f;
    f.relay().jump_disabled = true;
    f.ends.input(held);
    f.game_tick();
    EXPECT_EQ(f.controls().direction, MoveDirection::Forward);
    EXPECT_FALSE(f.get<calyra_entity::Jumping>(f.player).value);
}

// ---------------------------------------------------------------- sprint

// keep_sprint_while_strafing alone, on a player whose forward impulse the
// case sets.
struct SprintCase {
    const char* what;
    float forward = 0;
    bool sprinting = false;  // at the start of the tick
    bool wants = true;
    std::int32_t food = 20;
    bool can_fly = false;
    bool in_water = false;
    bool flying = false;
    bool blind = false;
    bool crouching = false;
    bool wall = false;
    bool expected = false;
};

TEST(Sprint, KeptOrStartedWhileMovingForwardLessThanFully) {
    constexpr float kDiagonal = 0.70710677f;
    const SprintCase cases[] = {
        {.what = "strafing keeps a sprint",
         .forward = kDiagonal,
         .sprinting = true,
         .wants = false,
         .expected = true},
        {.what = "strafing starts one", .forward = kDiagonal, .expected = true},
        {.what = "strafing without the sprint key", .forward = kDiagonal, .wants = false},
        {.what = "0.8 still counts as strafing", .forward = 0.8f, .expected = true},
        {.what = "full forward only stops", .forward = 0.98f},
        {.what = "full forward keeps", .forward = 1.0f, .sprinting = true, .expected = true},
        {.what = "standing keeps", .forward = 0.0f, .sprinting = true, .expected = true},
        {.what = "hungry stops", .forward = 1.0f, .sprinting = true, .food = 6},
        {.what = "hungry but can fly",
         .forward = kDiagonal,
         .sprinting = true,
         .food = 6,
         .can_fly = true,
         .expected = true},
        {.what = "7 food is enough", .forward = kDiagonal, .food = 7, .expected = true},
        {.what = "water stops", .forward = 1.0f, .sprinting = true, .in_water = true},
        {.what = "water while flying",
         .forward = kDiagonal,
         .sprinting = true,
         .in_water = true,
         .flying = true,
         .expected = true},
        {.what = "blind stops", .forward = 0.5f, .sprinting = true, .blind = true},
        {.what = "a wall stops", .forward = kDiagonal, .sprinting = true, .wall = true},
        {.what = "crouching does not start", .forward = kDiagonal, .crouching = true},
        {.what = "crouching keeps",
         .forward = kDiagonal,
         .sprinting = true,
         .crouching = true,
         .expected = true},
    };
    constexpr platform::ecs::ScheduleLabel kStep{"SprintStep"};
    for (const SprintCase& c : cases) {
        Ends e;
        App app;
        Relay relay = e.relay();
        relay.sprint_snapshot = c.sprinting;
        app.world().insert_resource(std::move(relay));
        app.add_systems(kStep, sys<&keep_sprint_while_strafing>);
        movement::ClientMovementState state;
        state.move_impulse.forward = c.forward;
        state.wants_sprint = c.wants;
        Physics physics;
        physics.in_water = c.in_water;
        physics.horizontal_collision = c.wall;
        calyra_entity::ActiveEffects effects;
        if (c.blind) effects.effects[registries::MobEffect::Blindness] = {};
        calyra_entity::Attributes attributes;
        Sprinting sprinting;
        movement::set_sprinting(c.sprinting, sprinting, attributes);
        PlayerAbilities abilities;
        abilities.flying = c.flying;
        abilities.can_fly = c.can_fly;
        const Entity p = app.world().spawn(
            state, physics, abilities, Pose::Standing, calyra_entity::metadata::FallFlying{},
            calyra_entity::Crouching{c.crouching}, calyra_client::local_player::Hunger{c.food},
            effects, sprinting, attributes, calyra_entity::LocalEntity{},
            calyra_entity::HasClientLoaded{});
        app.world().run_schedule(kStep);
        EXPECT_EQ(app.world().get<Sprinting>(p)->value, c.expected) << c.what;
        const auto& speed = app.world().get<calyra_entity::Attributes>(p)->movement_speed;
        EXPECT_EQ(speed.find(movement::sprinting_modifier().id) != nullptr, c.expected) << c.what;
    }
}

TEST(Sprint, ASprintSurvivesStrafingThroughWholeTicks) {
    PlayerFixture f;
    f.sprinting(true);
    InputState held;
    held.forward = true;
    held.right = true;
    held.sprint = true;
    f.ends.input(held);
    for (int i = 0; i < 3; ++i) {
        f.game_tick();
        EXPECT_TRUE(f.get<Sprinting>(f.player).value) << i;
    }
    const auto* modifier = f.get<calyra_entity::Attributes>(f.player).movement_speed.find(
        movement::sprinting_modifier().id);
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->amount, 0.30000001192092896);
}

// ---------------------------------------------------------------- flight

TEST(Flight, SpectatorsFlyAndFlyersOnTheGroundLand) {
    struct Case {
        const char* what;
        std::uint8_t mode;
        bool can_fly, flying, on_ground;
        bool expected;
        int packets;
    };
    const Case cases[] = {
        {"spectator starts flying", 3, true, false, false, true, 1},
        {"spectator that cannot fly", 3, false, false, true, false, 0},
        {"spectator on the ground keeps flying", 3, true, true, true, true, 0},
        {"creative lands", 1, true, true, true, false, 1},
        {"creative in the air flies on", 1, true, true, false, true, 0},
    };
    constexpr platform::ecs::ScheduleLabel kStep{"FlightStep"};
    for (const Case& c : cases) {
        App app;
        app.insert_resource(SentPackets{});
        app.add_observer(sys<&calyra_client::gameplay::testing::record_sent_packet>);
        app.add_systems(kStep, sys<&settle_flight>);
        Physics physics;
        physics.on_ground = c.on_ground;
        PlayerAbilities abilities;
        abilities.can_fly = c.can_fly;
        abilities.flying = c.flying;
        const Entity p =
            app.world().spawn(calyra_client::client::GameMode{c.mode}, physics, abilities,
                              calyra_entity::LocalEntity{}, calyra_entity::HasClientLoaded{});
        app.world().run_schedule(kStep);
        app.world().run_schedule(kStep);
        EXPECT_EQ(app.world().get<PlayerAbilities>(p)->flying, c.expected) << c.what;
        const auto& sent = app.world().resource<SentPackets>()->packets;
        ASSERT_EQ(sent.size(), static_cast<std::size_t>(c.packets)) << c.what;
        if (c.packets)
            EXPECT_EQ(std::get<sb::ServerboundPlayerAbilities>(sent[0].second.value).is_flying,
                      c.expected)
                << c.what;
    }
}

// ---------------------------------------------------------------- holding

TEST(Hold, FollowingAnotherEntitySendsNoMovement) {
    PlayerFixture f;
    f.relay().camera_target = 42;
    for (int i = 0; i < 30; ++i) {
        f.mut<Physics>(f.player).velocity = calyra_core::Vec3{0.3, 0, 0.3};
        f.ends.input({5.0f * i, 0, 0});
        f.game_tick();
    }
    for (const auto& name : names(f.take_sent()))
        EXPECT_EQ(name.find("MovePlayer"), std::string_view::npos) << name;
    EXPECT_GT(f.get<calyra_entity::Position>(f.player).x, 9.0);

    // Back to the player's own view: the movement goes out again.
    f.relay().camera_target.reset();
    f.mut<Physics>(f.player).velocity = calyra_core::Vec3{0.3, 0, 0.3};
    f.ends.input({200, 0, 0});
    f.game_tick();
    EXPECT_EQ(of_kind<sb::ServerboundMovePlayerPosRot>(f.take_sent()).size(), 1u);
}

// ---------------------------------------------------------------- reports

struct ReportFixture {
    Ends ends;
    App app;
    Entity player;
    static constexpr platform::ecs::ScheduleLabel kStep{"ReportStep"};

    ReportFixture() {
        Relay r = ends.relay();
        r.world_info = WorldInfo{"minecraft:overworld", -64, 384};
        r.placed = true;
        app.world().insert_resource(std::move(r));
        app.add_systems(kStep, platform::ecs::chain(sys<&report_player>, sys<&report_camera>));
        calyra_entity::EntityDimensions dims;
        dims.eye_height = 1.62f;
        player = app.world().spawn(
            calyra_entity::Position{{1, 2, 3}}, Physics{}, dims, Pose::Standing, Sprinting{},
            calyra_entity::LocalEntity{}, calyra_core::MinecraftEntityId{1},
            calyra_entity::EntityKindComponent{registries::EntityKind::Player});
    }
    Relay& relay() { return *app.world().resource_mut<Relay>(); }
    void tick() { app.world().run_schedule(kStep); }
};

TEST(Report, PlayerStateSnapsOnceAfterATeleport) {
    ReportFixture f;
    f.relay().teleported = true;
    f.app.world().get_mut<Physics>(f.player).value()->on_ground = true;
    *f.app.world().get_mut<Pose>(f.player).value() = Pose::Crouching;
    f.tick();
    f.tick();
    const auto states = f.ends.events_of<net_event::PlayerState>();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].snap, 1);
    EXPECT_EQ(states[1].snap, 0);
    EXPECT_EQ(states[0].x, 1.0);
    EXPECT_EQ(states[0].y, 2.0);
    EXPECT_EQ(states[0].z, 3.0);
    EXPECT_EQ(states[0].eye_height, 1.62f);
    EXPECT_EQ(states[0].on_ground, 1);
    EXPECT_EQ(states[0].crouching, 1);
    EXPECT_EQ(states[0].invisible, 0);  // the player has no Invisible
    EXPECT_EQ(states[0].sprinting, 0);
    EXPECT_EQ(states[0].game_time, 1);
    EXPECT_EQ(states[1].game_time, 2);
    EXPECT_LE(std::pair(states[0].time.seconds, states[0].time.nanos),
              std::pair(states[1].time.seconds, states[1].time.nanos));

    f.app.world().insert(f.player, calyra_entity::metadata::Invisible{true});
    f.tick();
    EXPECT_EQ(f.ends.events_of<net_event::PlayerState>().at(0).invisible, 1);
}

TEST(Report, GameTimeFollowsTheTickingState) {
    struct Case {
        const char* what;
        bool frozen;
        std::int32_t steps;
        std::int64_t start;
        std::vector<std::int64_t> expected;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {"running", false, 0, 10, {11, 12, 13, 14, 15}},
        {"frozen with three steps", true, 3, 10, {11, 12, 13, 13, 13}},
        {"frozen", true, 0, 10, {10, 10, 10, 10, 10}},
        {"at the largest value", false, 0, kMax, {kMax, kMax, kMax, kMax, kMax}},
    };
    for (const Case& c : cases) {
        ReportFixture f;
        f.relay().tick_frozen = c.frozen;
        f.relay().tick_steps = c.steps;
        f.relay().game_time = c.start;
        std::vector<std::int64_t> times;
        for (int i = 0; i < 5; ++i) {
            f.tick();
            times.push_back(f.relay().game_time);
        }
        EXPECT_EQ(times, c.expected) << c.what;
        EXPECT_EQ(f.relay().tick_steps, 0) << c.what;
    }

    // Not yet placed: the clock runs but nothing is reported. Without a world
    // or once closed, neither.
    ReportFixture f;
    f.relay().placed = false;
    f.tick();
    EXPECT_EQ(f.relay().game_time, 1);
    f.relay().world_info.reset();
    f.tick();
    f.relay().world_info = WorldInfo{};
    f.relay().placed = true;
    f.relay().closed = true;
    f.tick();
    EXPECT_EQ(f.relay().game_time, 1);
    EXPECT_TRUE(f.ends.events().empty());
}

TEST(Report, CameraOnlyWhenItChanges) {
    ReportFixture f;
    const Entity other = f.app.world().spawn(
        calyra_core::MinecraftEntityId{7},
        calyra_entity::EntityKindComponent{registries::EntityKind::Player}, Pose::Crouching);
    f.app.world().spawn(calyra_core::MinecraftEntityId{8},
                        calyra_entity::EntityKindComponent{registries::EntityKind::Interaction},
                        calyra_entity::metadata::InteractionHeight{2.0f});
    auto cameras = [&] {
        std::vector<std::tuple<std::int32_t, std::int32_t, float>> out;
        for (const auto& c : f.ends.events_of<net_event::Camera>())
            out.emplace_back(c.following, c.entity, c.eye_height);
        return out;
    };
    using Cameras = std::vector<std::tuple<std::int32_t, std::int32_t, float>>;

    f.relay().camera_target = 7;
    f.tick();
    f.tick();
    EXPECT_EQ(cameras(), (Cameras{{1, 7, 1.27f}}));
    *f.app.world().get_mut<Pose>(other).value() = Pose::Standing;
    f.tick();
    EXPECT_EQ(cameras(), (Cameras{{1, 7, 1.62f}}));
    f.relay().camera_target = 8;
    f.tick();
    EXPECT_EQ(cameras(), (Cameras{{1, 8, 0.85f * 2.0f}}));

    // Not known yet: nothing until it shows up two ticks later.
    f.relay().camera_target = 9;
    f.tick();
    f.tick();
    EXPECT_TRUE(cameras().empty());
    calyra_entity::EntityDimensions dims;
    dims.eye_height = 0.3f;
    f.app.world().spawn(calyra_core::MinecraftEntityId{9},
                        calyra_entity::EntityKindComponent{registries::EntityKind::Chicken}, dims);
    f.tick();
    EXPECT_EQ(cameras(), (Cameras{{1, 9, 0.3f}}));

    // Back to the player: exactly one.
    f.relay().camera_target.reset();
    f.tick();
    f.tick();
    const auto back = cameras();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(std::get<0>(back[0]), 0);
}

TEST(Report, EyeHeightsOfFollowedEntities) {
    struct Case {
        registries::EntityKind kind;
        std::optional<Pose> pose;
        std::optional<float> interaction;
        float expected;
    };
    using K = registries::EntityKind;
    const Case cases[] = {
        {K::Player, std::nullopt, std::nullopt, 1.62f},
        {K::Player, Pose::FallFlying, std::nullopt, 0.4f},
        {K::Player, Pose::Sleeping, std::nullopt, 0.2f},
        {K::Player, Pose::Swimming, std::nullopt, 0.4f},
        {K::Player, Pose::SpinAttack, std::nullopt, 0.4f},
        {K::Player, Pose::Crouching, std::nullopt, 1.27f},
        {K::Player, Pose::Dying, std::nullopt, 1.62f},
        {K::Interaction, std::nullopt, std::nullopt, 0.85f},
        {K::Interaction, std::nullopt, 2.0f, 1.7f},
        {K::Chicken, std::nullopt, std::nullopt, 0.0f},
    };
    for (const Case& c : cases) {
        const calyra_entity::metadata::InteractionHeight height{c.interaction.value_or(0)};
        EXPECT_FLOAT_EQ(followed_eye_height(c.kind, nullptr, c.pose ? &*c.pose : nullptr,
                                            c.interaction ? &height : nullptr),
                        c.expected)
            << static_cast<int>(c.kind) << " " << (c.pose ? static_cast<int>(*c.pose) : -1);
    }
}

}  // namespace
}  // namespace client_net::relay
