#pragma once
// The building blocks of the data-component samples: values several kinds
// share, each set away from its default.

#include "calyra-inventory/component_value.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calyra_protocol::testing {

// The sample sources name the records and registries as their own.
using namespace calyra_inventory;
using namespace calyra_inventory::components;
using registries::BlockKind;
using registries::EntityKind;
using registries::Identifier;
using registries::Item;
using registries::MobEffect;
using registries::SoundEvent;

nbt::NbtCompound compound(std::string_view name, std::int32_t n);
calyra_inventory::FormattedText styled(std::string text);
// A plain unstyled text argument reads back as a string argument, so the
// text argument here carries a style.
calyra_inventory::FormattedText translated(std::string key);
calyra_inventory::ItemStack stack(registries::Item kind, std::int32_t count);
calyra_inventory::SoundEventHolder custom_sound(std::string_view id, std::optional<float> range);
calyra_inventory::MobEffectDetails details(std::int32_t amplifier, std::int32_t duration);

// The samples of each group of kinds, appended in kind-id order.
void append_item_samples(std::vector<calyra_inventory::ComponentValue>& v);
void append_use_samples(std::vector<calyra_inventory::ComponentValue>& v);
void append_contents_samples(std::vector<calyra_inventory::ComponentValue>& v);
void append_placed_samples(std::vector<calyra_inventory::ComponentValue>& v);
void append_variant_samples(std::vector<calyra_inventory::ComponentValue>& v);

}  // namespace calyra_protocol::testing
