/*
 * Takes the commands queued by the game thread and turns them into packets to the server, changes
 * of the relay's state, or both. One run samples the hand buttons, looks up the local player and
 * visits the commands in order with a single `Applier`. It then sends the screen metrics if they
 * are due, flushes the collected events and writes the mirror back into the session core's
 * inventory. The inventory mirror leads throughout: slot selection, drops and clicks change it and
 * note the matching events in `pending`. Chat, swings, view distance and metrics only leave state
 * in the relay for later.
 */
#include "client-net/relay/requests.hpp"

#include "calyra-client/gameplay/common.hpp"
#include "client-net/proxy/click_action.hpp"
#include "client-net/relay/hand_buttons.hpp"
#include "client-net/relay/shared_ops.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace client_net::relay {

namespace {

namespace sb = calyra_protocol::serverbound::game;
namespace cmd = game_command;
namespace click = calyra_inventory::click;
using calyra_client::plugins::movement::ClientMovementState;
using calyra_client::plugins::movement::LastSentInput;
using calyra_client::plugins::movement::MoveDirection;
using calyra_entity::inventory::Inventory;
using calyra_inventory::ItemStack;

// Must stay equal to `action_channel` in shared_ops.hpp, which carries the screen metrics, so that
// keys and metrics share one channel.
constexpr std::string_view kActionChannel = "drovstrike:action";
constexpr std::uint8_t kHotbarSlots = 9;
// The highest slot a click may name and the last one copied back into the mirror, so 0 to 45 are
// covered.
constexpr std::uint16_t kLastPlayerSlot = 45;
// The click target that names a slot; any other value is handled as a click outside the slots.
constexpr std::uint16_t kSlotTarget = 1;

// Rebuilds the input packet from the movement state. A diagonal sets two flags: ForwardRight with
// wants_crouch gives forward, right and shift.
sb::ServerboundPlayerInput input_of(const ClientMovementState& movement,
                                    const calyra_entity::Jumping& jumping) {
    sb::ServerboundPlayerInput input;
    switch (movement.direction) {
        case MoveDirection::None:
            break;
        case MoveDirection::Forward:
            input.forward = true;
            break;
        case MoveDirection::Backward:
            input.backward = true;
            break;
        case MoveDirection::Left:
            input.left = true;
            break;
        case MoveDirection::Right:
            input.right = true;
            break;
        case MoveDirection::ForwardRight:
            input.forward = input.right = true;
            break;
        case MoveDirection::ForwardLeft:
            input.forward = input.left = true;
            break;
        case MoveDirection::BackwardRight:
            input.backward = input.right = true;
            break;
        case MoveDirection::BackwardLeft:
            input.backward = input.left = true;
            break;
    }
    input.jump = jumping.value;
    input.shift = movement.wants_crouch;
    input.sprint = movement.wants_sprint;
    return input;
}

// The local player's row for one run. The references point into the query row held by
// `relay_requests`, so a `Player` must not outlive it. `last_sent_slot` is a copy, updated by
// hand, so that a second selection in the same run compares against the first.
struct Player {
    platform::ecs::Entity entity;
    platform::ecs::Mut<Inventory>& inventory;
    calyra_core::GameMode mode;
    const calyra_entity::PlayerAbilities& abilities;
    const calyra_client::WorldHolder& holder;
    const ClientMovementState& movement;
    const calyra_entity::Jumping& jumping;
    std::optional<std::uint8_t> last_sent_slot;
};

// Makes the session core's inventory match the mirror before it is read.
void align_inventory(const InventoryMirror& mirror, platform::ecs::Mut<Inventory>& inventory) {
    // The mirror wins over the session core. The inventory is opened for writing only when the two
    // differ.
    if (mirror_differs(mirror, inventory.get())) write_mirror_to_inventory(mirror, *inventory);
}

// One overload for each command type, picked by std::visit. `player` is empty while no local
// player is in game, and the overloads that use it have to test it first.
struct Applier {
    Relay& relay;
    platform::ecs::Commands& commands;
    std::optional<Player>& player;
    RequestsConnectionQuery& connections;
    PendingEvents& pending;

    // Needs a player: the optional is dereferenced without a test, here and in `drop_one`.
    template <class P>
    void send(P packet) {
        calyra_client::gameplay::send_packet(commands, player->entity, std::move(packet));
    }
    void send_action(std::vector<std::uint8_t> data) {
        send(sb::ServerboundCustomPayload{registries::Identifier(kActionChannel), std::move(data)});
    }
    void drop_one() { drop_held_item(relay, commands, player->entity, pending); }

    // The text is moved out of the command, which is why the overloads take a non-const reference.
    void operator()(cmd::SendChat& c) { relay.outgoing_chat.push_back(std::move(c.text)); }
    void operator()(cmd::SwingArm&) { relay.pending_swings += 1; }
    // The rest of the batch is still visited after this; events sent from then on are dropped.
    void operator()(cmd::Quit&) { relay.closed = true; }
    // `relay_stage` compares this with the session's own value and passes a change on.
    void operator()(cmd::SetViewDistance& c) { relay.view_distance = c.distance; }
    void operator()(cmd::ScreenMetrics& c) {
        const auto& old = relay.screen_metrics;
        // The first report counts as a change. `spare` is not compared, because the payload does
        // not carry it.
        const bool changed = !(old && old->gui_width == c.gui_width &&
                               old->gui_height == c.gui_height && old->gui_scale == c.gui_scale);
        // Or-ed, so that a repeat cannot clear a change still waiting to go out: 427x240 at scale
        // 2 reported twice sets the flag once and leaves it set.
        relay.screen_metrics_dirty = relay.screen_metrics_dirty || changed;
        relay.screen_metrics = ScreenMetricsValue{c.gui_width, c.gui_height, c.gui_scale, c.spare};
    }
    // Written straight to the connection, so it needs a connection but no player in the world.
    void operator()(cmd::CustomClickAction& c) {
        auto connection = connections.single();
        if (!connection) return;
        proxy::send_custom_click_action(**connection, c.id, c.payload);
    }

    void operator()(cmd::SelectHotbarSlot& c) {
        if (!player || c.slot >= kHotbarSlots) return;
        // The mirror follows the selection even when the server already has this slot and no
        // packet is due.
        select_hotbar_slot(relay.inventory_mirror, c.slot, pending);
        if (player->last_sent_slot == c.slot) return;
        send(sb::ServerboundSetCarriedItem{static_cast<std::int16_t>(c.slot)});
        commands.entity(player->entity)
            .insert(calyra_client::plugins::inventory::LastSentSelectedHotbarSlot{c.slot});
        // Selecting 3 and then 3 again in one batch sends one packet; 3, 5, 3 sends three.
        player->last_sent_slot = c.slot;
    }

    void operator()(cmd::ActionKey& c) {
        if (!player) return;
        // With the channel open the server gets the raw key, releases included, and none of the
        // substitutes below apply. Action 0 goes out as byte 1.
        if (relay.action_channel_open) {
            send_action({static_cast<std::uint8_t>(c.action + 1), c.pressed});
            return;
        }
        // Without the channel only presses count, read from bit 0, and a spectator's keys do
        // nothing.
        if ((c.pressed & 1) == 0 || player->mode == calyra_core::GameMode::Spectator) return;
        switch (static_cast<ActionCode>(c.action)) {
            case ActionCode::reload:
                drop_one();
                break;
            // Differs from reload by the crouch around it: the server must see the drop made while
            // crouching. A player walking forward sends forward with shift, the drop, then forward
            // alone; one already crouching sends just the drop.
            case ActionCode::drop_weapon: {
                const sb::ServerboundPlayerInput current =
                    input_of(player->movement, player->jumping);
                if (current.shift) {
                    drop_one();
                    break;
                }
                sb::ServerboundPlayerInput crouched = current;
                crouched.shift = true;
                send(crouched);
                drop_one();
                send(current);
                // Records the input that went out last, which is the restored one and not the
                // crouched one.
                commands.entity(player->entity)
                    .insert(LastSentInput{current.forward, current.backward, current.left,
                                          current.right, current.jump, current.shift,
                                          current.sprint});
                break;
            }
            case ActionCode::interact:
            case ActionCode::buy_menu:
            case ActionCode::inspect:
                // The swap concerns no block, so position, face and sequence carry neutral values.
                send(sb::ServerboundPlayerAction{sb::PlayerActionKind::SwapItemWithOffhand,
                                                 calyra_core::BlockPos{},
                                                 calyra_core::Direction::Down, 0});
                break;
            default:
                break;
        }
    }

    // Applies the click locally first, then tells the server the outcome and copies it into the
    // mirror. It works on the player's own inventory only, hence the return while a container is
    // open.
    void operator()(cmd::InventoryClick& c) {
        if (!player) return;
        InventoryMirror& mirror = relay.inventory_mirror;
        if (mirror.container_open) return;
        const bool carrying =
            mirror.carried.kind() != registries::Item::Air && mirror.carried.count() > 0;
        const std::uint16_t button = c.right_button & 1;
        calyra_inventory::ClickAction operation;
        bool outside = false;
        if (c.target == kSlotTarget) {
            if (c.slot > kLastPlayerSlot) return;
            // Shift makes a quick move only with an empty cursor; with a carried stack a shift
            // click is an ordinary pickup.
            if (carrying || (c.shift & 1) == 0)
                operation.value = click::Pickup{button, c.slot};
            else
                operation.value = click::QuickMove{static_cast<std::uint8_t>(button), c.slot};
        } else {
            if (!carrying) return;
            // A click outside has no slot and uses button 2 for left and 3 for right.
            operation.value = click::Pickup{static_cast<std::uint16_t>(2 + button), std::nullopt};
            outside = true;
        }
        // Must come before the copy below, or differences between mirror and core would be
        // reported as changes made by this click.
        align_inventory(mirror, player->inventory);

        Inventory& inventory = *player->inventory;
        const std::span<const ItemStack> slots = inventory.player_menu.slots();
        // A real copy, since the click changes the slots behind the span in place.
        const std::vector<ItemStack> before(slots.begin(), slots.end());
        // With 5 items carried, the left button empties the cursor and the right one leaves 4.
        if (outside && button == 0) {
            inventory.carried = ItemStack();
        } else if (outside) {
            (void)calyra_inventory::item_stack_split(inventory.carried, 1);
            calyra_inventory::item_stack_normalize(inventory.carried);
        } else {
            // No container is open here, so the player menu fills both menu places.
            calyra_inventory::menu_click(
                calyra_inventory::ClickTarget{inventory.player_menu, inventory.player_menu,
                                              inventory.carried, inventory.quick_craft_stage,
                                              inventory.quick_craft_kind,
                                              inventory.quick_craft_slots},
                operation, player->abilities.instant_break);
        }
        send(click_packet(inventory, operation, before));

        // All slots are copied back, because a quick move can change slots other than the clicked
        // one.
        for (std::size_t i = 0; i <= kLastPlayerSlot; ++i)
            if (const ItemStack* stack = inventory.player_menu.slot(i))
                set_mirror_slot(mirror, i, *stack, pending);
        set_mirror_carried(mirror, inventory.carried, pending);
    }

    // Call it after the click was applied: it compares `before` with the present slots and lists
    // only those that differ, with hashes of their new content. Picking up a whole stack from slot
    // 36 lists slot 36 as empty and the stack as the carried item.
    sb::ServerboundContainerClick click_packet(const Inventory& inventory,
                                               const calyra_inventory::ClickAction& operation,
                                               const std::vector<ItemStack>& before) {
        using calyra_client::plugins::inventory::hashed_for_click;
        using calyra_client::plugins::inventory::slot_changed;
        sb::ServerboundContainerClick packet;
        packet.container_id = 0;
        packet.state_id = static_cast<std::int32_t>(inventory.state_id);
        packet.slot_num = operation.slot_num();
        packet.button_num = operation.button_num();
        packet.click_type = static_cast<sb::ClickType>(operation.click_type());
        const std::span<const ItemStack> after = inventory.player_menu.slots();
        const auto hashed = [](const ItemStack& stack, const calyra_core::RegistryHolder& held) {
            return hashed_for_click(calyra_protocol::item_hash_summary(stack, held));
        };
        const auto fill = [&](const calyra_core::RegistryHolder& held) {
            for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
                if (slot_changed(before[i], after[i]))
                    packet.changed_slots.push_back(
                        sb::ChangedSlot{static_cast<std::int16_t>(i), hashed(after[i], held)});
            packet.carried_item = hashed(inventory.carried, held);
        };
        // Item hashes need the world's registries. The read guard stays alive until `fill` is
        // done; without a shared world an empty holder is used.
        if (player->holder.shared) {
            const auto guard = player->holder.shared->read();
            fill(guard->registry_holder);
        } else {
            fill(calyra_core::RegistryHolder{});
        }
        return packet;
    }

    void operator()(cmd::CloseContainer&) {
        if (!player) return;
        InventoryMirror& mirror = relay.inventory_mirror;
        // The id is read before the mirror is closed; 0 stands for the player's own inventory.
        send(sb::ServerboundContainerClose{mirror.container_open ? mirror.container_id : 0});
        close_container(mirror, pending);
    }

    void operator()(cmd::Respawn&) {
        if (!player) return;
        send(sb::ServerboundClientCommand{sb::ClientCommandAction::PerformRespawn});
    }
};

}  // namespace

void relay_requests(platform::ecs::ResMut<Relay> relay_res, platform::ecs::Commands commands,
                    RequestsPlayerQuery players, RequestsConnectionQuery connections) {
    Relay& relay = *relay_res;
    // Runs before the player lookup, so the buttons are sampled even when nobody is in game.
    sample_hand_buttons(relay);

    auto row = players.single();
    std::optional<Player> player;
    if (row) {
        auto& [entity, inventory, mode, abilities, holder, last_sent, movement, jumping] = *row;
        std::optional<std::uint8_t> last_slot;
        if (last_sent) last_slot = last_sent->slot;
        player.emplace(
            Player{entity, inventory, mode, abilities, holder, movement, jumping, last_slot});
    }

    PendingEvents pending;
    Applier applier{relay, commands, player, connections, pending};
    // The queue is emptied even without a player; commands that need one are then dropped, not
    // kept for later.
    for (GameCommand& command : receive_game_commands(relay.command_receiver))
        std::visit(applier, command);

    // After the loop, so several resizes in one batch send only the last. Until channel and player
    // are both there, the flag stays set and a later run sends the metrics.
    if (relay.screen_metrics_dirty && relay.action_channel_open && player && relay.screen_metrics) {
        const ScreenMetricsValue& m = *relay.screen_metrics;
        applier.send(screen_metrics_payload(m.gui_width, m.gui_height, m.gui_scale));
        relay.screen_metrics_dirty = false;
    }
    flush_pending_events(relay, pending);
    // Slot selection and drops changed only the mirror, so the core's inventory is brought level
    // here.
    if (player) align_inventory(relay.inventory_mirror, player->inventory);
}

template platform::ecs::SystemConfigs relay_system<&relay_requests>();

}  // namespace client_net::relay
