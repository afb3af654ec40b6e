// Breaking blocks tick by tick: the player-action packets with their
// sequence numbers, the progress messages, creative breaks and the local
// world.

#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace calyra_client::plugins;
using calyra_client::gameplay::testing::GameplayFixture;
using calyra_client::gameplay::testing::of_kind;
using calyra_core::BlockPos;
using calyra_core::Direction;
using calyra_core::Vec3;
using calyra_entity::testing::state_of;
using mining::MineBlockProgressEvent;
using platform::ecs::Entity;
using registries::BlockKind;
namespace sb = calyra_protocol::serverbound::game;

// Gathers the progress messages in the order they are read, so a test can check the whole sequence
// after the block has broken.
struct Progress {
    std::vector<MineBlockProgressEvent> events;
};
void record_progress(platform::ecs::MessageReader<MineBlockProgressEvent> events,
                     platform::ecs::ResMut<Progress> progress) {
    for (const auto& e : events.read()) progress->events.push_back(e);
}

// The player looks along +z at a block at (8, 17, 10).
struct MiningFixture : GameplayFixture {
    const BlockPos target{8, 17, 10};
    // The interact plugin is needed beside the mining plugin because it supplies what the player
    // looks at and the prediction handler the tests inspect.
    MiningFixture() : GameplayFixture(interact::InteractPlugin{}, mining::MiningPlugin{}) {
        // Inserted before the recording system is added, since that system asks for the resource
        // mutably whenever it runs.
        app.insert_resource(Progress{});
        app.add_systems(platform::ecs::Update, platform::ecs::sys<&record_progress>);
        set(target, state_of(BlockKind::Dirt));
        // The block is placed first, so this pass already finds it under the crosshair and the
        // tests start with a valid target.
        pass();
    }
    std::optional<blocks::BlockState> block(BlockPos pos) {
        return world->read()->chunk_store->block_state_at(pos);
    }
    // Taking the packets also empties the queue, so each call returns just the actions sent since
    // the previous one, and packets of other kinds taken with them are discarded.
    std::vector<sb::ServerboundPlayerAction> actions() {
        return of_kind<sb::ServerboundPlayerAction>(take_sent());
    }
};

TEST(Mining, DestroyStage) {
    // The stage is the progress times ten, cut down to a whole number: 0.55 gives 5.5 and so 5.
    // Zero, negative and NaN progress have no stage, whereas 0.05 already has stage 0. A product
    // too large for the result type is held at its maximum, 4294967295.
    const std::pair<float, std::optional<std::uint32_t>> cases[] = {
        {0.0f, std::nullopt},
        {-1.0f, std::nullopt},
        {0.05f, 0u},
        {0.55f, 5u},
        {0.999f, 9u},
        {std::numeric_limits<float>::max(), 4294967295u},
        {std::nanf(""), std::nullopt},
    };
    for (auto [progress, stage] : cases)
        EXPECT_EQ(mining::destroy_stage(progress), stage) << progress;
}

TEST(Mining, HoldingTheButtonBreaksTheBlockOverSeveralTicks) {
    MiningFixture f;
    f.app.world().insert(f.player, mining::LeftClickMine{});
    std::vector<sb::ServerboundPlayerAction> actions;
    int ticks = 0;
    // The limit of 100 ticks ends the loop if the block never breaks. Actions are collected on
    // every tick because f.actions() empties the queue.
    while (f.block(f.target) != blocks::BlockState() && ticks < 100) {
        f.game_tick();
        ++ticks;
        for (const auto& a : f.actions()) actions.push_back(a);
    }
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].action, sb::PlayerActionKind::StartDestroyBlock);
    EXPECT_EQ(actions[0].pos, f.target);
    // The player looks along +z, so the face that is hit is the one turned towards -z, the north
    // face.
    EXPECT_EQ(actions[0].direction, Direction::North);
    EXPECT_EQ(actions[0].seq, 1);
    EXPECT_EQ(actions[1].action, sb::PlayerActionKind::StopDestroyBlock);
    // Start and stop each take a sequence number of their own, counted up from 1.
    EXPECT_EQ(actions[1].seq, 2);
    // Dirt with a bare hand: 1 / 0.5 / 30 a tick, about 15 ticks from the start.
    EXPECT_GE(ticks, 2 + 14);
    // Progress grows by 1/15 a tick, so fourteen steps reach about 0.93 and fifteen about 1. The
    // range is one tick wide, which leaves room for rounding in the float sum.
    EXPECT_LE(ticks, 2 + 15);
    EXPECT_EQ(f.get<mining::MineDelay>(f.player).value, 5);
    EXPECT_FALSE(f.app.world().has<mining::Mining>(f.player));
    // The break is predicted: the server's dirt is remembered.
    const auto& prediction = f.get<interact::BlockStatePredictionHandler>(f.player);
    // The entry must exist before at() is called on it, or the lookup would throw.
    ASSERT_TRUE(prediction.server_states.contains(f.target));
    EXPECT_EQ(prediction.server_states.at(f.target).block_state, state_of(BlockKind::Dirt));

    // Messages written in the last tick reach record_progress in the Update schedule, so one more
    // pass is run before the list is read.
    f.pass();
    const auto& events = f.app.world().resource<Progress>()->events;
    // At least three messages are needed so that the first, the second and the last are different
    // elements.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().stage, std::nullopt);
    // The first message reports zero progress and has no stage; after one step 1/15 times ten is
    // 0.67, which is stage 0.
    EXPECT_EQ(events[1].stage, 0u);
    std::optional<std::uint32_t> last_stage;
    // The first and last messages are left out because both lack a stage. Between them the stage
    // may repeat, as several ticks can share one, but it must not fall.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        ASSERT_TRUE(events[i].stage.has_value());
        if (last_stage) {
            EXPECT_GE(*events[i].stage, *last_stage);
        }
        last_stage = events[i].stage;
    }
    // The closing message carries no stage, which clears the cracks once the block is gone.
    EXPECT_EQ(events.back().stage, std::nullopt);
}

TEST(Mining, CreativeBreaksAtOnceAndLeavesTheFluid) {
    MiningFixture f;
    f.set(f.target, state_of(BlockKind::StoneSlab, {{"type", "top"}, {"waterlogged", "true"}}));
    f.mut<calyra_core::GameMode>(f.player) = calyra_core::GameMode::Creative;
    f.app.world().insert(f.player, mining::LeftClickMine{});
    // The break falls in the second of these ticks, as the delay checked at the end shows: it has
    // been lowered only once since.
    f.game_tick();
    f.game_tick();
    const auto actions = f.actions();
    // A creative break is complete with the start action, so no stop action follows and one
    // sequence number is used.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].action, sb::PlayerActionKind::StartDestroyBlock);
    EXPECT_EQ(actions[0].seq, 1);
    // A waterlogged slab leaves its fluid, so the position does not end as the empty BlockState()
    // that the dirt test waits for.
    EXPECT_EQ(f.block(f.target), blocks::BlockState::from_id(94));
    // Set to 5 by the break, then lowered once in the same tick.
    EXPECT_EQ(f.get<mining::MineDelay>(f.player).value, 4);
}

TEST(Mining, CreativeWithASwordSendsButKeepsTheBlock) {
    MiningFixture f;
    f.mut<calyra_core::GameMode>(f.player) = calyra_core::GameMode::Creative;
    *f.mut<calyra_entity::inventory::Inventory>(f.player).player_menu.slot_mut(36) =
        calyra_inventory::ItemStack(registries::Item::DiamondSword, 1);
    // The last field is the force flag. It can be false here because the target is already under
    // the crosshair.
    f.write(mining::StartMiningBlockEvent{f.player, f.target, false});
    f.game_tick();
    // The start action is still sent to the server, but the local world must not predict a break
    // while a sword is in the main hand.
    EXPECT_EQ(f.actions().size(), 1u);
    EXPECT_EQ(f.block(f.target), state_of(BlockKind::Dirt));
}

TEST(Mining, RefusedModesSendNothing) {
    for (auto mode : {calyra_core::GameMode::Spectator, calyra_core::GameMode::Adventure}) {
        MiningFixture f;
        f.mut<calyra_core::GameMode>(f.player) = mode;
        f.write(mining::StartMiningBlockEvent{f.player, f.target, false});
        f.game_tick();
        // A second tick gives a request that was merely delayed the time to act, so silence here
        // means it was refused.
        f.game_tick();
        EXPECT_TRUE(f.actions().empty());
        // The refused request must not stay queued on the player.
        EXPECT_FALSE(f.app.world().has<mining::MiningQueued>(f.player));
        EXPECT_EQ(f.block(f.target), state_of(BlockKind::Dirt));
    }
}

TEST(Mining, MovingTheCrosshairAbortsAndRestarts) {
    MiningFixture f;
    const BlockPos above{8, 18, 10};
    f.set(above, state_of(BlockKind::Dirt));
    f.write(mining::StartMiningBlockEvent{f.player, f.target, false});
    f.game_tick();
    f.game_tick();
    auto first = f.actions();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].seq, 1);

    // Look at the block above: the target moves and breaking restarts there.
    f.mut<calyra_entity::LookDirection>(f.player).x_rot = -24.4f;
    // With the eyes 1.62 above the feet and the blocks' near face 1.5 away, looking up 24.4
    // degrees raises the hit point by about 0.68, from the lower block into the one above it.
    f.game_tick();
    f.game_tick();
    const auto actions = f.actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].action, sb::PlayerActionKind::AbortDestroyBlock);
    EXPECT_EQ(actions[0].pos, f.target);
    // The abort carries sequence 0 and takes no number from the counter, so the restart follows
    // the first start's 1 with 2.
    EXPECT_EQ(actions[0].seq, 0);
    EXPECT_EQ(actions[1].action, sb::PlayerActionKind::StartDestroyBlock);
    EXPECT_EQ(actions[1].pos, above);
    EXPECT_EQ(actions[1].seq, 2);

    // Looking at the sky ends breaking without a packet.
    f.mut<calyra_entity::LookDirection>(f.player).x_rot = -90;
    f.game_tick();
    // Mining ends locally although no abort is sent, unlike the move to another block above.
    EXPECT_FALSE(f.app.world().has<mining::Mining>(f.player));
    EXPECT_TRUE(f.actions().empty());
}

TEST(Mining, ARequestWhileLookingElsewhere) {
    MiningFixture f;
    // This block is off the line of sight, so the crosshair still rests on the fixture's target.
    const BlockPos elsewhere{3, 17, 3};
    f.set(elsewhere, state_of(BlockKind::Dirt));
    // Without force it is dropped.
    f.write(mining::StartMiningBlockEvent{f.player, elsewhere, false});
    f.game_tick();
    f.game_tick();
    EXPECT_TRUE(f.actions().empty());
    // With force it starts facing down and keeps going while unseen.
    f.write(mining::StartMiningBlockEvent{f.player, elsewhere, true});
    f.game_tick();
    f.game_tick();
    const auto actions = f.actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].pos, elsewhere);
    // The crosshair gives no hit face for this block, so the direction falls back to Down.
    EXPECT_EQ(actions[0].direction, Direction::Down);
    EXPECT_TRUE(f.app.world().has<mining::Mining>(f.player));
    // Progress above zero shows that mining advances without the block being looked at, where an
    // unforced request was dropped.
    EXPECT_GT(f.get<mining::MineProgress>(f.player).value, 0.0f);
}

}  // namespace
