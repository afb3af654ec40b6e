// The hands system on a store: its packets with their sequence numbers,
// swings, the using state and cooldowns.

#include "client-net/relay/hands.hpp"

#include "calyra-client/plugins/mining.hpp"
#include "client-net/relay/tests/hands_fixture.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace client_net::relay {
namespace {

using calyra_inventory::ItemStack;
using registries::Item;

// The player looks along +z at a dirt block.
struct DriveHandsFixture : testing::RelayFixture {
    const calyra_core::BlockPos target{8, 17, 10};
    std::vector<calyra_core::BlockPos> mined;

    DriveHandsFixture() {
        // The hands run in the GameTick schedule, so the tests move them on with game_tick().
        app.add_systems(calyra_entity::GameTick, relay_system<&drive_hands>());
        set(target, calyra_entity::testing::state_of(registries::BlockKind::Dirt));
        // The hands send nothing while this is false, as the placement test below shows.
        relay().placed = true;
        // The hit is written by hand at the middle of the block's north face: the block spans z 10
        // to 11, and a player looking along +z meets its z = 10 side.
        calyra_core::BlockHitResult hit;
        hit.block_pos = target;
        hit.direction = calyra_core::Direction::North;
        hit.location = {8.5, 17.5, 10};
        insert(player, calyra_client::plugins::interact::HitResultComponent{hit});
        app.insert_resource(std::vector<calyra_core::BlockPos>{});
        app.add_observer(platform::ecs::sys<&record_mined>);
    }

    // Static because its address is a template argument of sys, so it has no fixture to write to.
    // The positions go through a resource in the store instead, which has to be there before a
    // block is finished.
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
    using testing::packets_of;
    DriveHandsFixture f;
    f.hold(true, false);
    std::vector<sb::ServerboundPlayerAction> actions;
    std::size_t swings = 0;
    int ticks = 0;
    // Forty is only a cap, so a block that is never finished fails the checks below instead of
    // looping on. The break leaves ticks at the index of the finishing tick: if that is the 15th,
    // ticks is 14, ticks + 1 gives the 15 that ran and ticks + 2 the 16 swings.
    for (; ticks < 40; ++ticks) {
        f.game_tick();
        // Kept in a variable because the lists below read the packets in place.
        const auto sent = f.take_sent();
        swings += packets_of<sb::ServerboundSwing>(sent).size();
        for (const auto& a : packets_of<sb::ServerboundPlayerAction>(sent)) actions.push_back(a);
        if (!f.mined_blocks().empty()) break;
    }
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].action, sb::PlayerActionKind::StartDestroyBlock);
    EXPECT_EQ(actions[1].action, sb::PlayerActionKind::StopDestroyBlock);
    EXPECT_EQ(actions[0].pos, f.target);
    EXPECT_EQ(actions[1].direction, calyra_core::Direction::North);
    // Start and stop draw from one counter, which begins at 1 for a new relay.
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
    using testing::packets_of;
    DriveHandsFixture f;
    // The hit names the store's entity while the packet carries the protocol's id. The index links
    // the two, so the zombie goes in under the same 7 it is spawned with, and that 7 is what the
    // packet must hold.
    const platform::ecs::Entity zombie =
        f.spawn(registries::EntityKind::Zombie, calyra_core::Vec3{8.5, 16, 11}, 7);
    calyra_entity::plugin::indexing::entity_id_index_insert(
        f.mut<calyra_entity::plugin::indexing::EntityIdIndex>(f.player),
        calyra_core::MinecraftEntityId{7}, zombie);
    f.insert(f.player,
             calyra_client::plugins::interact::HitResultComponent{
                 calyra_client::plugins::interact::pick::EntityHitResult{zombie, {8.5, 17, 10.7}}});
    // Well above the limit checked at the end, so a ticker that was not reset cannot pass.
    f.mut<calyra_client::plugins::attack::TicksSinceLastAttack>(f.player).value = 30;
    f.hold(true, false);
    f.game_tick();
    const auto sent = f.take_sent();
    EXPECT_EQ(calyra_client::gameplay::testing::names(sent),
              (std::vector<std::string_view>{"Attack", "Swing"}));
    EXPECT_EQ(packets_of<sb::ServerboundAttack>(sent).at(0).entity_id, 7);
    // Reset by the hands, then counted once by the core's tick.
    EXPECT_LE(f.get<calyra_client::plugins::attack::TicksSinceLastAttack>(f.player).value, 1u);
}

TEST(DriveHands, RequestedSwingsLeaveOnTheSecondTickUnlessAttacking) {
    using calyra_client::gameplay::testing::names;
    DriveHandsFixture f;
    f.relay().pending_swings = 2;
    // The first tick holds both requests back and the second sends them together; the empty check
    // in between is what pins the delay.
    f.game_tick();
    EXPECT_TRUE(f.take_sent().empty());
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"Swing", "Swing"}));

    // Dropped while the attack button is held, and for the ticks after.
    f.remove<calyra_client::plugins::interact::HitResultComponent>(f.player);
    // A miss takes the place of the dirt, so the press below has no block to start breaking.
    f.insert(f.player, calyra_client::plugins::interact::HitResultComponent{
                           calyra_client::plugins::interact::pick::block_miss({}, {})});
    f.hold(true, false);
    f.game_tick();
    f.hold(false, false);
    // Throws away what the press itself sent, so that only the request made next can show up.
    f.take_sent();
    f.relay().pending_swings = 1;
    // Twice the two ticks that the requests above needed, so a swing that was only delayed would
    // still be caught.
    for (int i = 0; i < 4; ++i) f.game_tick();
    EXPECT_EQ(names(f.take_sent()), std::vector<std::string_view>{});
}

TEST(DriveHands, NothingLeavesBeforeThePlayerIsPlacedAndPressesAreDropped) {
    DriveHandsFixture f;
    f.relay().placed = false;
    f.hold(true, false);
    f.game_tick();
    EXPECT_TRUE(f.take_sent().empty());
    // A press left in the count could act later, once the player is placed, so an empty packet
    // list alone is not enough.
    EXPECT_EQ(f.relay().attack_presses, 0u);
    EXPECT_FALSE(f.relay().hand_state.destroying);
}

TEST(DriveHands, SwitchingTheSlotWhileEatingEndsTheUseWithoutARelease) {
    using calyra_client::gameplay::testing::names;
    DriveHandsFixture f;
    f.insert(f.player, calyra_client::plugins::interact::HitResultComponent{
                           calyra_client::plugins::interact::pick::block_miss({}, {})});
    // Slot 36 is the first hotbar slot, the one in hand while selected_slot is 0.
    f.relay().inventory_mirror.slots[36] = ItemStack(Item::Bread, 3);
    // Below the full 20, so the bread can be eaten and the use is held.
    f.insert(f.player, calyra_client::local_player::Hunger{10, 0});
    f.hold(false, true);
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"UseItem"}));
    ASSERT_TRUE(f.relay().hand_state.in_use);
    // Slot 37 is now in hand and empty, so the bread being eaten is no longer the held item.
    f.relay().inventory_mirror.selected_slot = 1;
    f.game_tick();
    EXPECT_FALSE(f.relay().hand_state.in_use);
    f.hold(false, false);
    f.game_tick();
    // Covers both the tick of the slot change and the one after the button went up: neither may
    // send a release.
    EXPECT_EQ(names(f.take_sent()), std::vector<std::string_view>{});
}

TEST(DriveHands, ABowNeedsArrowsAndIsReleasedOrEndedByTheServer) {
    namespace sb = calyra_protocol::serverbound::game;
    using calyra_client::gameplay::testing::names;
    using calyra_entity::metadata::AbstractLivingUsingItem;
    using testing::packets_of;
    DriveHandsFixture f;
    f.insert(f.player,
             calyra_client::plugins::interact::HitResultComponent{
                 calyra_client::plugins::interact::pick::block_miss({}, {})},
             AbstractLivingUsingItem{false});
    f.relay().inventory_mirror.slots[36] = ItemStack(Item::Bow, 1);
    f.hold(false, true);
    f.game_tick();
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"UseItem"}));
    // The use goes out to the server even without arrows, but the bow is not drawn.
    EXPECT_FALSE(f.relay().hand_state.in_use);

    // Letting go for a tick makes the next hold a new press.
    f.hold(false, false);
    f.game_tick();
    // The arrows lie outside the hotbar, so the whole inventory counts and not only the hand.
    f.relay().inventory_mirror.slots[20] = ItemStack(Item::Arrow, 8);
    f.hold(false, true);
    f.game_tick();
    ASSERT_TRUE(f.relay().hand_state.in_use);
    f.take_sent();
    f.hold(false, false);
    f.game_tick();
    const auto sent = f.take_sent();
    ASSERT_EQ(names(sent), (std::vector<std::string_view>{"PlayerAction"}));
    EXPECT_EQ(packets_of<sb::ServerboundPlayerAction>(sent)[0].action,
              sb::PlayerActionKind::ReleaseUseItem);

    // The server ends the use: nothing is released.
    f.hold(false, true);
    f.game_tick();
    ASSERT_TRUE(f.relay().hand_state.in_use);
    // The flag was false when the use began and that did not end it. Only a fall from true to
    // false does, so the test lets the hands see it true for a tick first.
    f.mut<AbstractLivingUsingItem>(f.player).value = true;
    f.game_tick();
    EXPECT_TRUE(f.relay().hand_state.in_use);
    f.mut<AbstractLivingUsingItem>(f.player).value = false;
    f.game_tick();
    EXPECT_FALSE(f.relay().hand_state.in_use);
}

TEST(DriveHands, AFullFoodBarAndACooldownKeepItemsFromBeingUsed) {
    using calyra_client::gameplay::testing::names;
    DriveHandsFixture f;
    f.insert(f.player, calyra_client::plugins::interact::HitResultComponent{
                           calyra_client::plugins::interact::pick::block_miss({}, {})});
    f.relay().inventory_mirror.slots[36] = ItemStack(Item::Bread, 3);
    // A full bar, the counterpart of the 10 in the eating test.
    f.insert(f.player, calyra_client::local_player::Hunger{20, 5});
    f.hold(false, true);
    f.game_tick();
    // The item is still used towards the server; it is just not held in use.
    EXPECT_EQ(names(f.take_sent()), (std::vector<std::string_view>{"UseItem"}));
    EXPECT_FALSE(f.relay().hand_state.in_use);

    f.hold(false, false);
    f.relay().inventory_mirror.slots[36] = ItemStack(Item::EnderPearl, 3);
    // With a cooldown of 2 the press on the second tick sends UseItem without a swing. By the
    // press on the fourth tick it has run out, and the same item swings the hand too.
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
