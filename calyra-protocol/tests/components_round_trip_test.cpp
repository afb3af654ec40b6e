// One value of each of the 111 data-component kinds in one stack: written
// in both stack forms the client sends (the plain one and the creative slot's
// length-prefixed one), read back by the item reader, equal, and described
// with every kind's name in entry order.

#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/patch.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/write/encode.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <utility>

namespace calyra_protocol {
namespace {

using calyra_inventory::ComponentRecords;
using calyra_inventory::ComponentValue;
using calyra_inventory::DataComponentPatch;
using calyra_inventory::ItemStack;
using calyra_inventory::ItemStackData;

template <std::size_t... I>
DataComponentPatch every_kind(std::index_sequence<I...>) {
    DataComponentPatch patch;
    (patch.set(ComponentValue{std::variant_alternative_t<I, ComponentRecords>{}}), ...);
    return patch;
}

ItemStack stack_with_every_kind() {
    ItemStackData data;
    data.kind = registries::Item::Stone;
    data.count = 3;
    data.patch_mut() =
        every_kind(std::make_index_sequence<calyra_inventory::kComponentKindCount>{});
    return ItemStack(std::move(data));
}

TEST(ComponentRoundTrip, EveryKindInOneStack) {
    const ItemStack stack = stack_with_every_kind();
    ASSERT_EQ(stack.data().patch().entries().size(), calyra_inventory::kComponentKindCount);

    calyra_buf::WriteBuf plain;
    ASSERT_TRUE(calyra_inventory::write_item_stack(stack, plain));
    calyra_buf::Cursor c{std::span<const std::uint8_t>(plain)};
    auto back = calyra_inventory::read_item_stack(c);
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_TRUE(c.at_end());
    EXPECT_EQ(*back, stack);

    // The creative slot carries each value behind its byte length.
    const serverbound::game::ServerboundSetCreativeModeSlot slot{36, stack};
    auto bytes = encode_game_serverbound_packet({slot});
    ASSERT_TRUE(bytes) << bytes.error().display();
    calyra_buf::Cursor sc{std::span<const std::uint8_t>(*bytes)};
    ASSERT_EQ(calyra_buf::read_varint_u32(sc).value_or(0), 56u);
    auto slot_back =
        serverbound::read_record<serverbound::game::ServerboundSetCreativeModeSlot>(sc);
    ASSERT_TRUE(slot_back) << slot_back.error().display();
    EXPECT_TRUE(sc.at_end());
    EXPECT_EQ(*slot_back, slot);
    EXPECT_GT(bytes->size(), plain.size());
}

TEST(ComponentRoundTrip, DescriptionNamesEveryKindInOrder) {
    std::string kinds;
    for (std::uint32_t id = 0; id < calyra_inventory::kComponentKindCount; ++id)
        kinds += fmt::format(
            "{}{}", id ? ", " : "",
            registries::registry_value_name(static_cast<registries::DataComponentKind>(id)));
    const std::string text = calyra_core::description(stack_with_every_kind());
    EXPECT_EQ(text, fmt::format("Present(ItemStackData {{ kind: Stone, count: 3, "
                                "component_patch: {{{}}} }})",
                                kinds));
    EXPECT_TRUE(text.find("CustomData, MaxStackSize, MaxDamage") != std::string::npos);
    EXPECT_TRUE(text.find("CatCollar, SheepColor, ShulkerColor}") != std::string::npos);
}

}  // namespace
}  // namespace calyra_protocol
