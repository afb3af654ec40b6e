// The hand controller tick by tick, and its packets with their sequence
// numbers.

#include "client-net/relay/hands.hpp"

#include "calyra-client/gameplay/mining.hpp"
#include "client-net/relay/tests/hands_fixture.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace client_net::relay {
namespace {

using calyra_inventory::ItemStack;
using registries::Item;
using Trace = std::vector<std::string>;
namespace act = hand_action;

std::string hand_name(std::uint8_t hand) {
    return hand == kMainHand ? "main" : "off";
}

std::string show(const HandAction& action) {
    return std::visit(
        [](const auto& a) -> std::string {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, act::Swing>)
                return a.hand == kMainHand ? "swing" : "swing off";
            else if constexpr (std::is_same_v<A, act::StartDestroy>)
                return a.instant ? "start instant" : "start";
            else if constexpr (std::is_same_v<A, act::AbortDestroy>)
                return fmt::format("abort {},{},{} face {}", a.pos.x, a.pos.y, a.pos.z,
                                   a.direction);
            else if constexpr (std::is_same_v<A, act::FinishDestroy>)
                return "finish";
            else if constexpr (std::is_same_v<A, act::Attack>)
                return fmt::format("attack {}", a.entity_id);
            else if constexpr (std::is_same_v<A, act::SpectateEntity>)
                return a.entity_id ? fmt::format("spectate {}", *a.entity_id) : "spectate";
            else if constexpr (std::is_same_v<A, act::InteractEntity>)
                return "interact " + hand_name(a.hand);
            else if constexpr (std::is_same_v<A, act::UseItemOn>)
                return "use on " + hand_name(a.hand);
            else if constexpr (std::is_same_v<A, act::UseItem>)
                return "use " + hand_name(a.hand);
            else if constexpr (std::is_same_v<A, act::ReleaseUseItem>)
                return "release";
            else
                return "reset";
        },
        action);
}

Trace tick(HandState& state, const HandButtons& buttons, const HandTarget& target) {
    Trace out;
    for (const HandAction& a : hand_tick(state, buttons, target)) out.push_back(show(a));
    return out;
}

HandTarget block_at(calyra_core::BlockPos pos, float progress) {
    HandTarget t;
    t.kind = TargetKind::Block;
    t.block_pos = pos;
    t.direction = 1;
    t.progress = progress;
    return t;
}

const HandButtons kPress{1, 0, true, false};
const HandButtons kHeld{0, 0, true, false};
const HandButtons kIdle{};

TEST(HandTick, SurvivalBreakingAccumulatesThenPausesBeforeTheNextBlock) {
    HandState s;
    const HandTarget first = block_at({1, 2, 3}, 0.25f);
    EXPECT_EQ(tick(s, kPress, first), (Trace{"start", "swing", "swing"}));
    EXPECT_FLOAT_EQ(s.destroy_progress, 0.25f);
    EXPECT_EQ(tick(s, kHeld, first), (Trace{"swing"}));
    EXPECT_EQ(tick(s, kHeld, first), (Trace{"swing"}));
    EXPECT_FLOAT_EQ(s.destroy_progress, 0.75f);
    EXPECT_EQ(tick(s, kHeld, first), (Trace{"finish", "swing"}));
    EXPECT_FALSE(s.destroying);

    const HandTarget next = block_at({1, 2, 4}, 0.25f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tick(s, kHeld, next), (Trace{"swing"})) << i;
    EXPECT_EQ(tick(s, kHeld, next), (Trace{"start", "swing"}));
    EXPECT_EQ(s.destroy_target, next.block_pos);
}

TEST(HandTick, CreativeBreaksOnThePressAndThenEverySixthTick) {
    HandState s;
    HandTarget t = block_at({0, 0, 0}, 0.01f);
    t.creative = true;
    EXPECT_EQ(tick(s, kPress, t), (Trace{"start instant", "swing"}));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(tick(s, kHeld, t), (Trace{"swing"}));
        EXPECT_EQ(tick(s, kHeld, t), (Trace{"start instant", "swing"}));
    }
}

TEST(HandTick, AnInstantBlockBreaksOnThePressWithoutContinuing) {
    HandState s;
    EXPECT_EQ(tick(s, kPress, block_at({0, 0, 0}, 1.5f)), (Trace{"start instant", "swing"}));
    EXPECT_FALSE(s.destroying);
}

TEST(HandTick, LookingAwayOrReleasingAbortsTheDestroy) {
    HandState s;
    const HandTarget block = block_at({4, 5, 6}, 0.1f);
    tick(s, kPress, block);
    HandTarget miss;
    EXPECT_EQ(tick(s, kHeld, miss), (Trace{"abort 4,5,6 face 0", "reset"}));
    EXPECT_FALSE(s.destroying);
    EXPECT_EQ(s.destroy_progress, 0.0f);

    tick(s, kPress, block);
    EXPECT_EQ(tick(s, kIdle, block), (Trace{"abort 4,5,6 face 0", "reset"}));

    // Another block while breaking: the old one is aborted with the new face.
    tick(s, kPress, block);
    HandTarget other = block_at({4, 5, 7}, 0.1f);
    other.direction = 3;
    EXPECT_EQ(tick(s, kHeld, other), (Trace{"abort 4,5,6 face 3", "start", "swing"}));
}

TEST(HandTick, AttackPressesAtNothingAndAtEntities) {
    HandTarget nothing;
    {
        HandState s;
        EXPECT_EQ(tick(s, {2, 0, true, false}, nothing), (Trace{"reset", "swing"}));
        // The pause also holds off the next press while the button is held.
        EXPECT_EQ(tick(s, kPress, nothing), Trace{});
        // Releasing the button ends it at once.
        EXPECT_EQ(tick(s, kIdle, nothing), Trace{});
        EXPECT_EQ(tick(s, kPress, nothing), (Trace{"reset", "swing"}));
    }
    {
        HandState s;
        HandTarget creative = nothing;
        creative.creative = true;
        EXPECT_EQ(tick(s, {2, 0, true, false}, creative),
                  (Trace{"reset", "swing", "reset", "swing"}));
    }
    HandTarget entity;
    entity.kind = TargetKind::Entity;
    entity.entity_id = 7;
    {
        HandState s;
        EXPECT_EQ(tick(s, kPress, entity), (Trace{"attack 7", "reset", "swing"}));
    }
    for (auto [target, expected] :
         {std::pair{entity, Trace{"spectate 7"}}, std::pair{nothing, Trace{"spectate"}}}) {
        HandState s;
        target.spectator = true;
        EXPECT_EQ(tick(s, {1, 0, false, false}, target), expected);
    }
}

TEST(HandTick, UsingOnBlocksFollowsSneakAndTheItems) {
    HandTarget chest = block_at({0, 64, 0}, 0.1f);
    chest.kind = TargetKind::UsableBlock;
    chest.main_hand = ItemStack(Item::DiamondSword, 1);
    const HandButtons use{0, 1, false, true};
    {
        HandState s;
        EXPECT_EQ(tick(s, use, chest), (Trace{"use on main", "swing"}));
    }
    // Sneaking makes the chest a plain block; the sword does nothing, so the
    // off hand follows.
    HandTarget sneaking = chest;
    sneaking.kind = TargetKind::Block;
    sneaking.off_hand = ItemStack(Item::Torch, 1);
    {
        HandState s;
        EXPECT_EQ(tick(s, use, sneaking),
                  (Trace{"use on main", "use main", "use on off", "use off"}));
    }
    // No use while breaking.
    {
        HandState s;
        tick(s, kPress, sneaking);
        EXPECT_EQ(tick(s, {0, 1, true, true}, sneaking), (Trace{"swing"}));
    }
}

TEST(HandTick, HeldUseRepeatsEveryFourTicks) {
    HandState s;
    HandTarget t;
    t.main_hand = ItemStack(Item::Snowball, 16);
    t.main_use = HandUseKind::ConsumedSwinging;
    EXPECT_EQ(tick(s, {0, 1, false, true}, t), (Trace{"use main", "swing"}));
    const HandButtons held{0, 0, false, true};
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tick(s, held, t), Trace{});
        EXPECT_EQ(tick(s, held, t), (Trace{"use main", "swing"}));
    }
}

TEST(HandTick, ABowIsHeldInUseUntilReleased) {
    HandState s;
    HandTarget t;
    t.main_hand = ItemStack(Item::Bow, 1);
    t.main_use = HandUseKind::StartUsing;
    EXPECT_EQ(tick(s, {0, 1, false, true}, t), (Trace{"use main"}));
    ASSERT_TRUE(s.in_use);
    EXPECT_EQ(s.use_hand, kMainHand);
    // Presses while in use are discarded.
    EXPECT_EQ(tick(s, {1, 1, true, true}, t), Trace{});
    EXPECT_EQ(tick(s, kIdle, t), (Trace{"release"}));
    EXPECT_FALSE(s.in_use);

    HandTarget off = t;
    off.main_hand = ItemStack();
    off.off_hand = ItemStack(Item::Shield, 1);
    off.off_use = HandUseKind::StartUsing;
    EXPECT_EQ(tick(s, {0, 1, false, true}, off), (Trace{"use off"}));
    EXPECT_EQ(s.use_hand, kOffHand);
}

// The player looks along +z at a dirt block.
struct DriveHandsFixture : testing::RelayFixture {
    const calyra_core::BlockPos target{8, 17, 10};
    std::vector<calyra_core::BlockPos> mined;

    DriveHandsFixture() {
        app.add_systems(calyra_entity::GameTick, platform::ecs::sys<&drive_hands>);
        set(target, calyra_entity::testing::state_of(registries::BlockKind::Dirt));
        relay().placed = true;
        calyra_core::BlockHitResult hit;
        hit.block_pos = target;
        hit.direction = calyra_core::Direction::North;
        hit.location = {8.5, 17.5, 10};
        insert(player, calyra_client::plugins::interact::HitResultComponent{hit});
        app.insert_resource(std::vector<calyra_core::BlockPos>{});
        app.add_observer(platform::ecs::sys<&record_mined>);
    }

    static void record_mined(
        platform::ecs::On<calyra_client::plugins::mining::FinishMiningBlockEvent> event,
        platform::ecs::ResMut<std::vector<calyra_core::BlockPos>> mined) {
        mined->push_back(event->position);
    }
    const std::vector<calyra_core::BlockPos>& mined_blocks() {
        return *app.world().resource<std::vector<calyra_core::BlockPos>>();
    }
};

TEST(DriveHands, AttackHeldOnABlockStartsAndStopsWithRisingSequences) {
    namespace sb = calyra_protocol::serverbound::game;
    using calyra_client::gameplay::testing::of_kind;
    DriveHandsFixture f;
    f.hold(true, false);
    std::vector<sb::ServerboundPlayerAction> actions;
    std::size_t swings = 0;
    int ticks = 0;
    for (; ticks < 40; ++ticks) {
        f.game_tick();
        const auto sent = f.take_sent();
        swings += of_kind<sb::ServerboundSwing>(sent).size();
        for (const auto& a : of_kind<sb::ServerboundPlayerAction>(sent)) actions.push_back(a);
        if (!f.mined_blocks().empty()) break;
    }
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].action, sb::PlayerActionKind::StartDestroyBlock);
    EXPECT_EQ(actions[1].action, sb::PlayerActionKind::StopDestroyBlock);
    EXPECT_EQ(actions[0].pos, f.target);
    EXPECT_EQ(actions[1].direction, calyra_core::Direction::North);
    EXPECT_EQ(actions[0].seq, 1);
    EXPECT_EQ(actions[1].seq, 2);
    EXPECT_EQ(f.mined_blocks(), std::vector{f.target});
    // Dirt by hand breaks by 1/15 a tick (the float sum may need one more).
    EXPECT_GE(ticks + 1, 15);
    EXPECT_LE(ticks + 1, 16);
    // A swing on every tick and one more for the press.
    EXPECT_EQ(swings, static_cast<std::size_t>(ticks + 2));
}

TEST(DriveHands, AttackOnAnEntityResetsTheAttackTicker) {
    namespace sb = calyra_protocol::serverbound::game;
    using calyra_client::gameplay::testing::of_kind;
    DriveHandsFixture f;
    const platform::ecs::Entity zombie =
        f.spawn(registries::EntityKind::Zombie, calyra_core::Vec3{8.5, 16, 11}, 7);
    calyra_entity::plugin::indexing::entity_id_index_insert(
        f.mut<calyra_entity::plugin::indexing::EntityIdIndex>(f.player),
        calyra_core::MinecraftEntityId{7}, zombie);
    f.insert(f.player,
             calyra_client::plugins::interact::HitResultComponent{
                 calyra_client::plugins::interact::pick::EntityHitResult{zombie, {8.5, 17, 10.7}}});
    f.mut<calyra_client::plugins::attack::TicksSinceLastAttack>(f.player).value = 30;
    f.hold(true, false);
    f.game_tick();
    const auto sent = f.take_sent();
    EXPECT_EQ(calyra_client::gameplay::testing::names(sent),
              (std::vector<std::string_view>{"Attack", "Swing"}));
    EXPECT_EQ(of_kind<sb::ServerboundAttack>(sent).at(0).entity_id, 7);
    // Reset by the hands, then counted once by the core's tick.
    EXPECT_LE(f.get<calyra_client::plugins::attack::TicksSinceLastAttack>(f.player).value, 1u);
}

TEST(DriveHands, RequestedSwingsLeaveOnTheSecondTickUnlessAttacking) {
    using calyra_client::gameplay::testing::names;
    DriveHandsFixture f;
    f.relay().pending_swings = 2;
    f.game_tick();
    EXPECT_TRUE(f.take_sent().empty());
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"Swing", "Swing"}));

    // Dropped while the attack button is held, and for the ticks after.
    f.remove<calyra_client::plugins::interact::HitResultComponent>(f.player);
    f.insert(f.player, calyra_client::plugins::interact::HitResultComponent{
                           calyra_client::plugins::interact::pick::block_miss({}, {})});
    f.hold(true, false);
    f.game_tick();
    f.hold(false, false);
    f.take_sent();
    f.relay().pending_swings = 1;
    for (int i = 0; i < 4; ++i) f.game_tick();
    EXPECT_EQ(names(f.take_sent()), std::vector<std::string_view>{});
}

TEST(DriveHands, NothingLeavesBeforeThePlayerIsPlacedAndPressesAreDropped) {
    DriveHandsFixture f;
    f.relay().placed = false;
    f.hold(true, false);
    f.game_tick();
    EXPECT_TRUE(f.take_sent().empty());
    EXPECT_EQ(f.relay().attack_presses, 0u);
    EXPECT_FALSE(f.relay().hand_state.destroying);
}

TEST(DriveHands, SwitchingTheSlotWhileEatingEndsTheUseWithoutARelease) {
    using calyra_client::gameplay::testing::names;
    DriveHandsFixture f;
    f.insert(f.player, calyra_client::plugins::interact::HitResultComponent{
                           calyra_client::plugins::interact::pick::block_miss({}, {})});
    f.relay().inventory_mirror.slots[36] = ItemStack(Item::Bread, 3);
    f.insert(f.player, calyra_client::local_player::Hunger{10, 0});
    f.hold(false, true);
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"UseItem"}));
    ASSERT_TRUE(f.relay().hand_state.in_use);
    f.relay().inventory_mirror.selected_slot = 1;
    f.game_tick();
    EXPECT_FALSE(f.relay().hand_state.in_use);
    f.hold(false, false);
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), std::vector<std::string_view>{});
}

TEST(DriveHands, AFullFoodBarAndACooldownKeepItemsFromBeingUsed) {
    using calyra_client::gameplay::testing::names;
    DriveHandsFixture f;
    f.insert(f.player, calyra_client::plugins::interact::HitResultComponent{
                           calyra_client::plugins::interact::pick::block_miss({}, {})});
    f.relay().inventory_mirror.slots[36] = ItemStack(Item::Bread, 3);
    f.insert(f.player, calyra_client::local_player::Hunger{20, 5});
    f.hold(false, true);
    f.game_tick();
    // The item is still used towards the server; it is just not held in use.
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"UseItem"}));
    EXPECT_FALSE(f.relay().hand_state.in_use);

    f.hold(false, false);
    f.relay().inventory_mirror.slots[36] = ItemStack(Item::EnderPearl, 3);
    set_or_remove_named_value(f.relay(), "minecraft:ender_pearl", 2);
    f.game_tick();
    f.hold(false, true);
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"UseItem"}));
    f.hold(false, false);
    f.game_tick();
    f.hold(false, true);
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"UseItem", "Swing"}));
}

}  // namespace
}  // namespace client_net::relay
