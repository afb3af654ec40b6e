/*
 * Turns an item stack into the flat ItemView that is drawn. item_view_from_stack first turns away
 * stacks with nothing to show, then fills the view one property at a time. The helpers look in the
 * stack's component patch, and some properties fall back on a default of the item kind. No state
 * is kept between calls.
 */
#include "client-net/relay/item_view.hpp"

#include "calyra-chat/display.hpp"
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/defaults.hpp"
#include "calyra-inventory/patch.hpp"
#include "client-net/text/helpers.hpp"
#include "registries/registry.hpp"

#include <string>

namespace client_net::relay {

namespace {

namespace components = calyra_inventory::components;
using calyra_inventory::data_component_patch_get;
using registries::Item;

// Kinds that glint without an enchantment. glint asks this only after the explicit override, so an
// override of false still turns the effect off for a nether star.
bool glints_by_default(Item item) {
    switch (item) {
        case Item::EnchantedGoldenApple:
        case Item::ExperienceBottle:
        case Item::WrittenBook:
        case Item::NetherStar:
        case Item::EnchantedBook:
        case Item::EndCrystal:
        case Item::DebugStick:
            return true;
        default:
            return false;
    }
}

// A custom name wins over an item name. With neither in the patch the result is empty, not the
// kind's default name, so a reader of the view has to handle a missing name.
std::optional<std::string> display_name(const calyra_inventory::DataComponentPatch& patch) {
    const calyra_chat::FormattedText* text = nullptr;
    if (const auto* custom = data_component_patch_get<components::CustomName>(patch))
        text = &custom->name;
    else if (const auto* named = data_component_patch_get<components::ItemName>(patch))
        text = &named->name;
    if (text == nullptr) return std::nullopt;
    return text::strip_section_codes(calyra_chat::formatted_text_to_string(*text));
}

std::optional<ItemDamage> durability(const calyra_inventory::ItemStackData& stack) {
    const auto& patch = stack.patch();
    // Unbreakable comes first, so such a stack has no durability even if its patch also carries
    // damage.
    if (data_component_patch_get<components::Unbreakable>(patch) != nullptr) return std::nullopt;
    std::optional<std::int32_t> max_damage;
    if (const auto* max = data_component_patch_get<components::MaxDamage>(patch))
        max_damage = max->amount;
    else
        max_damage = calyra_inventory::item_default_max_damage(stack.kind);
    std::optional<std::int32_t> damage;
    if (const auto* d = data_component_patch_get<components::Damage>(patch))
        damage = d->amount;
    else
        damage = calyra_inventory::item_is_damageable(stack.kind);
    // Both numbers must be known and not negative. A damage of 5 with a maximum of 250 gives {5,
    // 250}, while a maximum of -1 gives no durability at all.
    if (!max_damage || !damage || *max_damage < 0 || *damage < 0) return std::nullopt;
    return ItemDamage{*damage, *max_damage};
}

bool glint(const calyra_inventory::ItemStackData& stack) {
    const auto& patch = stack.patch();
    if (const auto* o = data_component_patch_get<components::EnchantmentGlintOverride>(patch))
        return o->show_glint;
    if (glints_by_default(stack.kind)) return true;
    const auto* enchantments = data_component_patch_get<components::Enchantments>(patch);
    // An enchantments component with an empty list does not count as enchanted.
    return enchantments != nullptr && !enchantments->levels.empty();
}

}  // namespace

std::optional<ItemView> item_view_from_stack(const calyra_inventory::ItemStack& stack) {
    const calyra_inventory::ItemStackData* data = stack.get();
    if (data == nullptr || data->kind == Item::Air || data->count < 1) return std::nullopt;
    const auto& patch = data->patch();

    ItemView view;
    view.item = std::string(registries::registry_text(data->kind));
    view.count = data->count;
    view.name = display_name(patch);
    // The fallback reads view.item, so the item text has to be set before this step.
    if (const auto* model = data_component_patch_get<components::ItemModel>(patch))
        view.model = model->resource_location.to_string();
    else
        view.model = view.item;
    if (const auto* cmd = data_component_patch_get<components::CustomModelData>(patch))
        view.custom_model_data = {cmd->floats, cmd->flags, cmd->strings, cmd->colors};
    view.damage = durability(*data);
    view.glint = glint(*data);
    return view;
}

}  // namespace client_net::relay
