// The player's side of the relay, system by system in a bare store: the
// sprint and flight rules and the player and camera reports.

#include "calyra-client/plugins/movement.hpp"
#include "calyra-protocol/tests/held.hpp"
#include "client-net/relay/movement.hpp"
#include "client-net/relay/player_report.hpp"
#include "client-net/relay/tests/player_ends.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace client_net::relay {
namespace {

namespace movement = calyra_client::plugins::movement;
namespace sb = calyra_protocol::serverbound::game;
using calyra_client::plugins::packet::game::events::SendGamePacketEvent;
using calyra_entity::Physics;
using calyra_entity::PlayerAbilities;
using calyra_entity::data::Pose;
using calyra_entity::metadata::Sprinting;
using platform::ecs::App;
using platform::ecs::Entity;
using platform::ecs::sys;
using testing::Ends;

// Kept as a resource, so the observer can add to it while the schedule runs and the test can read
// it afterwards.
struct SentPackets {
    std::vector<sb::GameServerboundPacket> packets;
};

// Copies each packet out of its event, in the order sent, so the test can look at them once the
// schedule has run.
void record_sent_packet(platform::ecs::On<SendGamePacketEvent> event,
                        platform::ecs::ResMut<SentPackets> sent) {
    sent->packets.push_back(event->packet);
}

// ---------------------------------------------------------------- sprint

// keep_sprint_while_strafing alone, on a player whose forward impulse the
// case sets.
struct SprintCase {
    // The defaults describe a fed player on land who wants to sprint but does not yet. A case
    // names only what differs, and expected is false unless it says otherwise.
    const char* what;
    float forward = 0;
    bool sprinting = false;  // at the start of the tick
    // Becomes wants_sprint in the movement state. It matters for starting a sprint, not for
    // keeping one.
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
    // The forward part of a diagonal step of length one, 1 / sqrt(2), as when walking forward and
    // sideways together.
    constexpr float kDiagonal = 0.70710677f;
    // The cases sit close to the limits. An impulse of 0.8 can start a sprint and 0.98 cannot, so
    // this system leaves the start at full forward alone. Food of 6 stops a sprint and 7 does not,
    // unless the player can fly. Water stops it unless the player is flying. Crouching blocks only
    // the start, while blindness and a wall end a running sprint.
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
    // A schedule of its own, so one run executes this system and nothing else of the client's
    // tick.
    constexpr platform::ecs::ScheduleLabel kStep{"SprintStep"};
    for (const SprintCase& c : cases) {
        Ends e;
        App app;
        Relay relay = e.relay();
        // The relay's note of the sprint at the start of the tick. It must agree with the
        // Sprinting component set below, or the case would describe two different starts.
        relay.sprint_snapshot = c.sprinting;
        app.world().insert_resource(std::move(relay));
        app.add_systems(kStep, relay_system<&keep_sprint_while_strafing>());
        movement::ClientMovementState state;
        state.move_impulse.forward = c.forward;
        state.wants_sprint = c.wants;
        Physics physics;
        physics.in_water = c.in_water;
        physics.horizontal_collision = c.wall;
        calyra_entity::ActiveEffects effects;
        // The entry's presence in the map is what makes the player blind; its contents stay at
        // their defaults.
        if (c.blind) effects.effects[registries::MobEffect::Blindness] = {};
        calyra_entity::Attributes attributes;
        Sprinting sprinting;
        // Sets the component and the speed modifier together, so a case that starts sprinting also
        // starts with the modifier that the last check looks for.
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
        // The modifier must be there exactly when the flag is set. A flag changed alone would
        // leave the player sprinting at walking speed, or walking at sprinting speed.
        EXPECT_EQ(speed.find(movement::sprinting_modifier().id) != nullptr, c.expected) << c.what;
    }
}

// ---------------------------------------------------------------- flight

TEST(Flight, SpectatorsFlyAndFlyersOnTheGroundLand) {
    // The mode is the game mode's number, 3 for the spectator cases and 1 for the creative ones.
    // The packets field counts what two runs send together.
    struct Case {
        const char* what;
        std::uint8_t mode;
        bool can_fly, flying, on_ground;
        bool expected;
        int packets;
    };
    // A packet goes out only when flying changes. The creative player with flying and on_ground
    // both set lands: flying turns false and one packet says so. The same flags in mode 3 change
    // nothing, so a spectator can touch the ground and fly on.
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
        // Must be registered before the schedule runs, since an observer sees only the events
        // triggered after it was added.
        app.add_observer(sys<&record_sent_packet>);
        app.add_systems(kStep, relay_system<&settle_flight>());
        Physics physics;
        physics.on_ground = c.on_ground;
        PlayerAbilities abilities;
        abilities.can_fly = c.can_fly;
        abilities.flying = c.flying;
        const Entity p =
            app.world().spawn(calyra_client::client::GameMode{c.mode, {}}, physics, abilities,
                              calyra_entity::LocalEntity{}, calyra_entity::HasClientLoaded{});
        app.world().run_schedule(kStep);
        // The second run must find the state settled: a system that sent its packet again would
        // make the count 2 where 1 is expected.
        app.world().run_schedule(kStep);
        EXPECT_EQ(app.world().get<PlayerAbilities>(p)->flying, c.expected) << c.what;
        const auto& sent = app.world().resource<SentPackets>()->packets;
        // ASSERT, because the check below reads sent[0].
        ASSERT_EQ(sent.size(), static_cast<std::size_t>(c.packets)) << c.what;
        if (c.packets) {
            // The packet must carry the new state, not the one the player had before the change.
            EXPECT_EQ(
                calyra_protocol::testing::held<sb::ServerboundPlayerAbilities>(sent[0]).is_flying,
                c.expected)
                << c.what;
        }
    }
}

// ---------------------------------------------------------------- reports

struct ReportFixture {
    // Declared before app, so it exists when the constructor takes the relay from it, and it
    // outlives the store that holds that relay.
    Ends ends;
    App app;
    Entity player;
    static constexpr platform::ecs::ScheduleLabel kStep{"ReportStep"};

    ReportFixture() {
        Relay r = ends.relay();
        // The reports need both a known world and a placed player. Tests that want silence take
        // one of them away again.
        r.world_info = WorldInfo{"minecraft:overworld", -64, 384};
        r.placed = true;
        app.world().insert_resource(std::move(r));
        // The chain fixes the order within a tick: the player's report first, then the camera's.
        app.add_systems(kStep, platform::ecs::chain(relay_system<&report_player>(),
                                                    relay_system<&report_camera>()));
        calyra_entity::EntityDimensions dims;
        dims.eye_height = 1.62f;
        // The player has no Invisible component on purpose, so the reports also run without it;
        // one test adds it later.
        player = app.world().spawn(
            calyra_entity::Position{{1, 2, 3}}, Physics{}, dims, Pose::Standing, Sprinting{},
            calyra_entity::LocalEntity{}, calyra_core::MinecraftEntityId{1},
            calyra_entity::EntityKindComponent{registries::EntityKind::Player});
    }
    // Looks the resource up on each call, so the tests change the very relay that the systems use.
    Relay& relay() { return *app.world().resource_mut<Relay>(); }
    void tick() { app.world().run_schedule(kStep); }
};

// Teleported is set once and two ticks follow. The first report must use the flag up, so that only
// one position is snapped to.
TEST(Report, PlayerStateSnapsOnceAfterATeleport) {
    ReportFixture f;
    f.relay().teleported = true;
    f.app.world().get_mut<Physics>(f.player).value()->on_ground = true;
    *f.app.world().get_mut<Pose>(f.player).value() = Pose::Crouching;
    f.tick();
    f.tick();
    const auto states = f.ends.events_of<net_event::PlayerState>();
    // ASSERT, because the checks below index both reports. Two ticks must give two, even though
    // the player did not move.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].snap, 1);
    EXPECT_EQ(states[1].snap, 0);
    EXPECT_EQ(states[0].position, (calyra_core::Vec3{1, 2, 3}));
    EXPECT_EQ(states[0].eye_height, 1.62f);
    EXPECT_EQ(states[0].on_ground, 1);
    EXPECT_EQ(states[0].crouching, 1);
    EXPECT_EQ(states[0].invisible, 0);  // the player has no Invisible
    EXPECT_EQ(states[0].sprinting, 0);
    // The clock starts at 0 and the first report already says 1, so it advances before the state
    // is sent.
    EXPECT_EQ(states[0].game_time, 1);
    EXPECT_EQ(states[1].game_time, 2);
    // Pairs compare seconds first and nanoseconds second. Equal times are allowed, since two ticks
    // can fall within one reading of the clock.
    EXPECT_LE(std::pair(states[0].time.seconds, states[0].time.nanos),
              std::pair(states[1].time.seconds, states[1].time.nanos));

    f.app.world().insert(f.player, calyra_entity::metadata::Invisible{true});
    f.tick();
    // The earlier call emptied the queue, so the first state here is the one from the tick after
    // the insert.
    EXPECT_EQ(f.ends.events_of<net_event::PlayerState>().at(0).invisible, 1);
}

// Runs five ticks per case and notes the relay's clock after each one.
TEST(Report, GameTimeFollowsTheTickingState) {
    struct Case {
        const char* what;
        bool frozen;
        std::int32_t steps;
        std::int64_t start;
        std::vector<std::int64_t> expected;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // A frozen clock still moves while steps remain: from 10 with three steps it goes 11, 12, 13
    // and then stays at 13. At the largest value it stays put, as adding one to it would be signed
    // overflow.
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
        // Steps must be used up one per tick and stop at 0, not run on into negative numbers.
        EXPECT_EQ(f.relay().tick_steps, 0) << c.what;
    }

    // Not yet placed: the clock runs but nothing is reported. Without a world
    // or once closed, neither.
    ReportFixture f;
    f.relay().placed = false;
    f.tick();
    EXPECT_EQ(f.relay().game_time, 1);
    // With the world gone the clock must hold, so this tick leaves it at 1.
    f.relay().world_info.reset();
    f.tick();
    // World and placement are restored first, so closed is the only thing that can hold back the
    // third tick.
    f.relay().world_info = WorldInfo{};
    f.relay().placed = true;
    f.relay().closed = true;
    f.tick();
    EXPECT_EQ(f.relay().game_time, 1);
    // The queue was not read before, so this covers all three ticks at once.
    EXPECT_TRUE(f.ends.events().empty());
}

TEST(Report, CameraOnlyWhenItChanges) {
    ReportFixture f;
    // Another player, crouching, so its eye height is the crouching 1.27 until its pose changes.
    const Entity other = f.app.world().spawn(
        calyra_core::MinecraftEntityId{7},
        calyra_entity::EntityKindComponent{registries::EntityKind::Player}, Pose::Crouching);
    // An interaction entity's eyes follow from its own height: 0.85 * 2 = 1.7.
    f.app.world().spawn(calyra_core::MinecraftEntityId{8},
                        calyra_entity::EntityKindComponent{registries::EntityKind::Interaction},
                        calyra_entity::metadata::InteractionHeight{2.0f});
    // Each call empties the event queue and drops the other kinds, so a result holds only the
    // camera reports since the call before.
    auto cameras = [&] {
        std::vector<std::tuple<std::int32_t, std::int32_t, float>> out;
        for (const auto& c : f.ends.events_of<net_event::Camera>())
            out.emplace_back(c.following, c.entity, c.eye_height);
        return out;
    };
    using Cameras = std::vector<std::tuple<std::int32_t, std::int32_t, float>>;

    f.relay().camera_target = 7;
    // Two ticks with the same target must give one report; the second finds nothing new.
    f.tick();
    f.tick();
    EXPECT_EQ(cameras(), (Cameras{{1, 7, 1.27f}}));
    *f.app.world().get_mut<Pose>(other).value() = Pose::Standing;
    // The target is still 7, but standing up moves its eyes from 1.27 to 1.62, and that alone must
    // bring a new report.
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
    // A chicken's eye height is taken from its dimensions, here 0.3, not from its pose.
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
    // Following is 0 when the camera is on the player itself.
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
    // A player without a pose, or with one that has no height of its own such as Dying, gets the
    // standing 1.62. An interaction entity without a height counts as 1 high, giving 0.85. The
    // chicken gets 0, as no dimensions are given here.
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
        // The 0 stands in only to build the object. When the case has no height, the call below
        // passes null and the value is not read.
        const calyra_entity::metadata::InteractionHeight height{c.interaction.value_or(0)};
        EXPECT_FLOAT_EQ(followed_eye_height(c.kind, nullptr, c.pose ? &*c.pose : nullptr,
                                            c.interaction ? &height : nullptr),
                        c.expected)
            << static_cast<int>(c.kind) << " " << (c.pose ? static_cast<int>(*c.pose) : -1);
    }
}

}  // namespace
}  // namespace client_net::relay
