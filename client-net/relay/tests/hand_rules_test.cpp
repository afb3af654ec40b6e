// What held items and looked-at blocks do without asking the server.

#include "client-net/relay/hand_rules.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/patch.hpp"
#include "registries/generated/block_kinds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace client_net::relay {
namespace {

using calyra_inventory::ItemStack;
using registries::BlockKind;
using registries::Item;
namespace components = calyra_inventory::components;

blocks::BlockState state_of(
    BlockKind kind,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values = {}) {
    // The default state's definition is cloned because set_property changes it in place.
    // Properties that are not listed keep their default values, and a name or value the block does
    // not accept fails the test with the property's name.
    blocks::BlockDefinition d =
        blocks::block_state_definition(blocks::block_kind_default_state(kind)).clone_box();
    for (auto [name, value] : values) EXPECT_TRUE(d.set_property(name, value)) << name;
    return d.as_block_state();
}

template <class R>
ItemStack with(Item item, R component) {
    ItemStack stack(item, 1);
    // The component goes into the stack's patch, so the item keeps its identity: a crossbow with a
    // charge set here is still judged as a crossbow.
    stack.data().patch_mut().set(std::move(component));
    return stack;
}

ItemStack consumable_for(float seconds) {
    components::Consumable consumable;
    consumable.consume_seconds = seconds;
    // A stick cannot be consumed by itself, so the outcome depends on the component and its
    // seconds alone.
    return with(Item::Stick, consumable);
}

TEST(HandRules, ItemUseKinds) {
    const UseFlags none{};
    // Flags that are not named stay false, so none describes a player in survival with a full food
    // bar, no arrows and no cooldown.
    const UseFlags arrows{.has_ammunition = true};
    const UseFlags creative{.creative = true};
    const UseFlags hungry{.can_eat = true};
    components::ChargedProjectiles charged;
    charged.items.push_back(ItemStack(Item::Arrow, 1));
    components::ChargedProjectiles unloaded;
    // The list has one entry, but that entry is an empty stack. A check of the list's size would
    // call this crossbow loaded; the expected Pass shows that it must not count.
    unloaded.items.push_back(ItemStack());
    struct Case {
        const char* name;
        ItemStack stack;
        UseFlags flags;
        HandUseKind kind;
    };
    // Several rows pin down which condition wins. A cooldown turns the pearl into Pass although it
    // would otherwise be thrown. A charge lets the crossbow fire without arrows, whereas an
    // uncharged one needs them to start loading. Bread depends on can_eat, but the golden apple
    // may be eaten at any time and the potion has no food value to check. For consume times, 0 and
    // NaN both finish at once, while 1e30 seconds, far beyond any integer tick count, must still
    // come out as a long use and not wrap around to zero.
    const Case cases[] = {
        {"empty", ItemStack(), hungry, HandUseKind::Pass},
        {"snowball", ItemStack(Item::Snowball, 16), none, HandUseKind::ConsumedSwinging},
        {"ender pearl", ItemStack(Item::EnderPearl, 1), none, HandUseKind::ConsumedSwinging},
        {"ender pearl on cooldown",
         ItemStack(Item::EnderPearl, 1),
         {.on_cooldown = true},
         HandUseKind::Pass},
        {"spyglass", ItemStack(Item::Spyglass, 1), none, HandUseKind::StartUsing},
        {"bow in creative without arrows", ItemStack(Item::Bow, 1), creative,
         HandUseKind::StartUsing},
        {"bow in survival without arrows", ItemStack(Item::Bow, 1), none, HandUseKind::Pass},
        {"bow with arrows", ItemStack(Item::Bow, 1), arrows, HandUseKind::StartUsing},
        {"charged crossbow without arrows", with(Item::Crossbow, charged), none,
         HandUseKind::Consumed},
        {"crossbow whose charge holds only an empty stack", with(Item::Crossbow, unloaded), none,
         HandUseKind::Pass},
        {"empty crossbow with arrows", ItemStack(Item::Crossbow, 1), arrows,
         HandUseKind::StartUsing},
        {"bread on a full food bar", ItemStack(Item::Bread, 1), none, HandUseKind::Pass},
        {"bread when hungry", ItemStack(Item::Bread, 1), hungry, HandUseKind::StartUsing},
        {"golden apple on a full food bar", ItemStack(Item::GoldenApple, 1), none,
         HandUseKind::StartUsing},
        {"potion (no food)", ItemStack(Item::Potion, 1), none, HandUseKind::StartUsing},
        {"consumed in 0 s", consumable_for(0.0f), none, HandUseKind::Consumed},
        {"consumed in NaN s", consumable_for(std::nanf("")), none, HandUseKind::Consumed},
        {"consumed in a huge time", consumable_for(1e30f), none, HandUseKind::StartUsing},
        {"helmet (swappable)", ItemStack(Item::DiamondHelmet, 1), none,
         HandUseKind::ConsumedSwinging},
        {"shield", ItemStack(Item::Shield, 1), none, HandUseKind::StartUsing},
        {"spear", ItemStack(Item::CopperSpear, 1), none, HandUseKind::StartUsing},
        {"sword", ItemStack(Item::DiamondSword, 1), hungry, HandUseKind::Pass},
        {"stone", ItemStack(Item::Stone, 64), hungry, HandUseKind::Pass},
    };
    for (const Case& c : cases) EXPECT_EQ(item_use_kind(c.stack, c.flags), c.kind) << c.name;
}

TEST(HandRules, CooldownsUseTheGroupAndEndAfterTheirTicks) {
    CooldownMap cooldowns;
    std::uint64_t clock = 100;
    const ItemStack pearl(Item::EnderPearl, 1);
    components::UseCooldown grouped;
    grouped.seconds = 1;
    grouped.cooldown_group = registries::Identifier("custom:pearls");
    const ItemStack grouped_pearl = with(Item::EnderPearl, grouped);

    // The key is the cooldown group if the stack names one, otherwise the item's own id. A
    // UseCooldown without a group, as in the third check, falls back to the id.
    EXPECT_EQ(item_cooldown_key(pearl), "minecraft:ender_pearl");
    EXPECT_EQ(item_cooldown_key(grouped_pearl), "custom:pearls");
    EXPECT_EQ(item_cooldown_key(with(Item::EnderPearl, components::UseCooldown{})),
              "minecraft:ender_pearl");
    // An empty stack is never on cooldown, even before any entry exists.
    EXPECT_FALSE(lookup_item_cooldown(cooldowns, clock, ItemStack()));

    // A cooldown of 2 ticks set between two ticks is seen by two runs.
    cooldowns["minecraft:ender_pearl"] = clock + 2;
    EXPECT_TRUE(lookup_item_cooldown(cooldowns, clock, pearl));
    // The item is the same, but its group gives it another key, so the cooldown of plain pearls
    // does not reach it.
    EXPECT_FALSE(lookup_item_cooldown(cooldowns, clock, grouped_pearl));
    // The map stores the tick at which a cooldown ends, here 102. Each call advances the clock by
    // one and drops entries whose end is reached: at 101 the pearl is still blocked, at 102 its
    // entry is gone.
    tick_item_cooldowns(cooldowns, clock);
    EXPECT_TRUE(lookup_item_cooldown(cooldowns, clock, pearl));
    tick_item_cooldowns(cooldowns, clock);
    EXPECT_FALSE(lookup_item_cooldown(cooldowns, clock, pearl));
    EXPECT_TRUE(cooldowns.empty());
    EXPECT_EQ(clock, 102u);
}

components::CanBreak can_break(std::vector<calyra_inventory::BlockPredicate> predicates) {
    components::CanBreak c;
    c.predicate.predicates = std::move(predicates);
    return c;
}

// Bounds are passed as text, and a missing one leaves that side open. The predicate names no
// blocks, so just the property decides whether it matches.
calyra_inventory::BlockPredicate range_on(std::string property, std::optional<std::string> min,
                                          std::optional<std::string> max = std::nullopt) {
    calyra_inventory::BlockPredicate p;
    calyra_inventory::BlockStatePropertyMatcher m;
    m.property = std::move(property);
    m.value_matcher.value = calyra_inventory::ValueMatcher::Range{std::move(min), std::move(max)};
    p.properties = std::vector{m};
    return p;
}

TEST(HandRules, AdventureModeBreaksOnlyWhatTheStackAllows) {
    calyra_inventory::BlockPredicate stone_only;
    stone_only.blocks = calyra_inventory::HolderSet<BlockKind>::direct({BlockKind::Stone});
    const ItemStack pickaxe = with(Item::IronPickaxe, can_break({stone_only}));
    const auto stone = state_of(BlockKind::Stone);
    const auto dirt = state_of(BlockKind::Dirt);

    // True means that breaking is blocked. Modes 0 and 1 allow it whatever the stack, mode 3
    // forbids it even with a matching pickaxe, and mode 2 asks the stack's CanBreak component.
    EXPECT_FALSE(adventure_break_check(0, ItemStack(), dirt));
    EXPECT_FALSE(adventure_break_check(1, ItemStack(), dirt));
    EXPECT_TRUE(adventure_break_check(3, pickaxe, stone));
    // In mode 2 the default is no: an empty hand, a pickaxe without the component and one with an
    // empty predicate list are all turned down.
    EXPECT_TRUE(adventure_break_check(2, ItemStack(), stone));
    EXPECT_TRUE(adventure_break_check(2, ItemStack(Item::IronPickaxe, 1), stone));
    EXPECT_TRUE(adventure_break_check(2, with(Item::IronPickaxe, can_break({})), stone));
    EXPECT_FALSE(adventure_break_check(2, pickaxe, stone));
    EXPECT_TRUE(adventure_break_check(2, pickaxe, dirt));

    calyra_inventory::BlockPredicate by_tag;
    by_tag.blocks = calyra_inventory::HolderSet<BlockKind>::named(
        registries::Identifier("minecraft:base_stone_overworld"));
    // A predicate that names a tag counts as no match here, and so does one that asks for NBT,
    // although with_nbt is otherwise the predicate that let stone through above. The check
    // receives the mode, the stack and the block state, none of which holds the block's NBT.
    EXPECT_TRUE(adventure_break_check(2, with(Item::IronPickaxe, can_break({by_tag})), stone));
    calyra_inventory::BlockPredicate with_nbt = stone_only;
    with_nbt.nbt = nbt::NbtCompound{};
    EXPECT_TRUE(adventure_break_check(2, with(Item::IronPickaxe, can_break({with_nbt})), stone));
    // One matching predicate among others is enough.
    EXPECT_FALSE(
        adventure_break_check(2, with(Item::IronPickaxe, can_break({by_tag, stone_only})), stone));
}

TEST(HandRules, RangeMatchersCompareNumbersOrText) {
    const auto wire = [](std::string_view power) {
        return state_of(BlockKind::RedstoneWire, {{"power", power}});
    };
    const auto furnace = state_of(BlockKind::Furnace, {{"facing", "east"}});
    struct Case {
        const char* name;
        calyra_inventory::BlockPredicate predicate;
        blocks::BlockState state;
        bool may_break;
    };
    // Both bounds are inclusive, as "+3" to "3" accepting 3 and "east" as its own maximum show. As
    // numbers 10 is at least 2, but as text "10" would sort before "2". If a bound is no number,
    // text order applies: "10" sorts before "a", so it falls below that minimum. The same happens
    // with 100000000000000000000, which does not fit into 64 bits: "2" sorts after "1", so it
    // passes, although as a number it would be far too small. A property that the block lacks
    // fails the match.
    const Case cases[] = {
        {"10 is not below 2 as numbers", range_on("power", "2"), wire("10"), true},
        {"10 is above a maximum of 9", range_on("power", std::nullopt, "9"), wire("10"), false},
        {"+3 reads as a number", range_on("power", "+3", "3"), wire("3"), true},
        {"east is below f as text", range_on("facing", "f"), furnace, false},
        {"e is a prefix of east, so smaller", range_on("facing", "e", "east"), furnace, true},
        {"text against a number compares as text", range_on("power", "a"), wire("10"), false},
        {"a number past 64 bits is text", range_on("power", "100000000000000000000"), wire("2"),
         true},
        {"a property the block lacks", range_on("age", "0"), wire("2"), false},
    };
    // The check answers whether breaking is blocked, so it is negated to compare with may_break.
    for (const Case& c : cases)
        EXPECT_EQ(!adventure_break_check(2, with(Item::Stick, can_break({c.predicate})), c.state),
                  c.may_break)
            << c.name;

    calyra_inventory::BlockPredicate exact;
    calyra_inventory::BlockStatePropertyMatcher m;
    m.property = "facing";
    m.value_matcher.value = calyra_inventory::ValueMatcher::Exact{"east"};
    exact.properties = std::vector{m};
    // Exact compares the property's value for equality, so the furnace facing east may be broken
    // and the same block facing west may not.
    EXPECT_FALSE(adventure_break_check(2, with(Item::Stick, can_break({exact})), furnace));
    EXPECT_TRUE(adventure_break_check(2, with(Item::Stick, can_break({exact})),
                                      state_of(BlockKind::Furnace, {{"facing", "west"}})));
}

TEST(HandRules, BlocksThatReactToTheUseButton) {
    // Blocks with similar names behave differently, so the kind cannot be judged by its ending:
    // wooden and copper doors open by hand, iron doors and trapdoors do not, and a fence gate
    // reacts where a fence does nothing.
    const std::pair<BlockKind, bool> cases[] = {
        {BlockKind::OakDoor, true},
        {BlockKind::WaxedOxidizedCopperDoor, true},
        {BlockKind::IronDoor, false},
        {BlockKind::IronTrapdoor, false},
        {BlockKind::BambooTrapdoor, true},
        {BlockKind::WarpedFenceGate, true},
        {BlockKind::PolishedBlackstoneButton, true},
        {BlockKind::BlackShulkerBox, true},
        {BlockKind::Chest, true},
        {BlockKind::BlastFurnace, true},
        {BlockKind::Lever, true},
        {BlockKind::Stone, false},
        {BlockKind::Air, false},
        {BlockKind::OakFence, false},
    };
    // Each kind is tried in its default state; the registry name is printed so that a failure
    // shows which block it was.
    for (auto [kind, reacts] : cases)
        EXPECT_EQ(block_in_builtin_tags(state_of(kind)), reacts) << registries::registry_text(kind);
}

}  // namespace
}  // namespace client_net::relay
