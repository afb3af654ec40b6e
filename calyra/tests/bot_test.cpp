// The bot plugin in a store of its own: the held jump, mining and looking
// towards a point.

#include "calyra/bot/bot.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/schedules.hpp"

#include "calyra/tests/messages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace ecs = platform::ecs;
using calyra::testing::Seen;
using ecs::Entity;

TEST(BotJump, HoldsTheJumpForOneTickAndLeavesOtherJumpsAlone) {
    ecs::App app;
    app.add_plugins(calyra::bot::BotPlugin{});
    auto& world = app.world();
    const Entity bot = world.spawn(calyra_entity::LocalEntity{}, calyra_entity::Jumping{});
    const Entity held = world.spawn(calyra_entity::LocalEntity{}, calyra_entity::Jumping{});
    app.update();
    world.write_message(calyra::bot::JumpEvent{bot});
    app.update();
    // This jump is set directly and not through a JumpEvent, so the tick must let go only of the
    // jump the plugin started itself.
    world.get_mut<calyra_entity::Jumping>(held)->write().value = true;
    EXPECT_TRUE(world.get<calyra_entity::Jumping>(bot)->value);
    // The jump has to last until the tick has run, since the tick is what would act on it; only
    // then is it released.
    world.run_schedule(calyra_entity::GameTick);
    EXPECT_FALSE(world.get<calyra_entity::Jumping>(bot)->value);
    EXPECT_TRUE(world.get<calyra_entity::Jumping>(held)->value);
}

TEST(BotMining, TurnsToTheBlockAndStartsBreakingIt) {
    namespace mining = calyra_client::plugins::mining;
    ecs::App app;
    app.add_plugins(calyra::bot::BotPlugin{});
    auto& world = app.world();
    const Entity bot =
        world.spawn(calyra_entity::LocalEntity{}, calyra_entity::Position{{0.5, 0, 0.5}},
                    calyra_entity::LookDirection{});
    Seen<mining::StartMiningBlockEvent> starts(world);
    calyra::bot::start_mining(world, bot, {-2, 1, 0});
    app.update();
    const auto started = starts.take(world);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].position, (calyra_core::BlockPos{-2, 1, 0}));
    EXPECT_TRUE(started[0].force);
    // Towards -x, a little downwards from the eyes.
    const auto* look = world.get<calyra_entity::LookDirection>(bot);
    // The block spans z from 0 to 1, so its middle has the client's own z of 0.5 and the direction
    // is straight along -x, a yaw of 90. A positive pitch looks down.
    EXPECT_NEAR(look->y_rot, 90, 1e-3);
    EXPECT_GT(look->x_rot, 0);
}

TEST(BotLook, AnglesTowardsAPoint) {
    struct Case {
        calyra_core::Vec3 target;
        float yaw;
        float pitch;
    };
    // Yaw 0 faces +z and grows towards -x; pitch grows downwards, so one block down over one block
    // ahead is 45. Straight up has no horizontal direction, and its yaw is expected to be 0.
    const std::vector<Case> cases = {
        {{0, 0, 1}, 0, 0},    {{-1, 0, 0}, 90, 0}, {{1, 0, 0}, -90, 0},
        {{0, 0, -1}, 180, 0}, {{0, -1, 1}, 0, 45}, {{0, 5, 0}, 0, -90},
    };
    for (const Case& c : cases) {
        const auto [yaw, pitch] = calyra::bot::look_angles({0, 0, 0}, c.target);
        // 180 and -180 are the same direction: their difference of 360 has a remainder of 0 and
        // passes.
        EXPECT_NEAR(std::remainder(yaw - c.yaw, 360.0f), 0, 1e-4) << c.target.x << c.target.z;
        EXPECT_NEAR(pitch, c.pitch, 1e-4);
    }
}
}  // namespace
