// The samples of the kinds that name, describe and restrict the item itself:
// its data, names, lore, enchantments, predicates, modifiers and tooltip.

#include "calyra-protocol/tests/component_sample_values.hpp"

#include <utility>
#include <vector>

namespace calyra_protocol::testing {

namespace {

// Shortens the entries below; display is taken by value and moved into the entry.
AttributeModifiersEntry modifier(registries::Attribute kind, std::string_view id, double amount,
                                 ModifierOperation op, SlotGroup slot, ModifierDisplay display) {
    return AttributeModifiersEntry{kind, AttributeModifier{Identifier(id), amount, op}, slot,
                                   std::move(display)};
}

}  // namespace

// Opens the table, so its first push is the first sample of all. The two block predicates are
// built beforehand because they are set field by field.
void append_item_samples(std::vector<ComponentValue>& v) {
    BlockPredicate exact;
    exact.blocks = HolderSet<BlockKind>::direct({BlockKind::Stone, BlockKind::Chest});
    // Three matchers: an exact value, a range with only a lower bound and a range with only an
    // upper bound. Bounds are strings, not numbers.
    exact.properties = {{"facing", ValueMatcher{ValueMatcher::Exact{"north"}}},
                        {"age", ValueMatcher{ValueMatcher::Range{"1", std::nullopt}}},
                        {"power", ValueMatcher{ValueMatcher::Range{std::nullopt, "15"}}}};
    exact.nbt = compound("a", 1);
    BlockPredicate tagged;
    // Names a set by its tag, where the predicate above lists its blocks directly; these are the
    // two forms of a holder set.
    tagged.blocks = HolderSet<BlockKind>::named(Identifier("minecraft:logs"));

    v.push_back(ComponentValue(CustomData{compound("custom", 42)}));
    v.push_back(ComponentValue(MaxStackSize{99}));
    // Takes two VarInt bytes, 99 0C.
    v.push_back(ComponentValue(MaxDamage{1561}));
    // A negative number takes the full five VarInt bytes: FE FF FF FF 0F.
    v.push_back(ComponentValue(Damage{-2}));
    v.push_back(ComponentValue(Unbreakable{}));
    v.push_back(ComponentValue(UseEffects{true, false, 0.75f}));
    v.push_back(ComponentValue(CustomName{styled("Tüfek")}));
    v.push_back(ComponentValue(MinimumAttackCharge{0.9f}));
    v.push_back(ComponentValue(DamageType{200}));
    v.push_back(ComponentValue(ItemName{translated("item.quenk.rifle")}));
    v.push_back(ComponentValue(ItemModel{Identifier("quenk:weapons/rifle")}));
    v.push_back(ComponentValue(Lore{{plain_text("ilk"), styled("ikinci")}}));
    v.push_back(ComponentValue(components::Rarity{calyra_inventory::Rarity::Epic}));
    // The keys are given out of ascending order, and the second numbers include a negative one.
    v.push_back(ComponentValue(Enchantments{EnchantmentLevels::from_pairs({{200, 255}, {3, -1}})}));
    v.push_back(ComponentValue(CanPlaceOn{AdventureModePredicate{{exact}}}));
    // The second predicate is left empty, so the case where no field is set is covered next to one
    // with only blocks.
    v.push_back(ComponentValue(CanBreak{AdventureModePredicate{{tagged, BlockPredicate{}}}}));
    // The entries differ in every field; one display has no content and the other carries a text,
    // so the reader must take the right branch to stay aligned.
    v.push_back(ComponentValue(AttributeModifiers{
        {modifier(registries::Attribute::Armor, "quenk:zirh", 2.5,
                  ModifierOperation::AddMultipliedTotal, SlotGroup::Chest,
                  ModifierDisplay{ModifierDisplay::Hidden{}}),
         modifier(registries::Attribute::MovementSpeed, "quenk:hiz", -0.125,
                  ModifierOperation::AddMultipliedBase, SlotGroup::Mainhand,
                  ModifierDisplay{ModifierDisplay::Override{plain_text("yavaş")}})}}));
    // Four lists of different element types in a row. The second string is one character but two
    // UTF-8 bytes, and the last number is negative.
    v.push_back(ComponentValue(
        CustomModelData{{1.5f, -2.0f}, {true, false, true}, {"a", "ğ"}, {0x00ff00ff, -1}}));
    // The last kind listed is also the last sample of the whole table, so the list reaches the top
    // of the kind ids.
    v.push_back(
        ComponentValue(TooltipDisplay{true,
                                      {DataComponentKind::Lore, DataComponentKind::Enchantments,
                                       DataComponentKind::ShulkerColor}}));
    v.push_back(ComponentValue(RepairCost{1000}));
    // Empty braces because the record has no fields; has_no_value() must name each such kind.
    v.push_back(ComponentValue(CreativeSlotLock{}));
    v.push_back(ComponentValue(EnchantmentGlintOverride{true}));
    v.push_back(ComponentValue(IntangibleProjectile{}));
}

}  // namespace calyra_protocol::testing
