// The samples of the kinds that the item carries: stored enchantments,
// colours, maps, projectiles, bundles, potions, books and trims.

#include "calyra-protocol/tests/component_sample_values.hpp"

#include <utility>
#include <vector>

namespace calyra_protocol::testing {

namespace {

// The effect's details carry a hidden effect as well, so this sample also covers a nested optional
// record inside a list.
PotionContents potion_contents() {
    return PotionContents{
        .potion = registries::Potion::Swiftness,
        .custom_color = 0x00ff0000,
        .custom_effects = {MobEffectInstance{MobEffect::Strength, details(3, 1200)}},
        .custom_name = "hız",
    };
}

// The first page has both of its forms and the second only one, so the optional part is seen
// present and absent within one list.
WrittenBookContent written_book() {
    return WrittenBookContent{
        .title = {"Kitap", "Kitap*"},
        .author = "Oyuncu_1",
        .generation = 2,
        .pages = {{styled("bir"), plain_text("b*r")}, {translated("book.page"), std::nullopt}},
        .resolved = true,
    };
}

}  // namespace

// The pushes follow kind-id order, which component_samples() relies on when it joins the groups.
void append_contents_samples(std::vector<ComponentValue>& v) {
    v.push_back(ComponentValue(AdditionalTradeCost{-3}));
    // 7 fits in one VarInt byte and 130 needs two, 82 01.
    v.push_back(
        ComponentValue(StoredEnchantments{EnchantmentLevels::from_pairs({{7, 2}, {130, 5}})}));
    v.push_back(ComponentValue(Dye{DyeColor::Purple}));
    v.push_back(ComponentValue(DyedColor{0x3366cc}));
    // As 32 bits this is FF000000, a negative number with only the top byte set.
    v.push_back(ComponentValue(MapColor{-16777216}));
    v.push_back(ComponentValue(MapId{4242}));
    v.push_back(ComponentValue(MapDecorations{compound("decoration", 3)}));
    v.push_back(
        ComponentValue(components::MapPostProcessing{calyra_inventory::MapPostProcessing::Scale}));
    // Two stacks that differ in item and count, so a swapped or repeated entry shows.
    v.push_back(ComponentValue(ChargedProjectiles{{stack(Item::Arrow, 1), stack(Item::Stone, 3)}}));
    v.push_back(
        ComponentValue(BundleContents{{stack(Item::Diamond, 12), stack(Item::Chest, 200)}}));
    v.push_back(ComponentValue(potion_contents()));
    v.push_back(ComponentValue(PotionDurationScale{0.25f}));
    v.push_back(ComponentValue(SuspiciousStewEffects{
        {SuspiciousStewEffect{MobEffect::Regeneration, 160}, {MobEffect::Slowness, 400}}}));
    v.push_back(
        ComponentValue(WritableBookContent{{{"sayfa", "s*yfa"}, {"ikinci", std::nullopt}}}));
    v.push_back(ComponentValue(written_book()));
    // The two numbers differ in value and in VarInt length, so writing them in the wrong order
    // changes the bytes.
    v.push_back(ComponentValue(Trim{3, 200}));
}

}  // namespace calyra_protocol::testing
