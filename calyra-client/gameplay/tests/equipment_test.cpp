// What a stack's attribute modifiers and enchantments contribute in each
// equipment slot, and how the modifiers combine into an attribute's value.

#include "calyra-client/plugins/inventory/equipment_effects.hpp"
#include "calyra-core/tests/nbt_fixture.hpp"
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/patch.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace calyra_client::plugins::inventory::equipment_effects;
using namespace fixture;
using calyra_entity::ModifierOperation;
using registries::Identifier;
namespace inv = calyra_inventory;

nbt::NbtCompound speed_effect(std::string_view id, float amount, std::string_view operation) {
    return compound({{"id", str(id)},
                     {"attribute", str("movement_speed")},
                     {"amount", f32(amount)},
                     {"operation", str(operation)}});
}

// Builds a registry with one enchantment, so it has index 0. Its three effects are listed total
// first and added value last, the reverse of the order in which they must take effect, so a sum
// that merely follows the list comes out wrong.
calyra_core::RegistryHolder swift_enchantment() {
    calyra_core::RegistryHolder h;
    calyra_core::registry_holder_append(
        h, Identifier("enchantment"),
        {{Identifier("srv:swift"),
          compound(
              {{"effects",
                cval({{"attributes",
                       compound_list({speed_effect("srv:swift_total", 1, "add_multiplied_total"),
                                      speed_effect("srv:swift_base", 0.5, "add_multiplied_base"),
                                      speed_effect("srv:swift_add", 0.25, "add_value")})}})}})}});
    return h;
}

// The amount is 1 throughout because the tests compare these modifiers by id and slot only.
inv::AttributeModifiersEntry item_modifier(registries::Attribute attribute, std::string_view id,
                                           inv::SlotGroup group) {
    inv::AttributeModifiersEntry e;
    e.kind = attribute;
    e.modifier = {Identifier(id), 1.0, inv::ModifierOperation::AddValue};
    e.slot = group;
    return e;
}

// Boots with two modifiers of their own (one for the feet, one for either
// hand) and the enchantment at index 0.
inv::ItemStack boots() {
    inv::ItemStackData data{registries::Item::DiamondBoots, 1, {}};
    data.patch_mut().set(inv::components::AttributeModifiers{
        {item_modifier(registries::Attribute::StepHeight, "srv:climb", inv::SlotGroup::Feet),
         item_modifier(registries::Attribute::AttackSpeed, "srv:swing", inv::SlotGroup::Hand)}});
    inv::components::Enchantments enchantments;
    // The key is the enchantment's index in the registry, which is how the stack finds srv:swift;
    // the value is its level.
    enchantments.levels.insert_or_assign(0, 1);
    data.patch_mut().set(std::move(enchantments));
    return inv::ItemStack(std::move(data));
}

std::vector<std::string> ids(const std::vector<EquipmentModifier>& modifiers) {
    std::vector<std::string> out;
    for (const auto& m : modifiers) out.push_back(m.modifier.id.to_string());
    return out;
}

// The enchantment names no slots, so it counts in all three cases, with the slot's name added to
// each id to keep the slots apart. The item's own modifiers come first and only where their group
// fits: the Hand group covers the off hand, while the head gets neither.
TEST(EquipmentModifiers, EachCountsOnlyInTheSlotItNames) {
    const auto registries = swift_enchantment();
    const auto stack = boots();
    using S = EquipmentSlot;
    struct Case {
        S slot;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {S::Feet,
         {"srv:climb", "srv:swift_total/feet", "srv:swift_base/feet", "srv:swift_add/feet"}},
        {S::Head, {"srv:swift_total/head", "srv:swift_base/head", "srv:swift_add/head"}},
        {S::Offhand,
         {"srv:swing", "srv:swift_total/offhand", "srv:swift_base/offhand",
          "srv:swift_add/offhand"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(equipment_modifiers(c.slot, stack, registries)), c.ids) << slot_name(c.slot);

    // An enchantment the server's registry lacks is skipped; the item's own
    // modifiers still count.
    EXPECT_EQ(ids(equipment_modifiers(S::Feet, stack, calyra_core::RegistryHolder{})),
              std::vector<std::string>{"srv:climb"});
}

TEST(EquipmentModifiers, ApplyByOperationWhateverTheirOrder) {
    const auto registries = swift_enchantment();
    auto modifiers = equipment_modifiers(EquipmentSlot::Feet, boots(), registries);
    // Removes the two modifiers of the item itself, which act on other attributes, and leaves the
    // enchantment's three.
    std::erase_if(modifiers, [](const EquipmentModifier& m) {
        return m.attribute != registries::Attribute::MovementSpeed;
    });
    ASSERT_EQ(modifiers.size(), 3u);
    // Read from the defaults so the test does not depend on the number. The half is taken of the
    // base alone: with a base of 0.1 the value is (0.1 + 0.25 + 0.05) * 2 = 0.8, while half of
    // base and added value together would give 1.05.
    const double base = calyra_entity::Attributes{}.movement_speed.base;
    // The added value first, then the base's share, then the total's factor.
    const double want = (base + 0.25 + 0.5 * base) * 2;
    const auto by_id = [](const EquipmentModifier& a, const EquipmentModifier& b) {
        return a.modifier.id.to_string() < b.modifier.id.to_string();
    };
    // next_permutation stops after the last order in sequence, so only a sorted start visits all
    // six.
    std::sort(modifiers.begin(), modifiers.end(), by_id);
    do {
        // Fresh attributes for each order, or the modifiers of the previous round would still be
        // in the record.
        calyra_entity::Attributes attributes;
        for (const auto& m : modifiers) attributes.record(m.attribute)->insert(m.modifier);
        EXPECT_DOUBLE_EQ(attributes.movement_speed.value(), want);
    } while (std::next_permutation(modifiers.begin(), modifiers.end(), by_id));
}

}  // namespace
