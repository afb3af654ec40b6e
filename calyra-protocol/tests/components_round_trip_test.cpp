// One value of each of the 111 data-component kinds: written alone and in one
// stack in both stack forms the client sends (the plain one and the creative
// slot's length-prefixed one), read back by the item reader, equal, and
// described with every kind's name in entry order.

#include "calyra-inventory/patch_core.hpp"
#include "calyra-protocol/serverbound/forms.hpp"
#include "calyra-protocol/tests/component_samples.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace calyra_protocol {
namespace {

using namespace calyra_inventory;
using registries::Item;
using testing::component_samples;
using testing::has_no_value;
using testing::stack_with_every_kind;

// Uses the index in the table as the kind's number. Equal sizes together with a matching kind at
// each index prove that no kind is missing, doubled or out of place.
TEST(ComponentRoundTrip, TheTableHasOneNonDefaultSamplePerKindInOrder) {
    const auto table = component_samples();
    ASSERT_EQ(table.size(), kComponentKindCount);
    for (std::size_t id = 0; id < table.size(); ++id) {
        const auto kind = static_cast<DataComponentKind>(id);
        SCOPED_TRACE(registries::registry_value_name(kind));
        ASSERT_EQ(table[id].kind(), kind);
        const ComponentValue plain = default_component_value(kind);
        ASSERT_EQ(plain.kind(), kind);
        // A kind without a value cannot differ from its default. For the others the difference
        // matters, since a reader that merely returned the default would otherwise pass the round
        // trip.
        if (!has_no_value(kind)) {
            EXPECT_FALSE(data_component_value_eq(table[id], plain, kind));
        }
    }
}

// The bytes hold the value alone, so the reader has to be told the same kind that the writer was
// given.
TEST(ComponentRoundTrip, EachSampleReadsBackAlone) {
    for (const auto& sample : component_samples()) {
        const DataComponentKind kind = sample.kind();
        SCOPED_TRACE(registries::registry_value_name(kind));
        calyra_buf::WriteBuf buf;
        ASSERT_TRUE(write_data_component_value(kind, sample, buf));
        // The buffer must be empty exactly for the kinds without a value, which catches a writer
        // that silently writes nothing.
        EXPECT_EQ(buf.empty(), has_no_value(kind));
        calyra_buf::Cursor c{std::span<const std::uint8_t>(buf)};
        auto back = read_data_component_value(kind, c);
        ASSERT_TRUE(back) << back.error().display();
        // Equality alone would not notice a reader that stops early and leaves bytes behind.
        EXPECT_TRUE(c.at_end()) << c.remaining() << " bytes left";
        EXPECT_TRUE(data_component_value_eq(*back, sample, kind))
            << describe_to_string([&](Describer& d) { describe_component_value(d, *back, kind); },
                                  false)
            << "\nwritten as\n"
            << describe_to_string([&](Describer& d) { describe_component_value(d, sample, kind); },
                                  false);
    }
}

TEST(ComponentRoundTrip, EveryKindInOneStack) {
    const ItemStack stack = stack_with_every_kind();
    // A full count shows that no sample replaced another when the stack was put together.
    ASSERT_EQ(stack.data().patch().entries().size(), kComponentKindCount);

    calyra_buf::WriteBuf plain;
    ASSERT_TRUE(write_item_stack(stack, plain));
    calyra_buf::Cursor c{std::span<const std::uint8_t>(plain)};
    auto back = read_item_stack(c);
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_TRUE(c.at_end());
    EXPECT_EQ(*back, stack);

    // The creative slot's form carries each value behind its byte length.
    calyra_buf::WriteBuf untrusted;
    ASSERT_TRUE(serverbound::form::UntrustedStack::write(stack, untrusted));
    calyra_buf::Cursor uc{std::span<const std::uint8_t>(untrusted)};
    auto untrusted_back = serverbound::form::UntrustedStack::read(uc);
    ASSERT_TRUE(untrusted_back) << untrusted_back.error().display();
    EXPECT_TRUE(uc.at_end());
    EXPECT_EQ(*untrusted_back, stack);
    // Even an empty value gains a length of at least one byte, so this fails if both forms write
    // the same bytes.
    EXPECT_GT(untrusted.size(), plain.size());
}

TEST(ComponentRoundTrip, DescriptionNamesEveryKindInOrder) {
    std::string kinds;
    // The separator goes before each name except the first, whose id is 0.
    for (std::uint32_t id = 0; id < kComponentKindCount; ++id)
        kinds += fmt::format("{}{}", id ? ", " : "",
                             registries::registry_value_name(static_cast<DataComponentKind>(id)));
    const std::string text = calyra_core::description(stack_with_every_kind());
    // In a format string doubled braces stand for one literal brace, so {{{}}} puts the list of
    // names between a single pair.
    EXPECT_EQ(text, fmt::format("Present(ItemStackData {{ kind: Stone, count: 3, "
                                "component_patch: {{{}}} }})",
                                kinds));
    // The expected text above takes its names from the registry, so these literals pin the first
    // and last three independently. The closing brace shows that ShulkerColor ends the list.
    EXPECT_TRUE(text.find("CustomData, MaxStackSize, MaxDamage") != std::string::npos);
    EXPECT_TRUE(text.find("CatCollar, SheepColor, ShulkerColor}") != std::string::npos);
}

}  // namespace
}  // namespace calyra_protocol
