/*
 * Decides what the player's hands do in one tick, without carrying any of it out. hand_tick first
 * handles the counted presses, or the release of an item in use, then the held attack button,
 * which advances or abandons a block break. Both parts change the same HandState and append to one
 * action list, in the order of the decisions. The countdowns in the state space out repeats across
 * ticks, so hand_tick has to run once per tick.
 */
#include "client-net/relay/hand_control.hpp"

namespace client_net::relay {

namespace {

using calyra_inventory::ItemStack;
namespace act = hand_action;

constexpr std::uint32_t kMissPause = 10;
constexpr std::uint32_t kUseRepeat = 4;
constexpr std::uint32_t kBreakPause = 5;

// Both empty, or equal stacks.
bool same_stack(const ItemStack& a, const ItemStack& b) {
    return (a.is_empty() && b.is_empty()) || a == b;
}

// Swapping the held stack counts as a new break just as aiming at another block does, so earlier
// progress isn't carried over.
bool same_destroy(const HandState& s, const HandTarget& t, const ItemStack& item) {
    return s.destroy_target == t.block_pos && same_stack(item, s.destroy_item);
}

void stop_destroying(HandState& s, HandActions& actions) {
    if (!s.destroying) return;
    if (s.destroy_target) actions.push_back(act::AbortDestroy{0, *s.destroy_target});
    s.destroying = false;
    s.destroy_progress = 0.0f;
    actions.push_back(act::ResetAttackTicker{});
}

act::UseItemOn use_on(std::uint8_t hand, const HandTarget& t) {
    return act::UseItemOn{hand, t.location, t.block_pos, t.direction, t.inside, t.world_border};
}

// One hand's turn of an item use; true when the use is over for this press.
bool use_hand(HandState& s, const HandTarget& t, std::uint8_t hand, HandActions& actions) {
    const bool main = hand == kMainHand;
    const ItemStack& stack = main ? t.main_hand : t.off_hand;
    if (t.is_block()) {
        actions.push_back(use_on(hand, t));
        if (t.spectator) return true;
        if (main && t.kind == TargetKind::UsableBlock) {
            actions.push_back(act::Swing{kMainHand});
            return true;
        }
    } else if (t.is_entity()) {
        actions.push_back(act::InteractEntity{hand, t.sneak, t.entity_id, t.location});
    }
    // Returning false lets begin_item_use try the off hand, even after a block or entity action
    // was queued above.
    if (!holds_item(stack) || t.spectator) return false;
    actions.push_back(act::UseItem{hand});
    switch (main ? t.main_use : t.off_use) {
        case HandUseKind::Pass:
            return !main;
        case HandUseKind::Consumed:
            return true;
        case HandUseKind::ConsumedSwinging:
            actions.push_back(act::Swing{hand});
            return true;
        case HandUseKind::StartUsing:
            if (!s.in_use) {
                s.in_use = stack;
                s.use_hand = hand;
            }
            return true;
    }
    return true;
}

}  // namespace

// Gives {false, false} when breaking is forbidden, {true, true} when one action broke the block
// and {true, false} when a timed break is running. A timed break remembers the stack with the
// position, so that same_destroy can tell later whether it still applies.
std::pair<bool, bool> begin_block_destroy(HandState& s, const HandTarget& t, const ItemStack& item,
                                          bool creative, HandActions& actions) {
    if (t.adventure_blocked) return {false, false};
    if (creative) {
        actions.push_back(act::StartDestroy{t.direction, true, t.block_pos});
        s.destroy_delay = kBreakPause;
        return {true, true};
    }
    if (s.destroying) {
        if (same_destroy(s, t, item)) return {true, false};
        if (s.destroy_target) actions.push_back(act::AbortDestroy{t.direction, *s.destroy_target});
    }
    // One tick's progress can be enough: 1.2 breaks at once, while 0.25 begins a timed break.
    if (!t.is_air && t.progress >= 1.0f) {
        actions.push_back(act::StartDestroy{t.direction, true, t.block_pos});
        return {true, true};
    }
    s.destroying = true;
    s.destroy_target = t.block_pos;
    s.destroy_item = item;
    s.destroy_progress = 0.0f;
    actions.push_back(act::StartDestroy{t.direction, false, t.block_pos});
    return {true, false};
}

void begin_item_use(HandState& s, const HandTarget& t, HandActions& actions) {
    if (s.destroying) return;
    // Set to 4 and counted down at the start of each later tick, so a held button repeats the use
    // on the fourth tick after this one.
    s.use_delay = kUseRepeat;
    if (use_hand(s, t, kMainHand, actions)) return;
    use_hand(s, t, kOffHand, actions);
}

HandActions hand_tick(HandState& s, const HandButtons& b, const HandTarget& t) {
    s.use_delay = count_down(s.use_delay);
    HandActions actions;
    bool left_click = true;
    if (!s.in_use) {
        bool broke = false;
        for (std::uint32_t i = 0; i < b.attack_presses; ++i) {
            // Outside creative, a miss earlier in this same loop also swallows the presses left in
            // it.
            if (s.miss_ticks != 0) continue;
            if (t.spectator) {
                actions.push_back(act::SpectateEntity{
                    t.is_entity() ? std::optional<std::int32_t>(t.entity_id) : std::nullopt});
                broke = true;
            } else if (t.is_entity()) {
                actions.push_back(act::Attack{t.entity_id});
                actions.push_back(act::ResetAttackTicker{});
                actions.push_back(act::Swing{kMainHand});
            } else if (t.is_block() && !t.is_air) {
                const auto [started, at_once] =
                    begin_block_destroy(s, t, t.main_hand, t.creative, actions);
                broke = broke || at_once;
                actions.push_back(act::Swing{kMainHand});
            } else {
                if (!t.creative) s.miss_ticks = kMissPause;
                actions.push_back(act::ResetAttackTicker{});
                actions.push_back(act::Swing{kMainHand});
            }
        }
        for (std::uint32_t i = 0; i < b.use_presses; ++i) begin_item_use(s, t, actions);
        if (b.use_held && s.use_delay == 0 && !s.in_use) begin_item_use(s, t, actions);
        // A press that broke a block, or was spent by a spectator, keeps the held-button step from
        // acting in the same tick.
        left_click = !broke;
    } else if (!b.use_held) {
        actions.push_back(act::ReleaseUseItem{});
        s.in_use.reset();
    }

    if (left_click && b.attack_held) {
        if (s.miss_ticks != 0 || s.in_use) {
        } else if (!t.is_block()) {
            stop_destroying(s, actions);
        } else if (t.is_air) {
        } else if (s.destroy_delay != 0) {
            // The delay shrinks only here, with the button held on a non-air block: once 5 is set,
            // five such ticks just swing and the sixth may break again.
            s.destroy_delay -= 1;
            actions.push_back(act::Swing{kMainHand});
        } else if (t.creative) {
            s.destroy_delay = kBreakPause;
            actions.push_back(act::StartDestroy{t.direction, true, t.block_pos});
            actions.push_back(act::Swing{kMainHand});
        } else if (same_destroy(s, t, t.main_hand)) {
            // With progress 0.25 and no delay, the press tick itself already adds 0.25 to the 0
            // set by begin_block_destroy, and the fourth held tick reaches 1.0 and finishes.
            s.destroy_progress += t.progress;
            if (s.destroy_progress >= 1.0f) {
                s.destroying = false;
                actions.push_back(act::FinishDestroy{t.direction, t.block_pos});
                s.destroy_progress = 0.0f;
                s.destroy_delay = kBreakPause;
            }
            actions.push_back(act::Swing{kMainHand});
        } else if (begin_block_destroy(s, t, t.main_hand, false, actions).first) {
            actions.push_back(act::Swing{kMainHand});
        }
    } else {
        // Letting go of attack cancels the miss pause, so the next press counts at once.
        s.miss_ticks = 0;
        if (!s.in_use) stop_destroying(s, actions);
    }
    s.miss_ticks = count_down(s.miss_ticks);
    return actions;
}

}  // namespace client_net::relay
