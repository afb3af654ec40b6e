// The container, trade, recipe, statistic and advancement packets from the
// server.

#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/merchant.hpp"
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

TEST(InventoryPackets, ContainersAndOffers) {
    // An empty item is just a count of 0, so the last byte is the whole carried item.
    auto& content =
        record<ClientboundContainerSetContent>(Body().varint(1).varint(2).varint(0).varint(0));
    EXPECT_TRUE(content.items.empty());
    EXPECT_TRUE(content.carried_item.is_empty());
    // Two items are promised. The only 0 left is taken as the first, and the second finds no
    // bytes.
    EXPECT_EQ(
        failure<ClientboundContainerSetContent>(Body().varint(1).varint(2).varint(2).varint(0)),
        kEof);
    // The slot is an unsigned 16-bit number, so two 0xFF bytes are 65535 and not -1. The data
    // value below is read the same way: 0x8000 is 32768.
    EXPECT_EQ(
        record<ClientboundContainerSetSlot>(Body().varint(1).varint(0).raw({0xFF, 0xFF}).varint(0))
            .slot,
        65535);
    EXPECT_EQ(record<ClientboundContainerSetData>(Body().varint(1).i16(0).raw({0x80, 0})).value,
              32768);
    // The longest varint, five bytes with all 32 bits set, gives -1.
    EXPECT_EQ(
        record<ClientboundContainerClose>(Body().raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})).container_id,
        -1);
    // Menu 25 is out of range and falls back to the first kind.
    EXPECT_EQ(record<ClientboundOpenScreen>(Body().varint(1).varint(25).text("t")).menu_type,
              registries::MenuKind{});
    // Hand 2 falls back to the main hand; only 1 is the off hand.
    EXPECT_EQ(record<ClientboundOpenBook>(Body().varint(2)).hand, Hand::MainHand);
    EXPECT_EQ(record<ClientboundOpenBook>(Body().varint(1)).hand, Hand::OffHand);

    // The argument is written as the presence byte of the second cost. The cost itself follows for
    // any value but 0, which matches a reader that takes every nonzero byte as true.
    const auto offer = [](std::uint8_t cost_b) {
        Body b = Body().varint(1).varint(5).varint(0).varint(0).u8(cost_b);
        if (cost_b) b.varint(2).varint(1).varint(0);
        return b.u8(0).i32(1).i32(2).i32(3).i32(4).f32(0.5f).i32(6);
    };
    // The first offer is shorter than the second because it has no second cost. The demand of the
    // second is its last field, so a correct 6 shows that both were read to their exact end.
    auto& offers = record<ClientboundMerchantOffers>(
        Body().varint(3).varint(2).then(offer(0)).then(offer(2)).varint(1).varint(2).u8(1).u8(0).u8(
            99));
    ASSERT_EQ(offers.offers.size(), 2u);
    EXPECT_FALSE(offers.offers[0].cost_b.has_value());
    EXPECT_TRUE(offers.offers[1].cost_b.has_value());
    EXPECT_EQ(offers.offers[1].demand, 6);

    // A lone end tag is an NBT error in this packet, while the dialog packet takes it as an absent
    // value.
    auto end_tag = decode(123, Body().varint(1).u8(0));
    ASSERT_FALSE(end_tag.has_value());
    EXPECT_TRUE(
        end_tag.error().get_if<read_error::Parse>()->source.is<calyra_buf::buf_error::Nbt>());
    // The root may be a tag other than a compound: 8 is a string, followed by a two-byte length of
    // 1 and the letter.
    EXPECT_TRUE(decode(123, Body().varint(1).u8(8).be(1, 2).u8('a')).has_value());
}

TEST(RecipePackets, DisplaysNestAndStop) {
    // Recipe kind 7 falls back to shapeless, which reads its ingredients, then the result, then
    // the crafting station. Result 11 is out of range and reads as Empty. The station is 2, 2, 4,
    // 1: a potion display holding a potion display holding item 1.
    auto& ghost = record<ClientboundPlaceGhostRecipe>(
        Body().varint(1).varint(7).varint(0).varint(11).varint(2).varint(2).varint(4).varint(1));
    const auto& shapeless = std::get<ShapelessCraftingRecipeDisplay>(ghost.recipe);
    EXPECT_TRUE(shapeless.ingredients.empty());
    EXPECT_TRUE(std::holds_alternative<SlotDisplay::Empty>(shapeless.result.value));
    const auto& potion = std::get<Box<WithAnyPotionSlotDisplay>>(shapeless.crafting_station.value);
    const auto& inner = std::get<Box<WithAnyPotionSlotDisplay>>(potion->contents.value);
    EXPECT_EQ(std::get<SlotDisplay::Item>(inner->contents.value).item, registries::Item::Stone);

    // A thousand nested displays fail instead of exhausting the stack.
    Body deep = Body().varint(1).varint(0).varint(0);
    // The 2s start in the result field, and each one opens a display inside the one before it.
    for (int i = 0; i < 1000; ++i) deep.varint(2);
    EXPECT_NE(failure<ClientboundPlaceGhostRecipe>(deep), "decoded");

    // Both item sets have the key a. The second, with two items, replaces the first, so one set
    // remains. In the stonecutter recipe the 0 before the name says that the input is a tag and
    // not a list of items.
    auto& recipes = record<ClientboundUpdateRecipes>(Body()
                                                         .varint(2)
                                                         .str("a")
                                                         .varint(1)
                                                         .varint(1)
                                                         .str("a")
                                                         .varint(2)
                                                         .varint(2)
                                                         .varint(3)
                                                         .varint(1)
                                                         .varint(0)
                                                         .str("minecraft:logs")
                                                         .varint(0));
    ASSERT_EQ(recipes.item_sets.size(), 1u);
    EXPECT_EQ(recipes.item_sets[0].second.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Identifier>(recipes.stonecutter_recipes[0].input.value));
    EXPECT_TRUE(record<ClientboundRecipeBookRemove>(Body().varint(0)).recipes.empty());
    // The entry is its id, a recipe that falls back to shapeless with three zeros for its fields,
    // no group, category 13, no requirements and the flags. The last byte belongs to the packet
    // and not to the entry. Category 13 is out of range and becomes the default.
    auto& add = record<ClientboundRecipeBookAdd>(Body()
                                                     .varint(1)
                                                     .varint(1)
                                                     .varint(7)
                                                     .varint(0)
                                                     .varint(0)
                                                     .varint(0)
                                                     .varint(0)
                                                     .varint(13)
                                                     .u8(0)
                                                     .u8(3)
                                                     .u8(1));
    EXPECT_EQ(add.entries[0].contents.category, registries::RecipeBookCategory{});
    EXPECT_EQ(add.entries[0].flags, 3);
    EXPECT_TRUE(add.replace);
}

TEST(AdvancementPackets, StatsAndProgress) {
    // Kind 9 is out of range and reads as Mined, so the first and third entries are the same
    // statistic. They merge into one with the later value, 7 instead of 5.
    auto& stats = record<ClientboundAwardStats>(Body()
                                                    .varint(3)
                                                    .varint(9)
                                                    .varint(1)
                                                    .varint(5)
                                                    .varint(8)
                                                    .varint(2)
                                                    .varint(6)
                                                    .varint(9)
                                                    .varint(1)
                                                    .varint(7));
    ASSERT_EQ(stats.stats.size(), 2u);
    EXPECT_EQ(stats.stats[0].first, (Stat{StatKind::Mined, 1}));
    EXPECT_EQ(stats.stats[0].second, 7);
    EXPECT_EQ(stats.stats[1].first.kind, StatKind::Custom);

    // Bit 0 of the flags announces a background, so the string has to be written exactly when that
    // bit is set. Frame 3 is out of range and reads as Task.
    const auto display = [](std::int32_t flags) {
        Body b = Body().text("t").text("d").varint(0).varint(3).i32(flags);
        if (flags & 1) b.str("bg");
        return b.f32(1).f32(2);
    };
    // Flags 6 are toast and hidden without a background. 0xFFF8 | 1 is the background bit plus
    // unknown higher bits, which have no effect. The progress list names a twice, first with c not
    // reached and then with c reached at 9.
    Body update = Body()
                      .u8(0)
                      .varint(2)
                      .str("a")
                      .u8(0)
                      .u8(1)
                      .then(display(6))
                      .varint(0)
                      .u8(0)
                      .str("b")
                      .u8(0)
                      .u8(1)
                      .then(display(0xFFF8 | 1))
                      .varint(1)
                      .varint(0)
                      .u8(0)
                      .varint(0)
                      .varint(2)
                      .str("a")
                      .varint(1)
                      .str("c")
                      .u8(0)
                      .str("a")
                      .varint(1)
                      .str("c")
                      .u8(1)
                      .i64(9)
                      .u8(1);
    auto& adv = record<ClientboundUpdateAdvancements>(update);
    ASSERT_EQ(adv.added.size(), 2u);
    const auto& d = *adv.added[0].value.display.value();
    EXPECT_TRUE(d.show_toast && d.hidden);
    EXPECT_FALSE(d.background.has_value());
    EXPECT_EQ(d.frame, FrameType::Task);
    EXPECT_TRUE(adv.added[1].value.display.value()->background.has_value());
    // As with the statistics, a repeated key keeps one entry and the later value wins.
    ASSERT_EQ(adv.progress.size(), 1u);
    EXPECT_EQ(adv.progress[0].second[0].second, std::optional<std::int64_t>(9));
    EXPECT_TRUE(adv.show_advancements);
    // A count of a million is not refused as such: the first entry is read, and the error comes
    // when the second finds no bytes.
    EXPECT_EQ(failure<ClientboundUpdateAdvancements>(
                  Body().u8(0).varint(1000000).str("a").u8(0).u8(0).varint(0).u8(0)),
              kEof);
}

}  // namespace
}  // namespace calyra_protocol::packets::game
