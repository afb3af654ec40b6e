/*
 * Turns held and pressed buttons into packets and local effects, one tick at a time. Samples are
 * counted as presses in the relay, the tick takes those counts out, describes what lies under the
 * cross-hair and in the hands, and gives both to hand_tick. The actions that come back are visited
 * in order by a carrier that sends the packets. Target data comes from the inventory mirror, the
 * pick result and the local block store. Hand state, swing counters and cooldowns stay in the
 * relay between runs.
 */
#include "client-net/relay/hands.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-entity/mining.hpp"

#include <algorithm>

namespace client_net::relay {

namespace {

using calyra_inventory::ItemStack;
using calyra_protocol::serverbound::Hand;
namespace sb = calyra_protocol::serverbound::game;
namespace act = hand_action;

// Set again on each sample with attack down. Counting down by one per tick, swings are held back
// in the tick of the last held sample and in the two after it: 3, 2, 1, then free at 0.
constexpr std::uint32_t kAttackHoldTicks = 3;
// Mirror indices: selected slot 0 is 36 and slot 8 is 44, directly before the off hand.
constexpr std::size_t kHotbarFirst = 36;
constexpr std::size_t kOffHandSlot = 45;

}  // namespace

// A destroy in progress, its target and the delay counters are left as they are.
void forget_on_respawn(HandState& state) {
    state.in_use.reset();
}

// Counts a press when a button is down now but was up in the previous sample. Counts add up until
// drive_hands takes them, so several samples before one tick lose no press.
InputState sample_hand_buttons(Relay& relay) {
    const InputState input = relay.shared_input.read();
    const bool attack = input.attack;
    const bool use = input.use_item;
    if (attack) {
        if (!relay.attack_was_held) relay.attack_presses += 1;
        relay.attack_hold_ticks = kAttackHoldTicks;
    }
    if (use && !relay.use_was_held) relay.use_presses += 1;
    relay.attack_was_held = attack;
    relay.use_was_held = use;
    return input;
}

namespace {

// The fallback is static so that the returned reference stays valid. It covers a mirror with too
// few slots and a selected slot that leads past the end.
const ItemStack& mirror_slot(const InventoryMirror& mirror, std::size_t index) {
    static const ItemStack empty;
    return index < mirror.slots.size() ? mirror.slots[index] : empty;
}

calyra_core::Direction direction_of(std::uint8_t face) {
    return static_cast<calyra_core::Direction>(face);
}

// Visitor for the actions of hand_tick. It holds references to the components of the current row,
// so it must not outlive the run that built it.
struct Carrier {
    platform::ecs::Commands& commands;
    platform::ecs::Entity player;
    calyra_client::plugins::interact::BlockStatePredictionHandler& prediction;
    calyra_client::plugins::attack::TicksSinceLastAttack& ticks;
    const calyra_entity::LookDirection& look;

    template <class P>
    void send(P packet) {
        calyra_client::gameplay::send_packet(commands, player, std::move(packet));
    }
    // Begins a new prediction on each call, so call it once per predicted action and send that
    // same number. Abort and release begin none and send 0.
    std::int32_t next_sequence() {
        return static_cast<std::int32_t>(prediction.start_predicting());
    }
    void player_action(sb::PlayerActionKind kind, BlockPos pos, std::uint8_t face,
                       std::int32_t seq) {
        send(sb::ServerboundPlayerAction{kind, pos, direction_of(face), seq});
    }
    void finish_mining(BlockPos pos) {
        commands.trigger(calyra_client::plugins::mining::FinishMiningBlockEvent{player, pos});
    }

    void operator()(const act::Swing& a) { send(sb::ServerboundSwing{static_cast<Hand>(a.hand)}); }
    // The prediction begins before the local break is triggered, and the packet carries its
    // number. An instant break is finished here, alongside the start packet.
    void operator()(const act::StartDestroy& a) {
        const std::int32_t seq = next_sequence();
        if (a.instant) finish_mining(a.pos);
        player_action(sb::PlayerActionKind::StartDestroyBlock, a.pos, a.direction, seq);
    }
    void operator()(const act::AbortDestroy& a) {
        player_action(sb::PlayerActionKind::AbortDestroyBlock, a.pos, a.direction, 0);
    }
    void operator()(const act::FinishDestroy& a) {
        const std::int32_t seq = next_sequence();
        finish_mining(a.pos);
        player_action(sb::PlayerActionKind::StopDestroyBlock, a.pos, a.direction, seq);
    }
    void operator()(const act::Attack& a) { send(sb::ServerboundAttack{a.entity_id}); }
    // Without an entity id the packet goes out with its id field unset.
    void operator()(const act::SpectateEntity& a) {
        sb::ServerboundSpectatorAction packet;
        if (a.entity_id) packet.spectate_entity_id = static_cast<std::uint32_t>(*a.entity_id);
        send(std::move(packet));
    }
    void operator()(const act::InteractEntity& a) {
        send(sb::ServerboundInteract{a.entity_id, static_cast<Hand>(a.hand),
                                     calyra_core::encode_packed_vec3(a.location), a.sneak});
    }
    void operator()(const act::UseItemOn& a) {
        const std::int32_t seq = next_sequence();
        calyra_protocol::serverbound::BlockHit hit;
        hit.block_pos = a.pos;
        hit.direction = direction_of(a.direction);
        hit.location = a.location;
        hit.inside = a.inside;
        hit.world_border = a.world_border;
        send(sb::ServerboundUseItemOn{static_cast<Hand>(a.hand), hit, seq});
    }
    // No block hit goes with this packet, so it carries the player's current look instead.
    void operator()(const act::UseItem& a) {
        const std::int32_t seq = next_sequence();
        send(sb::ServerboundUseItem{static_cast<Hand>(a.hand), seq, look.y_rot, look.x_rot});
    }
    // A release concerns no block, so position, face and sequence are filler zeros or defaults.
    void operator()(const act::ReleaseUseItem&) {
        player_action(sb::PlayerActionKind::ReleaseUseItem, BlockPos{}, 0, 0);
    }
    void operator()(const act::ResetAttackTicker&) { ticks.value = 0; }
};

}  // namespace

// The buttons are sampled before the early returns, so the held flags stay current while the
// player is not placed and a button held throughout is not taken for a new press later.
void drive_hands(platform::ecs::ResMut<Relay> relay_res, platform::ecs::Commands commands,
                 HandsPlayerQuery players, HandsPositionQuery positions) {
    Relay& relay = *relay_res;
    const InputState input = sample_hand_buttons(relay);

    std::uint32_t swings_now = 0;
    if (relay.attack_hold_ticks != 0) {
        relay.pending_swings = 0;
        relay.delayed_swings = 0;
    } else {
        // Two stages delay a swing by one tick: the inner exchange empties the pending count into
        // the delayed one, and the outer returns what was delayed before. With 2 pending and 0
        // delayed, this tick sends 0 and the next sends 2, unless an attack sampled by then clears
        // them.
        swings_now = std::exchange(relay.delayed_swings, std::exchange(relay.pending_swings, 0));
    }
    relay.attack_hold_ticks = count_down(relay.attack_hold_ticks);

    // Taking the counts before the checks below means that presses made while closed or not placed
    // are dropped, not acted on later.
    const HandButtons buttons{std::exchange(relay.attack_presses, 0),
                              std::exchange(relay.use_presses, 0), input.attack, input.use_item};
    if (relay.closed || !relay.placed) {
        relay.delayed_swings = 0;
        return;
    }
    auto row = players.single();
    if (!row) return;
    auto [player, hit, look, mode, holder, attributes, physics, effects, index, abilities, hunger,
          using_item, prediction, ticks] = *row;
    Carrier carrier{commands, player, *prediction, *ticks, look};
    for (std::uint32_t i = 0; i < swings_now; ++i) carrier(act::Swing{kMainHand});

    HandState& state = relay.hand_state;
    // Reacts to a change to false, not to the value alone: a component that is merely still false
    // would otherwise end a use that hand_tick has just started locally.
    if (using_item && using_item->is_changed() && !using_item->get().value) state.in_use.reset();

    const InventoryMirror& mirror = relay.inventory_mirror;
    HandTarget target;
    target.main_hand = mirror_slot(mirror, kHotbarFirst + mirror.selected_slot);
    target.off_hand = mirror_slot(mirror, kOffHandSlot);
    target.creative = mode == calyra_core::GameMode::Creative;
    target.spectator = mode == calyra_core::GameMode::Spectator;
    target.sneak = input.sneak;

    // An entity without a known id or position leaves the target at its default kind. The location
    // is relative to the entity: a hit at y 65 on an entity at y 64 gives 1.
    if (const auto* on_entity = hit.entity()) {
        const auto id = index.id_by_entity(on_entity->entity);
        auto position = positions.get(on_entity->entity);
        if (id && position) {
            const calyra_entity::Position& at = *position;
            target.kind = TargetKind::Entity;
            target.entity_id = id->id;
            target.location = Vec3{on_entity->location.x - at.x, on_entity->location.y - at.y,
                                   on_entity->location.z - at.z};
        }
    } else if (const auto* block = hit.block_looked_at()) {
        // Stays the default state when there is no block store or it has no answer for the
        // position; all the block checks below then work from that default. The read guard ends
        // with its block, before those checks run.
        blocks::BlockState state_at;
        if (holder.shared) {
            const auto guard = holder.shared->read();
            if (guard->chunk_store)
                state_at = guard->chunk_store->block_state_at(block->block_pos)
                               .value_or(blocks::BlockState());
        }
        target.adventure_blocked =
            adventure_break_check(static_cast<std::uint8_t>(mode), target.main_hand, state_at);
        target.progress =
            calyra_entity::mining::destroy_progress(blocks::block_state_definition(state_at),
                                                    target.main_hand, physics, attributes, effects);
        const bool hands_busy = holds_item(target.main_hand) || holds_item(target.off_hand);
        // Sneaking with an item in either hand makes a reacting block count as a plain one, so the
        // item can be used on it. Sneaking with both hands empty still gives UsableBlock.
        if (input.sneak && hands_busy)
            target.kind = TargetKind::Block;
        else
            target.kind =
                block_in_builtin_tags(state_at) ? TargetKind::UsableBlock : TargetKind::Block;
        target.is_air = state_at.id() == 0;
        target.location = block->location;
        target.block_pos = block->block_pos;
        target.direction = static_cast<std::uint8_t>(block->direction);
        target.inside = block->inside;
        target.world_border = block->world_border;
    }

    UseFlags flags;
    flags.has_ammunition = std::any_of(mirror.slots.begin(), mirror.slots.end(), [](const auto& s) {
        return is_ammunition(s.kind()) && s.count() > 0;
    });
    flags.creative = target.creative;
    // Food 19 allows eating and 20 does not, unless the player is invulnerable or has no hunger
    // component.
    flags.can_eat = !hunger || abilities.invulnerable || hunger->food < 20;
    // The other flags hold for both hands, while this one is rewritten per hand, so each
    // item_use_kind call has to follow its own lookup.
    flags.on_cooldown =
        lookup_item_cooldown(relay.named_values, relay.named_values_clock, target.main_hand);
    target.main_use = item_use_kind(target.main_hand, flags);
    flags.on_cooldown =
        lookup_item_cooldown(relay.named_values, relay.named_values_clock, target.off_hand);
    target.off_use = item_use_kind(target.off_hand, flags);

    // hand_tick updates the state and returns its decisions; the order of the packets is the order
    // of that list.
    for (const HandAction& action : hand_tick(state, buttons, target)) std::visit(carrier, action);

    // Ends the use when the hand now holds another kind of item. A changed count of the same kind
    // does not end it, and no release packet is sent from here.
    if (state.in_use) {
        const ItemStack& now = state.use_hand == kOffHand ? target.off_hand : target.main_hand;
        if (state.in_use->kind() != now.kind()) state.in_use.reset();
    }
    // Runs last, so both lookups above saw the clock before it advanced. Runs that return early
    // leave the clock standing.
    tick_item_cooldowns(relay.named_values, relay.named_values_clock);
}

template platform::ecs::SystemConfigs relay_system<&drive_hands>();

}  // namespace client_net::relay
