// Every kind of game command, applied by the relay on its pass.

#include "client-net/relay/requests.hpp"

#include "calyra-protocol/hashed_stack.hpp"
#include "client-net/relay/tests/hands_fixture.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace client_net::relay {
namespace {

namespace sb = calyra_protocol::serverbound::game;
namespace cmd = game_command;
using calyra_client::gameplay::testing::names;
using calyra_client::plugins::inventory::LastSentSelectedHotbarSlot;
using calyra_entity::inventory::Inventory;
using calyra_inventory::ItemStack;
using registries::Item;
using testing::packets_of;
using Names = std::vector<std::string_view>;

// Puts relay_requests on the Last schedule, so that one pass applies whatever commands are
// waiting. Tests change relay or player state first, call run() and then look at the packets it
// returns.
struct RequestsFixture : testing::RelayFixture {
    RequestsFixture() { app.add_systems(platform::ecs::Last, relay_system<&relay_requests>()); }

    // One pass of the network loop with these commands queued before it.
    std::vector<sb::GameServerboundPacket> run(std::vector<GameCommand> commands) {
        // Queues the whole list before the single pass. Tests use this to see how commands of the
        // same pass affect each other; separate run() calls are separate passes.
        for (GameCommand& c : commands) send_game_command(game.to_net, std::move(c));
        pass();
        return take_sent();
    }
    Inventory& inventory() { return mut<Inventory>(player); }
    // The mirror is the authority the inventory is written back from, so
    // both hold the same.
    void put_slot(std::size_t index, ItemStack stack) {
        // The copy must come before the move below it, or the mirror would receive a stack that
        // has already been moved from.
        relay().inventory_mirror.slots[index] = stack;
        *inventory().player_menu.slot_mut(index) = std::move(stack);
    }
    void carry(ItemStack stack) {
        relay().inventory_mirror.carried = stack;
        inventory().carried = std::move(stack);
    }
};

TEST(Requests, CommandsThatNeedNoPlayer) {
    RequestsFixture f;
    // Takes the player out of the game state. Commands that need a player then send nothing, while
    // chat, swings and view distance are still noted on the relay.
    f.remove<calyra_client::client::InGameState>(f.player);
    EXPECT_TRUE(
        f.run({cmd::SendChat{"merhaba"}, cmd::SwingArm{}, cmd::SwingArm{}, cmd::SetViewDistance{4},
               cmd::Respawn{}, cmd::SelectHotbarSlot{2}, cmd::CloseContainer{}})
            .empty());
    // Chat is only queued by this pass; no packet leaves for it here.
    EXPECT_EQ(f.relay().outgoing_chat, std::vector<std::string>{"merhaba"});
    EXPECT_EQ(f.relay().pending_swings, 2u);
    EXPECT_EQ(f.relay().view_distance, 4);
}

TEST(Requests, QuitClosesTheRelayAndNothingMoreIsSent) {
    RequestsFixture f;
    f.run({cmd::Quit{}});
    EXPECT_TRUE(f.relay().closed);
    send_or_close(f.relay(), net_event::Status{"late"});
    EXPECT_TRUE(f.events().empty());
}

TEST(Requests, RespawnAsksTheServer) {
    RequestsFixture f;
    const auto sent = f.run({cmd::Respawn{}});
    ASSERT_EQ(names(sent), Names{"ClientCommand"});
    EXPECT_EQ(packets_of<sb::ServerboundClientCommand>(sent)[0].action,
              sb::ClientCommandAction::PerformRespawn);
}

TEST(Requests, HotbarSelectionTellsTheServerOnce) {
    RequestsFixture f;
    // The hotbar has slots 0 to 8, so 9 is the first number refused. A refused slot must not be
    // recorded as sent either.
    EXPECT_TRUE(f.run({cmd::SelectHotbarSlot{9}, cmd::SelectHotbarSlot{200}}).empty());
    EXPECT_EQ(f.app.world().get<LastSentSelectedHotbarSlot>(f.player), nullptr);

    // The second command must already see the slot recorded by the first one. If the record were
    // written only after the pass, the packet would leave twice.
    auto sent = f.run({cmd::SelectHotbarSlot{3}, cmd::SelectHotbarSlot{3}});
    ASSERT_EQ(names(sent), Names{"SetCarriedItem"});
    EXPECT_EQ(packets_of<sb::ServerboundSetCarriedItem>(sent)[0].slot, 3);
    ASSERT_NE(f.app.world().get<LastSentSelectedHotbarSlot>(f.player), nullptr);
    EXPECT_EQ(f.get<LastSentSelectedHotbarSlot>(f.player).slot, 3);

    // The server already has slot 3.
    EXPECT_TRUE(f.run({cmd::SelectHotbarSlot{3}}).empty());
    // Selections are compared one by one with the last slot sent and not reduced to the final one:
    // from 3 to 0 and back to 3 are two changes, so two packets.
    sent = f.run({cmd::SelectHotbarSlot{0}, cmd::SelectHotbarSlot{3}});
    EXPECT_EQ(names(sent), (Names{"SetCarriedItem", "SetCarriedItem"}));
}

TEST(Requests, ActionKeysOnTheChannelOrAsPackets) {
    RequestsFixture f;
    f.relay().action_channel_open = true;
    auto sent = f.run({cmd::ActionKey{1, 2}, cmd::ActionKey{0, 2}, cmd::ActionKey{3, 9}});
    const auto payloads = packets_of<sb::ServerboundCustomPayload>(sent);
    ASSERT_EQ(payloads.size(), 3u);
    for (const auto& p : payloads) EXPECT_EQ(p.identifier.to_string(), "drovstrike:action");
    // The payload holds the command's second field plus one, then its first field: {1, 2} leaves
    // as 3, 1 and {3, 9} as 10, 3.
    EXPECT_EQ(payloads[0].data, (std::vector<std::uint8_t>{3, 1}));
    EXPECT_EQ(payloads[1].data, (std::vector<std::uint8_t>{3, 0}));
    EXPECT_EQ(payloads[2].data, (std::vector<std::uint8_t>{10, 3}));

    f.relay().action_channel_open = false;
    sent = f.run(
        {cmd::ActionKey{1, 2}, cmd::ActionKey{0, 2}, cmd::ActionKey{1, 4}, cmd::ActionKey{1, 7}});
    // Without the channel, keys fall back to plain game packets, and not every command has one:
    // four commands give just two packets, both the offhand swap.
    ASSERT_EQ(names(sent), (Names{"PlayerAction", "PlayerAction"}));
    for (const auto& a : packets_of<sb::ServerboundPlayerAction>(sent))
        EXPECT_EQ(a.action, sb::PlayerActionKind::SwapItemWithOffhand);

    // The channel is still closed here, so this covers the fallback: a spectator's keys must not
    // turn into player actions.
    f.mut<calyra_core::GameMode>(f.player) = calyra_core::GameMode::Spectator;
    EXPECT_TRUE(f.run({cmd::ActionKey{1, 0}, cmd::ActionKey{1, 1}, cmd::ActionKey{1, 2}}).empty());
}

TEST(Requests, DroppingTheWeaponCrouchesAroundTheDrop) {
    using calyra_client::plugins::movement::ClientMovementState;
    using calyra_client::plugins::movement::LastSentInput;
    using calyra_client::plugins::movement::MoveDirection;
    RequestsFixture f;
    f.mut<ClientMovementState>(f.player).direction = MoveDirection::ForwardLeft;
    f.mut<ClientMovementState>(f.player).wants_sprint = true;
    auto sent = f.run({cmd::ActionKey{1, 1}});
    const auto inputs = packets_of<sb::ServerboundPlayerInput>(sent);
    ASSERT_EQ(inputs.size(), 2u);
    // Both packets repeat the held direction and sprint, and only shift differs. Leaving the keys
    // out would tell the server that the player had let go of them for the moment of the drop.
    EXPECT_TRUE(inputs[0].shift);
    EXPECT_TRUE(inputs[0].forward && inputs[0].left && inputs[0].sprint);
    EXPECT_FALSE(inputs[1].shift);
    EXPECT_TRUE(inputs[1].forward && inputs[1].left && !inputs[1].right && !inputs[1].backward);
    // The record must match the second packet, with shift off again. Otherwise it would disagree
    // with what the server was last told.
    ASSERT_NE(f.app.world().get<LastSentInput>(f.player), nullptr);
    EXPECT_EQ(f.get<LastSentInput>(f.player),
              (LastSentInput{true, false, true, false, false, false, true}));

    // A player who already wants to crouch needs no crouch around the drop, and a closing packet
    // without shift would make them stand up on the server.
    f.mut<ClientMovementState>(f.player).wants_crouch = true;
    EXPECT_TRUE(packets_of<sb::ServerboundPlayerInput>(f.run({cmd::ActionKey{1, 1}})).empty());
}

sb::ServerboundContainerClick only_click(const std::vector<sb::GameServerboundPacket>& sent) {
    const auto clicks = packets_of<sb::ServerboundContainerClick>(sent);
    // An EXPECT does not end the function, so an empty list returns a default click instead of
    // reading clicks[0].
    EXPECT_EQ(clicks.size(), 1u);
    return clicks.empty() ? sb::ServerboundContainerClick{} : clicks[0];
}

// Click packets carry hashed stacks, so expected stacks have to go through the same conversion
// before they can be compared.
sb::HashedStack hashed(const ItemStack& stack) {
    return calyra_client::plugins::inventory::hashed_for_click(
        calyra_protocol::item_hash_summary(stack, calyra_core::RegistryHolder{}));
}

TEST(Requests, ASlotClickIsSimulatedAndSentWithTheChangedSlots) {
    RequestsFixture f;
    f.put_slot(36, ItemStack(Item::Stone, 5));
    f.relay().inventory_mirror.state_id = 12;
    f.inventory().state_id = 12;
    // The fields are the kind of target, the slot, the button and shift. A kind of 1 means a slot;
    // the cases of the next test show 0 and 7 both taken as outside.
    const auto click = only_click(f.run({cmd::InventoryClick{1, 36, 0, 0}}));
    EXPECT_EQ(click.container_id, 0);
    EXPECT_EQ(click.state_id, 12);
    EXPECT_EQ(click.slot_num, 36);
    EXPECT_EQ(click.button_num, 0);
    EXPECT_EQ(click.click_type, sb::ClickType::Pickup);
    // Only slots changed by the simulated click are listed. Picking up all 5 stones empties slot
    // 36, so its new content is the empty stack and the stones are reported as carried.
    ASSERT_EQ(click.changed_slots.size(), 1u);
    EXPECT_EQ(click.changed_slots[0].slot, 36);
    EXPECT_EQ(click.changed_slots[0].stack, sb::HashedStack{});
    EXPECT_EQ(click.carried_item, hashed(ItemStack(Item::Stone, 5)));
    // The simulation is also written to the player's inventory at once, without waiting for an
    // answer from the server.
    EXPECT_EQ(f.inventory().carried, ItemStack(Item::Stone, 5));
    EXPECT_TRUE(f.inventory().player_menu.slot(36)->is_empty());
}

TEST(Requests, ClickKinds) {
    struct Case {
        const char* name;
        cmd::InventoryClick click;
        bool carrying;
        std::int16_t slot_num;
        std::uint8_t button;
        sb::ClickType type;
        std::int32_t carried_after;
    };
    // The carried count tells the outcomes apart. With 4 dirt in hand, a right click on 5 stones
    // swaps the two stacks and leaves 5, because different items do not stack. A right click
    // outside throws one, 4 - 1 = 3, and a left click throws all 4. Outside clicks use slot number
    // -999.
    const Case cases[] = {
        {"shift with an empty hand moves the stack",
         {1, 36, 0, 1},
         false,
         36,
         0,
         sb::ClickType::QuickMove,
         0},
        {"shift with a stack in hand picks up",
         {1, 36, 1, 1},
         true,
         36,
         1,
         sb::ClickType::Pickup,
         5},
        {"left outside throws the whole stack",
         {0, 0, 0, 0},
         true,
         -999,
         0,
         sb::ClickType::Pickup,
         0},
        {"right outside throws one item", {7, 0, 1, 0}, true, -999, 1, sb::ClickType::Pickup, 3},
    };
    for (const Case& c : cases) {
        RequestsFixture f;
        f.put_slot(36, ItemStack(Item::Stone, 5));
        if (c.carrying) f.carry(ItemStack(Item::Dirt, 4));
        const auto click = only_click(f.run({cmd::InventoryClick{c.click}}));
        EXPECT_EQ(click.slot_num, c.slot_num) << c.name;
        EXPECT_EQ(click.button_num, c.button) << c.name;
        EXPECT_EQ(click.click_type, c.type) << c.name;
        EXPECT_EQ(f.inventory().carried.count(), c.carried_after) << c.name;
    }
}

TEST(Requests, ClicksThatAreIgnored) {
    RequestsFixture f;
    f.put_slot(36, ItemStack(Item::Stone, 5));
    // With an empty hand there is nothing to throw outside. The player menu ends at slot 45, so 46
    // is the first one refused. 65535 would become -1 in the packet's signed 16-bit slot number,
    // so the range has to be checked before narrowing.
    EXPECT_TRUE(f.run({cmd::InventoryClick{0, 0, 0, 0}, cmd::InventoryClick{1, 46, 0, 0},
                       cmd::InventoryClick{1, 65535, 1, 1}})
                    .empty());
    // While a container is open, the player menu is not the one on screen. The click is neither
    // sent nor simulated, so the stones stay in slot 36.
    f.relay().inventory_mirror.container_open = true;
    EXPECT_TRUE(f.run({cmd::InventoryClick{1, 36, 0, 0}}).empty());
    EXPECT_EQ(*f.inventory().player_menu.slot(36), ItemStack(Item::Stone, 5));
}

TEST(Requests, ClosingSendsTheOpenContainersId) {
    RequestsFixture f;
    // With no container open, the close still goes out, with id 0 for the player's own inventory.
    auto sent = f.run({cmd::CloseContainer{}});
    ASSERT_EQ(names(sent), Names{"ContainerClose"});
    EXPECT_EQ(packets_of<sb::ServerboundContainerClose>(sent)[0].container_id, 0);
    f.relay().inventory_mirror.container_open = true;
    f.relay().inventory_mirror.container_id = 5;
    sent = f.run({cmd::CloseContainer{}});
    EXPECT_EQ(packets_of<sb::ServerboundContainerClose>(sent).at(0).container_id, 5);
}

TEST(Requests, ScreenMetricsLeaveOnceWithTheLastValues) {
    RequestsFixture f;
    // Kept while the server has no action channel.
    EXPECT_TRUE(f.run({cmd::ScreenMetrics{640, 480, 2, 0}}).empty());
    EXPECT_TRUE(f.relay().screen_metrics_dirty);
    f.relay().action_channel_open = true;
    // Three changes in one pass give one payload. The values only mark the metrics as dirty, and
    // the send happens once with the last ones, so the 640 by 480 kept from before never leaves.
    auto sent = f.run({cmd::ScreenMetrics{800, 600, 2, 0}, cmd::ScreenMetrics{1024, 768, 3, 0},
                       cmd::ScreenMetrics{1920, 1080, 4, 1}});
    EXPECT_EQ(names(sent), Names{"CustomPayload"});
    EXPECT_FALSE(f.relay().screen_metrics_dirty);
    EXPECT_EQ(f.relay().screen_metrics, (ScreenMetricsValue{1920, 1080, 4, 1}));
    // Only the spare byte changed.
    EXPECT_TRUE(f.run({cmd::ScreenMetrics{1920, 1080, 4, 9}}).empty());
}

TEST(Requests, ACustomClickActionGoesStraightToTheOneConnection) {
    using calyra_client::ConnectionState;
    using calyra_client::RawConnection;
    RequestsFixture f;
    // Without a connection it is dropped.
    f.run({cmd::CustomClickAction{"a:b", {0}}});
    f.insert(f.player, RawConnection::detached(ConnectionState::Game));
    // Nothing shows up among the sent packets, because the action is written to the connection as
    // raw bytes. The single entry read below also shows that the earlier action was dropped and
    // not kept for later.
    EXPECT_TRUE(f.run({cmd::CustomClickAction{"a:b", {0}}}).empty());
    const auto& kept = f.get<RawConnection>(f.player).kept();
    ASSERT_EQ(kept.size(), 1u);
    // After the leading 68 come the length 3 and the text "a:b", then the length 1 and the one
    // data byte 0.
    EXPECT_EQ(kept[0], (std::vector<std::uint8_t>{68, 3, 'a', ':', 'b', 1, 0}));

    // A second local connection: nobody can tell which one is meant.
    const platform::ecs::Entity other = f.app.world().spawn(
        calyra_entity::LocalEntity{}, RawConnection::detached(ConnectionState::Game));
    // With two candidates the action goes to neither: the first connection still has its one entry
    // and the second has none.
    f.run({cmd::CustomClickAction{"a:b", {0}}});
    EXPECT_EQ(f.get<RawConnection>(f.player).kept().size(), 1u);
    EXPECT_TRUE(f.get<RawConnection>(other).kept().empty());
}

TEST(Requests, ButtonEdgesAreCountedOncePerPress) {
    RequestsFixture f;
    f.hold(true, true);
    // Two passes with both buttons held count as one press each, because a press is counted only
    // when a button goes from up to down.
    f.run({});
    f.run({});
    EXPECT_EQ(f.relay().attack_presses, 1u);
    EXPECT_EQ(f.relay().use_presses, 1u);
    EXPECT_EQ(f.relay().attack_hold_ticks, 3u);
    f.hold(false, false);
    // This pass lets the relay see the buttons released. Without it, the next hold would look like
    // the same one going on and the second use press would be lost.
    f.run({});
    f.hold(false, true);
    f.run({});
    EXPECT_EQ(f.relay().attack_presses, 1u);
    EXPECT_EQ(f.relay().use_presses, 2u);
}

}  // namespace
}  // namespace client_net::relay
