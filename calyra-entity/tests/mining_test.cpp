/*
 * Checks how far one step of block breaking gets for a given block, held item, ground state,
 * attributes and effects, and how attribute modifiers combine into one value. Small builders
 * supply a block definition, a stick with a tool component and a World of defaults, and progress
 * passes them on to destroy_progress. The basic expectation is speed / destroy time / divisor,
 * where the divisor is 30 if the held item is right for drops and 100 if not. Effects, attributes
 * and standing in the air then scale that result.
 */
#include "calyra-entity/mining.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-inventory/defaults.hpp"

#include <gtest/gtest.h>

namespace calyra_entity::mining {
namespace {

using calyra_inventory::ItemStack;
using calyra_inventory::ToolRule;
using calyra_inventory::components::Tool;
using registries::BlockKind;
using registries::MobEffect;

blocks::BlockDefinition block(BlockKind kind) {
    return blocks::block_state_definition(blocks::block_kind_default_state(kind));
}

// The stick is just a carrier: the rules and the default speed under test come from the component
// set in its patch.
ItemStack with_tool(Tool tool) {
    ItemStack stack(registries::Item::Stick, 1);
    stack.data().patch_mut().set(std::move(tool));
    return stack;
}

Physics on_ground() {
    Physics p;
    p.on_ground = true;
    return p;
}

// Starts on the ground so that the division by 5 for being in the air stays out of the baseline.
// The effect tests copy a World and change the copy, which leaves the baseline usable for
// comparison.
struct World {
    Physics physics = on_ground();
    Attributes attributes;
    ActiveEffects effects;
};

float progress(const blocks::BlockDefinition& b, const ItemStack& held, const World& w) {
    return destroy_progress(b, held, w.physics, w.attributes, w.effects);
}

TEST(DestroyProgress, HandsGroundAndEffects) {
    const auto stone = block(BlockKind::Stone);
    const auto dirt = block(BlockKind::Dirt);
    World w;
    EXPECT_FLOAT_EQ(progress(block(BlockKind::Bedrock), ItemStack(), w), 0.0f);
    // An empty hand has speed 1 and is not right for stone, hence the divisor 100; dirt below
    // needs no tool and gets 30.
    EXPECT_FLOAT_EQ(progress(stone, ItemStack(), w), 1.0f / 1.5f / 100.0f);
    EXPECT_FLOAT_EQ(progress(dirt, ItemStack(), w), 1.0f / dirt.behavior().destroy_time / 30.0f);
    World air = w;
    air.physics.on_ground = false;
    EXPECT_FLOAT_EQ(progress(dirt, ItemStack(), air), progress(dirt, ItemStack(), w) / 5.0f);

    World haste = w;
    // Haste and Conduit Power do not add up: the higher amplifier, 1, gives 1 + 0.2 x (1 + 1) =
    // 1.4.
    haste.effects.effects[MobEffect::Haste] = MobEffectData{1};
    haste.effects.effects[MobEffect::ConduitPower] = MobEffectData{0};
    EXPECT_FLOAT_EQ(progress(dirt, ItemStack(), haste), progress(dirt, ItemStack(), w) * 1.4f);
    World fatigue = w;
    fatigue.effects.effects[MobEffect::MiningFatigue] = MobEffectData{5};
    EXPECT_FLOAT_EQ(progress(dirt, ItemStack(), fatigue),
                    progress(dirt, ItemStack(), w) * 0.00081f);
    World huge = w;
    // The largest amplifier must not wrap around to a negative speed when the level is derived
    // from it.
    huge.effects.effects[MobEffect::Haste] = MobEffectData{INT32_MAX};
    EXPECT_GT(progress(dirt, ItemStack(), huge), 0.0f);
}

TEST(DestroyProgress, ToolRules) {
    const auto stone = block(BlockKind::Stone);
    World w;
    ToolRule fast;
    fast.blocks = calyra_inventory::HolderSet<BlockKind>::direct({BlockKind::Stone});
    fast.speed = 8.0f;
    ToolRule no_drops;
    no_drops.blocks = calyra_inventory::HolderSet<BlockKind>::direct({BlockKind::Stone});
    no_drops.correct_for_drops = false;
    Tool tool;
    // Speed and drops are looked up separately: the first rule names no drops and the second no
    // speed, so stone gets 8 from one and the divisor 100 from the other.
    tool.rules = {fast, no_drops};
    EXPECT_FLOAT_EQ(progress(stone, with_tool(tool), w), 8.0f / 1.5f / 100.0f);
    // Mining efficiency is added to the tool's speed, 8 + 2 = 10, before the division.
    w.attributes.mining_efficiency.base = 2.0;
    EXPECT_FLOAT_EQ(progress(stone, with_tool(tool), w), 10.0f / 1.5f / 100.0f);

    ToolRule drops = no_drops;
    drops.correct_for_drops = true;
    tool.rules = {fast, drops};
    EXPECT_FLOAT_EQ(progress(stone, with_tool(tool), w), 10.0f / 1.5f / 30.0f);

    // A rule naming a tag never matches: the default speed and divisor apply.
    ToolRule tag;
    tag.blocks = calyra_inventory::HolderSet<BlockKind>::named(
        registries::Identifier("minecraft:mineable/pickaxe"));
    tag.speed = 8.0f;
    tag.correct_for_drops = true;
    Tool tagged;
    tagged.rules = {tag};
    tagged.default_mining_speed = 1.0f;
    // Efficiency is still 2 in this World, yet the result stays at speed 1: the bonus does not
    // apply to a tool that is no faster than the hand.
    EXPECT_FLOAT_EQ(progress(stone, with_tool(tagged), w), 1.0f / 1.5f / 100.0f);
}

TEST(Attributes, ModifiersApplyByOperationNotByArrival) {
    // Sent as multiply-total first, then add: still (2 + 3 + 0.5 x 2) x 1.5.
    AttributeRecord speed(2.0);
    speed.insert({registries::Identifier("a"), 0.5, ModifierOperation::AddMultipliedTotal});
    speed.insert({registries::Identifier("b"), 3.0, ModifierOperation::AddValue});
    speed.insert({registries::Identifier("c"), 0.5, ModifierOperation::AddMultipliedBase});
    EXPECT_DOUBLE_EQ(speed.value(), (2.0 + 3.0 + 1.0) * 1.5);
    // A modifier sent again under its id replaces the first one.
    speed.insert({registries::Identifier("b"), 1.0, ModifierOperation::AddValue});
    EXPECT_DOUBLE_EQ(speed.value(), (2.0 + 1.0 + 1.0) * 1.5);

    World w;
    w.attributes.block_break_speed = speed;
    const auto dirt = block(BlockKind::Dirt);
    // The attribute's 6.0 multiplies the bare hand's speed of 1.
    EXPECT_FLOAT_EQ(progress(dirt, ItemStack(), w), 6.0f / dirt.behavior().destroy_time / 30.0f);
}

}  // namespace
}  // namespace calyra_entity::mining
