// Whether an item lets the player glide: a glider by its components or by
// kind, equippable in the slot it is worn in, and not about to break.
#include "calyra-client/plugins/movement.hpp"

#include "calyra-inventory/defaults.hpp"
#include "calyra-inventory/patch.hpp"

namespace calyra_client::plugins::movement {

using calyra_inventory::EquipmentSlot;
using calyra_inventory::ItemStack;

namespace {

// The effective value of component R of a stack: the patch's (none when the
// patch removes it), else the item's default.
template <class R, class Default>
std::optional<R> effective(const calyra_inventory::ItemStackData& data, Default item_default) {
    if (const auto* entry = data.patch().find(R::kind)) {
        if (entry->is_removed()) return std::nullopt;
        if (const R* value = calyra_inventory::data_component_patch_get<R>(data.patch()))
            return *value;
        return std::nullopt;
    }
    return item_default(data.kind);
}

}  // namespace

bool is_usable_glider(const ItemStack& stack, EquipmentSlot slot) {
    const calyra_inventory::ItemStackData* data = stack.get();
    if (!data || data->count <= 0) return false;
    using namespace calyra_inventory::components;
    const bool glider = calyra_inventory::data_component_patch_get<Glider>(data->patch()) ||
                        data->kind == registries::Item::Elytra;
    if (!glider) return false;
    const auto equippable = effective<Equippable>(*data, calyra_inventory::item_default_equippable);
    if (!equippable || equippable->slot != slot) return false;
    if (calyra_inventory::data_component_patch_get<Unbreakable>(data->patch())) return true;
    const auto damage =
        effective<Damage>(*data, [](registries::Item item) -> std::optional<Damage> {
            if (auto d = calyra_inventory::item_is_damageable(item)) return Damage{*d};
            return std::nullopt;
        });
    const auto max_damage =
        effective<MaxDamage>(*data, [](registries::Item item) -> std::optional<MaxDamage> {
            if (auto d = calyra_inventory::item_default_max_damage(item)) return MaxDamage{*d};
            return std::nullopt;
        });
    if (!damage || !max_damage) return true;
    return std::int64_t{damage->amount} < std::int64_t{max_damage->amount} - 1;
}

}  // namespace calyra_client::plugins::movement
