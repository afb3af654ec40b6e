// The hand controller's decisions tick by tick.

#include "client-net/relay/hand_control.hpp"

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
            // Prints just the fields that the tests compare. The final branch labels whatever has
            // no case above it as "reset", so an action type added later needs its own case or it
            // will read as a reset too.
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

// hand_tick changes the state it is given, so successive calls with the same state form one
// timeline, and the trace keeps the order in which the actions were issued.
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
    // The share of the block broken per tick: 0.25 needs four ticks, and 1 or more breaks the
    // block on the press.
    t.progress = progress;
    return t;
}

// The values are the attack presses and use presses counted for this tick, followed by whether the
// attack and the use button are held.
const HandButtons kPress{1, 0, true, false};
const HandButtons kHeld{0, 0, true, false};
const HandButtons kIdle{};

TEST(HandTick, SurvivalBreakingAccumulatesThenPausesBeforeTheNextBlock) {
    HandState s;
    const HandTarget first = block_at({1, 2, 3}, 0.25f);
    // The press tick does two things: it starts the destroy with one swing, then performs the
    // first held step with another. That is why 0.25 is already reached here and the finish comes
    // on the fourth tick: 0.25, 0.5, 0.75, 1.
    EXPECT_EQ(tick(s, kPress, first), (Trace{"start", "swing", "swing"}));
    EXPECT_FLOAT_EQ(s.destroy_progress, 0.25f);
    EXPECT_EQ(tick(s, kHeld, first), (Trace{"swing"}));
    EXPECT_EQ(tick(s, kHeld, first), (Trace{"swing"}));
    EXPECT_FLOAT_EQ(s.destroy_progress, 0.75f);
    EXPECT_EQ(tick(s, kHeld, first), (Trace{"finish", "swing"}));
    EXPECT_FALSE(s.destroying);

    const HandTarget next = block_at({1, 2, 4}, 0.25f);
    // After a finished block, five held ticks merely swing; the sixth starts the next block. The
    // block is new to the controller from the first of them, so it is the pause that holds it
    // back.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tick(s, kHeld, next), (Trace{"swing"})) << i;
    EXPECT_EQ(tick(s, kHeld, next), (Trace{"start", "swing"}));
    EXPECT_EQ(s.destroy_target, next.block_pos);
}

TEST(HandTick, CreativeBreaksOnThePressAndThenEverySixthTick) {
    HandState s;
    // In creative the progress value does not matter: 0.01 would take a hundred ticks in survival,
    // yet the block breaks at once.
    HandTarget t = block_at({0, 0, 0}, 0.01f);
    t.creative = true;
    EXPECT_EQ(tick(s, kPress, t), (Trace{"start instant", "swing"}));
    for (int round = 0; round < 2; ++round) {
        // The pause is the same as after a survival break: five ticks that only swing, then the
        // next instant break on the sixth.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(tick(s, kHeld, t), (Trace{"swing"}));
        EXPECT_EQ(tick(s, kHeld, t), (Trace{"start instant", "swing"}));
    }
}

TEST(HandTick, AnInstantBlockBreaksOnThePressWithoutContinuing) {
    HandState s;
    EXPECT_EQ(tick(s, kPress, block_at({0, 0, 0}, 1.5f)), (Trace{"start instant", "swing"}));
    // Nothing is left in progress, so no finish or abort has to follow, and there is one swing
    // instead of the two of a slower block.
    EXPECT_FALSE(s.destroying);
}

TEST(HandTick, LookingAwayOrReleasingAbortsTheDestroy) {
    HandState s;
    const HandTarget block = block_at({4, 5, 6}, 0.1f);
    tick(s, kPress, block);
    HandTarget miss;
    // The abort names the block that was being broken, not the current target, which is a miss
    // here. Progress falls back to 0, so looking back at the block begins from scratch.
    EXPECT_EQ(tick(s, kHeld, miss), (Trace{"abort 4,5,6 face 0", "reset"}));
    EXPECT_FALSE(s.destroying);
    EXPECT_EQ(s.destroy_progress, 0.0f);

    tick(s, kPress, block);
    // Releasing sends face 0 even though the target still has face 1. Switching to another block,
    // as below, sends the new target's face instead, and the new block starts in the same tick
    // without a pause.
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
        // Two presses arrive in one tick, but the first one hits nothing and starts a pause, which
        // swallows the second.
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
        // A miss starts no pause in creative, so both presses get through and the pair of actions
        // appears twice.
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
        // The binding copies the pair, which is what allows this assignment: the elements of the
        // list are const. A spectator's press sends one message, with the entity's id if there is
        // one, and no swing.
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
        // The chest takes the click, so the sequence ends there: the sword is not used by itself
        // and the off hand gets no turn.
        EXPECT_EQ(tick(s, use, chest), (Trace{"use on main", "swing"}));
    }
    // Sneaking makes the chest a plain block; the sword does nothing, so the
    // off hand follows.
    HandTarget sneaking = chest;
    // Here sneaking reaches the controller through the target kind and not as a button.
    sneaking.kind = TargetKind::Block;
    sneaking.off_hand = ItemStack(Item::Torch, 1);
    {
        // A hand tries the block first and then its item, the main hand before the off hand. None
        // of the four attempts counts as a success, so all are sent and no swing follows.
        HandState s;
        EXPECT_EQ(tick(s, use, sneaking),
                  (Trace{"use on main", "use main", "use on off", "use off"}));
    }
    // No use while breaking.
    {
        HandState s;
        tick(s, kPress, sneaking);
        // The use press is lost, not postponed; the one swing belongs to the block still being
        // broken.
        EXPECT_EQ(tick(s, {0, 1, true, true}, sneaking), (Trace{"swing"}));
    }
}

TEST(HandTick, HeldUseRepeatsEveryFourTicks) {
    HandState s;
    HandTarget t;
    t.main_hand = ItemStack(Item::Snowball, 16);
    // The kind decides what follows the use: ConsumedSwinging adds a swing, while StartUsing, as
    // for the bow in the next test, adds none and marks the hand as in use.
    t.main_use = HandUseKind::ConsumedSwinging;
    EXPECT_EQ(tick(s, {0, 1, false, true}, t), (Trace{"use main", "swing"}));
    const HandButtons held{0, 0, false, true};
    // With the press on tick 1, the repeats fall on ticks 5 and 9, each after three silent ticks.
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
    // Letting go of the use button is what ends the use. The press before it had the button held,
    // so the bow stayed drawn and not even the attack press started anything.
    EXPECT_EQ(tick(s, kIdle, t), (Trace{"release"}));
    EXPECT_FALSE(s.in_use);

    HandTarget off = t;
    off.main_hand = ItemStack();
    off.off_hand = ItemStack(Item::Shield, 1);
    off.off_use = HandUseKind::StartUsing;
    // The empty main hand sends nothing, so the off hand's use comes first, and use_hand records
    // which hand is busy.
    EXPECT_EQ(tick(s, {0, 1, false, true}, off), (Trace{"use off"}));
    EXPECT_EQ(s.use_hand, kOffHand);
}

}  // namespace
}  // namespace client_net::relay
