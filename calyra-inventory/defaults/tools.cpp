// The default tool rules and attribute modifiers of the items.

#include "calyra-inventory/defaults_core.hpp"

#include "calyra-inventory/components/records_effects.hpp"
#include "calyra-inventory/components/records_predicates.hpp"

#include "registries/generated/block_kinds.hpp"
#include "registries/generated/tags.hpp"

#include <algorithm>
#include <array>

namespace calyra_inventory {

using registries::BlockKind;

namespace {

// The pickaxe list repeats ten walls; the build merges them into the tag.
constexpr std::array<std::uint32_t, 10> kPickaxeRepeats{379,  987,  991,  996,  1002,
                                                        1006, 1010, 1015, 1019, 1023};

// Built at compile time as the tag's members plus the ten repeats. Nothing removes duplicates, so
// a repeated wall such as 379 ends up as two neighbouring entries, and code that reads the list
// must accept equal ids side by side.
constexpr auto kPickaxeBlocks = [] {
    const auto base = registries::PICKAXE_MINEABLE_BLOCKS.members();
    std::array<std::uint32_t, 520> out{};
    // The 520 slots are 510 tag members plus 10 repeats. If the tag changes size the build stops
    // here; with a smaller tag the unfilled zeros would otherwise sort to the front and read as
    // block id 0.
    static_assert(out.size() ==
                  sizeof(registries::PICKAXE_MINEABLE_BLOCKS_MEMBERS) / sizeof(std::uint32_t) +
                      kPickaxeRepeats.size());
    std::size_t n = 0;
    for (std::uint32_t id : base) out[n++] = id;
    for (std::uint32_t id : kPickaxeRepeats) out[n++] = id;
    // The repeats were appended behind the tag's members, so the ascending order that the header
    // promises comes from this sort.
    std::sort(out.begin(), out.end());
    return out;
}();

}  // namespace

namespace tool_blocks {
std::span<const std::uint32_t> sword_instant() {
    return registries::SWORD_INSTANT_BLOCKS.members();
}
std::span<const std::uint32_t> sword_fast() {
    return registries::SWORD_EFFICIENT_BLOCKS.members();
}
std::span<const std::uint32_t> shears_leaves() {
    return registries::LEAVES_BLOCKS.members();
}
std::span<const std::uint32_t> wool() {
    return registries::WOOL_BLOCKS.members();
}
std::span<const std::uint32_t> vines() {
    return registries::VINE_AND_LICHEN_BLOCKS.members();
}
std::span<const std::uint32_t> shovel() {
    return registries::SHOVEL_MINEABLE_BLOCKS.members();
}
std::span<const std::uint32_t> hoe() {
    return registries::HOE_MINEABLE_BLOCKS.members();
}
std::span<const std::uint32_t> axe() {
    return registries::AXE_MINEABLE_BLOCKS.members();
}
// The span points at a namespace-scope constant, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const std::uint32_t> pickaxe() {
    return kPickaxeBlocks;
}
std::span<const std::uint32_t> wooden_denied() {
    return registries::NOT_FOR_WOODEN_TOOLS.members();
}
// Gold has no list of its own and is denied the same blocks as wood, although its mining speed is
// 12 against 2.
std::span<const std::uint32_t> golden_denied() {
    return registries::NOT_FOR_WOODEN_TOOLS.members();
}
std::span<const std::uint32_t> stone_denied() {
    return registries::NOT_FOR_STONE_TOOLS.members();
}
// Copper is denied the same blocks as stone; the two materials differ in speed, 5 against 4.
std::span<const std::uint32_t> copper_denied() {
    return registries::NOT_FOR_STONE_TOOLS.members();
}
std::span<const std::uint32_t> iron_denied() {
    return registries::NOT_FOR_IRON_TOOLS.members();
}
std::span<const std::uint32_t> diamond_denied() {
    return registries::NOT_FOR_DIAMOND_TOOLS.members();
}
// Netherite shares the diamond list, so a change to that tag affects both materials.
std::span<const std::uint32_t> netherite_denied() {
    return registries::NOT_FOR_DIAMOND_TOOLS.members();
}
}  // namespace tool_blocks

namespace {

// Copies the ids into a set owned by the rule, keeping their order and repeats. An absent speed or
// correct value means that the rule carries no answer for that part: the denied rules give no
// speed, and most sword and shears rules give no correctness.
ToolRule rule_of(std::span<const std::uint32_t> blocks, std::optional<float> speed,
                 std::optional<bool> correct) {
    std::vector<BlockKind> ids;
    ids.reserve(blocks.size());
    for (std::uint32_t id : blocks) ids.push_back(static_cast<BlockKind>(id));
    return ToolRule{HolderSet<BlockKind>::direct(std::move(ids)), speed, correct};
}

// Shared by swords and shears, and the one rule of either that says correct is true. Both put it
// first in their list.
ToolRule cobweb_rule() {
    return ToolRule{HolderSet<BlockKind>::direct({BlockKind::Cobweb}), 15.0f, true};
}

// Keeps the rules in the order given. The default mining speed is 1.0 for all tools built here, so
// an empty rule list still makes a complete component.
components::Tool tool_of(std::vector<ToolRule> rules, std::int32_t damage_per_block,
                         bool creative) {
    components::Tool t;
    t.rules = std::move(rules);
    t.default_mining_speed = 1.0f;
    t.damage_per_block = damage_per_block;
    t.can_destroy_blocks_in_creative = creative;
    return t;
}

// One row covers four items, which works only while shovel, pickaxe, axe and hoe of a material
// have consecutive ids in that order.
struct Material {
    Item first;  // the shovel; pickaxe, axe and hoe follow it
    float speed;
    // A function pointer and not a span, because the accessors are not constexpr and their results
    // could not be stored in a constexpr table.
    std::span<const std::uint32_t> (*denied)();
};

// The rows are searched by id range, so their order is free as long as the ranges of four ids do
// not overlap.
constexpr Material kMaterials[] = {
    {Item::WoodenShovel, 2.0f, tool_blocks::wooden_denied},
    {Item::CopperShovel, 5.0f, tool_blocks::copper_denied},
    {Item::StoneShovel, 4.0f, tool_blocks::stone_denied},
    {Item::GoldenShovel, 12.0f, tool_blocks::golden_denied},
    {Item::IronShovel, 6.0f, tool_blocks::iron_denied},
    {Item::DiamondShovel, 8.0f, tool_blocks::diamond_denied},
    {Item::NetheriteShovel, 9.0f, tool_blocks::netherite_denied},
};

// Swords are kept apart from kMaterials because their tool rules do not depend on the material: a
// wooden and a netherite sword get equal components.
constexpr Item kSwords[] = {Item::WoodenSword,   Item::CopperSword, Item::StoneSword,
                            Item::GoldenSword,   Item::IronSword,   Item::DiamondSword,
                            Item::NetheriteSword};

}  // namespace

// Tries the swords, then the four-item rows of kMaterials, then the single items, and returns at
// the first match. Each call builds new rules by copying the block lists, which for a pickaxe
// means 520 ids plus the denied ones, so repeated callers should keep the result.
std::optional<components::Tool> item_default_tool(Item item) {
    // The speed 3.4028235e38 is the largest finite float. Swords take 2 damage per block and
    // cannot destroy blocks in creative, unlike the tools below with 1 and true.
    if (std::find(std::begin(kSwords), std::end(kSwords), item) != std::end(kSwords))
        return tool_of(
            {cobweb_rule(), rule_of(tool_blocks::sword_instant(), 3.4028235e38f, std::nullopt),
             rule_of(tool_blocks::sword_fast(), 1.5f, std::nullopt)},
            2, false);
    for (const Material& m : kMaterials) {
        // This relies on unsigned subtraction: an item below the shovel wraps round to a huge
        // offset, so the one test against 4 rejects ids on both sides of the row.
        const auto offset = registries::registry_id(item) - registries::registry_id(m.first);
        if (offset >= 4) continue;
        // Indexed by the offset from the shovel, so the order must follow the item ids: 0 shovel,
        // 1 pickaxe, 2 axe, 3 hoe.
        static constexpr std::span<const std::uint32_t> (*kKinds[])() = {
            tool_blocks::shovel, tool_blocks::pickaxe, tool_blocks::axe, tool_blocks::hoe};
        // The denied rule stands before the speed rule, so a block in both lists meets correct =
        // false first and still finds its speed in the second. An iron pickaxe has offset 1 and
        // gets iron_denied, then the pickaxe blocks at speed 6.
        return tool_of(
            {rule_of(m.denied(), std::nullopt, false), rule_of(kKinds[offset](), m.speed, true)}, 1,
            true);
    }
    switch (item) {
        case Item::Shears:
            return tool_of(
                {cobweb_rule(), rule_of(tool_blocks::shears_leaves(), 15.0f, std::nullopt),
                 rule_of(tool_blocks::wool(), 5.0f, std::nullopt),
                 rule_of(tool_blocks::vines(), 2.0f, std::nullopt)},
                1, true);
        case Item::Mace:
        case Item::Trident:
            // With no rules, only the default speed of 1.0 and the 2 damage per block remain.
            return tool_of({}, 2, false);
        default:
            return std::nullopt;
    }
}

namespace {

using registries::Attribute;

// The defaults, a plain addition with the default display, serve weapons and armour; the heads
// pass both arguments themselves.
AttributeModifiersEntry modifier_entry(Attribute kind, std::string_view id, double amount,
                                       SlotGroup slot,
                                       ModifierOperation operation = ModifierOperation::AddValue,
                                       ModifierDisplay display = {}) {
    return AttributeModifiersEntry{kind, AttributeModifier{Identifier(id), amount, operation}, slot,
                                   std::move(display)};
}

// Both entries are present even when an amount is 0, so a diamond hoe has two modifiers of 0 and
// not an empty list.
std::vector<AttributeModifiersEntry> weapon(double damage, double speed) {
    return {modifier_entry(Attribute::AttackDamage, "minecraft:base_attack_damage", damage,
                           SlotGroup::Mainhand),
            modifier_entry(Attribute::AttackSpeed, "minecraft:base_attack_speed", speed,
                           SlotGroup::Mainhand)};
}

// The entries share one id and differ by attribute. Toughness is listed even when it is 0, while
// knockback resistance appears only when asked for, so the list has two or three entries.
std::vector<AttributeModifiersEntry> armor(double amount, double toughness, bool knockback,
                                           SlotGroup slot, std::string_view id) {
    std::vector<AttributeModifiersEntry> out{
        modifier_entry(Attribute::Armor, id, amount, slot),
        modifier_entry(Attribute::ArmorToughness, id, toughness, slot)};
    // The amount is the float 0.1 widened to double. Writing 0.1 would give a different double.
    if (knockback)
        out.push_back(
            modifier_entry(Attribute::KnockbackResistance, id, 0.10000000149011612, slot));
    return out;
}

// Damage and speed of sword, shovel, pickaxe, axe and hoe by material, in
// item-id order; then the spear of the material.
struct WeaponRow {
    // First of five consecutive ids; the lookup derives the other four tools from it.
    Item sword;
    // Indexed by the offset from the sword, then 0 for damage and 1 for speed.
    double amounts[5][2];
    // Matched by equality, since the spear is outside the run of five ids.
    Item spear;
    double spear_amounts[2];
};

// Long fractions are floats widened to double, -2.4000000953674316 being the float -2.4, and must
// keep all their digits. A wooden axe has offset 3 from the wooden sword and so gets damage 6 and
// speed -3.2.
constexpr WeaponRow kWeapons[] = {
    {Item::WoodenSword,
     {{3, -2.4000000953674316},
      {1.5, -3},
      {1, -2.799999952316284},
      {6, -3.200000047683716},
      {0, -3}},
     Item::WoodenSpear,
     {0, -2.4615384340286255}},
    {Item::CopperSword,
     {{4, -2.4000000953674316},
      {2.5, -3},
      {2, -2.799999952316284},
      {8, -3.200000047683716},
      {0, -2}},
     Item::CopperSpear,
     {1, -2.8235294818878174}},
    {Item::StoneSword,
     {{4, -2.4000000953674316},
      {2.5, -3},
      {2, -2.799999952316284},
      {8, -3.200000047683716},
      {0, -2}},
     Item::StoneSpear,
     {1, -2.666666626930237}},
    {Item::GoldenSword,
     {{3, -2.4000000953674316}, {1.5, -3}, {1, -2.799999952316284}, {6, -3}, {0, -3}},
     Item::GoldenSpear,
     {0, -2.9473683834075928}},
    {Item::IronSword,
     {{5, -2.4000000953674316},
      {3.5, -3},
      {3, -2.799999952316284},
      {8, -3.0999999046325684},
      {0, -1}},
     Item::IronSpear,
     {2, -2.9473683834075928}},
    {Item::DiamondSword,
     {{6, -2.4000000953674316}, {4.5, -3}, {4, -2.799999952316284}, {8, -3}, {0, 0}},
     Item::DiamondSpear,
     {3, -3.0476189851760864}},
    {Item::NetheriteSword,
     {{7, -2.4000000953674316}, {5.5, -3}, {5, -2.799999952316284}, {9, -3}, {0, 0}},
     Item::NetheriteSpear,
     {4, -3.13043475151062}},
};

// Helmet, chestplate, leggings and boots of a material in item-id order.
struct ArmorRow {
    // First of four consecutive ids, from which the other pieces are found.
    Item helmet;
    double amounts[4];
    // Applies to each of the four pieces, as does knockback; only the armour amount varies by
    // piece.
    double toughness;
    bool knockback;
};

constexpr ArmorRow kArmor[] = {
    {Item::LeatherHelmet, {1, 3, 2, 1}, 0, false},   {Item::CopperHelmet, {2, 4, 3, 1}, 0, false},
    {Item::ChainmailHelmet, {2, 5, 4, 1}, 0, false}, {Item::IronHelmet, {2, 6, 5, 2}, 0, false},
    {Item::DiamondHelmet, {3, 8, 6, 3}, 2, false},   {Item::GoldenHelmet, {2, 5, 3, 1}, 0, false},
    {Item::NetheriteHelmet, {3, 8, 6, 3}, 3, true},
};

struct BodyArmorRow {
    Item item;
    double amount;
    double toughness;
    bool knockback;
};

// Matched item by item, so neither the row order nor the ids matter. Horse and nautilus armour of
// the same material have equal numbers but need a row each.
constexpr BodyArmorRow kBodyArmor[] = {
    {Item::WolfArmor, 11, 0, false},          {Item::LeatherHorseArmor, 3, 0, false},
    {Item::CopperHorseArmor, 4, 0, false},    {Item::CopperNautilusArmor, 4, 0, false},
    {Item::IronHorseArmor, 5, 0, false},      {Item::IronNautilusArmor, 5, 0, false},
    {Item::GoldenHorseArmor, 7, 0, false},    {Item::GoldenNautilusArmor, 7, 0, false},
    {Item::DiamondHorseArmor, 11, 2, false},  {Item::DiamondNautilusArmor, 11, 2, false},
    {Item::NetheriteHorseArmor, 19, 3, true}, {Item::NetheriteNautilusArmor, 19, 3, true},
};

constexpr Item kHeads[] = {Item::CarvedPumpkin, Item::SkeletonSkull, Item::WitherSkeletonSkull,
                           Item::PlayerHead,    Item::ZombieHead,    Item::CreeperHead,
                           Item::DragonHead,    Item::PiglinHead};

}  // namespace

// Searches the tables from weapons to heads and returns the first match, building a new list each
// time. An empty list means that the item has no default modifiers.
std::vector<AttributeModifiersEntry> item_default_attribute_modifiers(Item item) {
    const std::uint32_t id = registries::registry_id(item);
    for (const WeaponRow& row : kWeapons) {
        // Ids below the sword wrap to large unsigned values, so one comparison with 5 checks both
        // ends. A diamond axe has offset 3 and gets damage 8 and speed -3.
        const std::uint32_t offset = id - registries::registry_id(row.sword);
        if (offset < 5) return weapon(row.amounts[offset][0], row.amounts[offset][1]);
        if (item == row.spear) return weapon(row.spear_amounts[0], row.spear_amounts[1]);
    }
    // The order must match the offsets from the helmet, because one index picks the armour amount,
    // the slot and the modifier id.
    static constexpr std::pair<SlotGroup, std::string_view> kPieces[] = {
        {SlotGroup::Head, "minecraft:armor.helmet"},
        {SlotGroup::Chest, "minecraft:armor.chestplate"},
        {SlotGroup::Legs, "minecraft:armor.leggings"},
        {SlotGroup::Feet, "minecraft:armor.boots"},
    };
    for (const ArmorRow& row : kArmor) {
        // Iron leggings have offset 2 from the iron helmet, giving armour 5, toughness 0 and the
        // Legs slot.
        const std::uint32_t offset = id - registries::registry_id(row.helmet);
        if (offset < 4)
            return armor(row.amounts[offset], row.toughness, row.knockback, kPieces[offset].first,
                         kPieces[offset].second);
    }
    // A lone helmet cannot be a row of kArmor, because offsets 1 to 3 would then claim the three
    // ids that follow it.
    if (item == Item::TurtleHelmet)
        return armor(2, 0, false, SlotGroup::Head, "minecraft:armor.helmet");
    for (const BodyArmorRow& row : kBodyArmor)
        if (item == row.item)
            return armor(row.amount, row.toughness, row.knockback, SlotGroup::Body,
                         "minecraft:armor.body");
    // As a multiplier of the total, -1.0 takes away the whole transmit range, and the hidden
    // display marks the modifier as not shown.
    if (std::find(std::begin(kHeads), std::end(kHeads), item) != std::end(kHeads))
        return {modifier_entry(Attribute::WaypointTransmitRange,
                               "minecraft:waypoint_transmit_range_hide", -1.0, SlotGroup::Head,
                               ModifierOperation::AddMultipliedTotal,
                               ModifierDisplay{ModifierDisplay::Hidden{}})};
    // Mace and trident belong to no material row, so their amounts stand here.
    switch (item) {
        case Item::Mace:
            return weapon(5, -3.4000000953674316);
        case Item::Trident:
            return weapon(8, -2.9000000953674316);
        default:
            return {};
    }
}

}  // namespace calyra_inventory
