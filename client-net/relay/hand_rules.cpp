/*
 * Answers what using a held stack does, whether its cooldown is running, whether breaking a block
 * is refused, and whether a block is one of the listed usable kinds. The answers come from the
 * item kind, its components and block data; the player's side, such as ammunition, appetite and
 * game mode, arrives as arguments. Cooldowns live in the caller's map, which ties a key from
 * item_cooldown_key to the clock value at which it ends. tick_item_cooldowns advances that clock
 * and drops what has ended.
 */
#include "client-net/relay/hand_rules.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/defaults.hpp"
#include "calyra-inventory/patch.hpp"
#include "registries/generated/block_kinds.hpp"
#include "registries/registry.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace client_net::relay {

namespace {

using calyra_inventory::ItemStack;
using calyra_inventory::ItemStackData;
using registries::BlockKind;
using registries::Item;
namespace components = calyra_inventory::components;

// Largest size that is still scanned: the 12 names of kUseBlocks stay below it, while the 85 of
// kUseBlockLists exceed it if they all resolve.
constexpr std::size_t kLinearSearchLimit = 64;

// A fixed set of block kinds: scanned when short, bisected when long.
class KindSet {
public:
    explicit KindSet(std::span<const std::string_view> names) {
        // A name the registry doesn't know is skipped. The sort below is what makes the binary
        // search in contains valid.
        for (std::string_view name : names)
            if (auto kind = registries::registry_from_key<BlockKind>(name)) kinds_.push_back(*kind);
        std::sort(kinds_.begin(), kinds_.end());
        kinds_.erase(std::unique(kinds_.begin(), kinds_.end()), kinds_.end());
    }
    bool contains(BlockKind kind) const {
        if (kinds_.size() <= kLinearSearchLimit)
            return std::find(kinds_.begin(), kinds_.end(), kind) != kinds_.end();
        return std::binary_search(kinds_.begin(), kinds_.end(), kind);
    }

private:
    std::vector<BlockKind> kinds_;
};

constexpr std::string_view kUseBlockLists[] = {
    // doors
    "oak_door", "iron_door", "spruce_door", "birch_door", "jungle_door", "acacia_door",
    "cherry_door", "dark_oak_door", "pale_oak_door", "mangrove_door", "bamboo_door", "crimson_door",
    "warped_door", "copper_door", "exposed_copper_door", "weathered_copper_door",
    "oxidized_copper_door", "waxed_copper_door", "waxed_exposed_copper_door",
    "waxed_weathered_copper_door", "waxed_oxidized_copper_door",
    // trapdoors
    "oak_trapdoor", "spruce_trapdoor", "birch_trapdoor", "jungle_trapdoor", "acacia_trapdoor",
    "cherry_trapdoor", "dark_oak_trapdoor", "pale_oak_trapdoor", "mangrove_trapdoor",
    "bamboo_trapdoor", "iron_trapdoor", "crimson_trapdoor", "warped_trapdoor", "copper_trapdoor",
    "exposed_copper_trapdoor", "weathered_copper_trapdoor", "oxidized_copper_trapdoor",
    "waxed_copper_trapdoor", "waxed_exposed_copper_trapdoor", "waxed_weathered_copper_trapdoor",
    "waxed_oxidized_copper_trapdoor",
    // fence gates
    "oak_fence_gate", "spruce_fence_gate", "birch_fence_gate", "jungle_fence_gate",
    "acacia_fence_gate", "cherry_fence_gate", "dark_oak_fence_gate", "pale_oak_fence_gate",
    "mangrove_fence_gate", "bamboo_fence_gate", "crimson_fence_gate", "warped_fence_gate",
    // buttons
    "stone_button", "oak_button", "spruce_button", "birch_button", "jungle_button", "acacia_button",
    "cherry_button", "dark_oak_button", "pale_oak_button", "mangrove_button", "bamboo_button",
    "crimson_button", "warped_button", "polished_blackstone_button",
    // shulker boxes
    "shulker_box", "white_shulker_box", "orange_shulker_box", "magenta_shulker_box",
    "light_blue_shulker_box", "yellow_shulker_box", "lime_shulker_box", "pink_shulker_box",
    "gray_shulker_box", "light_gray_shulker_box", "cyan_shulker_box", "purple_shulker_box",
    "blue_shulker_box", "brown_shulker_box", "green_shulker_box", "red_shulker_box",
    "black_shulker_box"};

constexpr std::string_view kUseBlocks[] = {
    "chest",         "crafting_table", "furnace", "lever",  "dispenser", "ender_chest",
    "trapped_chest", "hopper",         "dropper", "barrel", "smoker",    "blast_furnace"};

const KindSet& use_block_lists() {
    // Built on the first call, so the names are resolved once and not for each look-up.
    static const KindSet set{kUseBlockLists};
    return set;
}
const KindSet& use_blocks() {
    static const KindSet set{kUseBlocks};
    return set;
}

// The value in the patch, else the item's default.
std::optional<components::Consumable> effective_consumable(const ItemStackData& stack) {
    if (const auto* stored =
            calyra_inventory::data_component_patch_get<components::Consumable>(stack.patch()))
        return *stored;
    return calyra_inventory::item_default_consumable(stack.kind);
}

// Casting a float outside the int32 range is undefined in C++, so the limits are tested first. The
// maximum rounds up to 2147483648 as a float, which is why the test is >= and not >.
std::int32_t saturating_i32(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool thrown_at_once(Item item) {
    switch (item) {
        case Item::Snowball:
        case Item::Egg:
        case Item::BlueEgg:
        case Item::BrownEgg:
        case Item::FishingRod:
        case Item::EnderPearl:
        case Item::ExperienceBottle:
        case Item::WindCharge:
        case Item::SplashPotion:
        case Item::LingeringPotion:
            return true;
        default:
            return false;
    }
}

// A list of nothing but empty stacks counts as unloaded. Only the patch is read, not an item
// default.
bool holds_projectile(const ItemStackData& stack) {
    const auto* charged =
        calyra_inventory::data_component_patch_get<components::ChargedProjectiles>(stack.patch());
    return charged && std::any_of(charged->items.begin(), charged->items.end(),
                                  [](const ItemStack& s) { return s.is_present(); });
}

// An optional sign and at least one digit, within 64 bits.
std::optional<std::int64_t> decimal_i64(std::string_view text) {
    // std::from_chars takes a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow and trailing characters both disqualify, so "12a" is compared as text.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// a < b: numerically when both are integers, else byte by byte.
bool range_less(std::string_view a, std::string_view b) {
    const auto na = decimal_i64(a);
    const auto nb = decimal_i64(b);
    // By number 7 is less than 10, while as bytes "10" would come before "7"; a non-integer on
    // either side switches the pair to bytes.
    if (na && nb) return *na < *nb;
    return a < b;
}

bool value_accepted(const calyra_inventory::ValueMatcher& matcher, std::string_view value) {
    if (const auto* exact = std::get_if<calyra_inventory::ValueMatcher::Exact>(&matcher.value))
        return exact->value == value;
    // Both bounds are inclusive and a missing one is open: 2 to 10 accepts 2, 7 and 10 but not 11.
    const auto& range = std::get<calyra_inventory::ValueMatcher::Range>(matcher.value);
    if (range.min && range_less(value, *range.min)) return false;
    if (range.max && range_less(*range.max, value)) return false;
    return true;
}

bool predicate_matches(const calyra_inventory::BlockPredicate& predicate,
                       const blocks::BlockDefinition& block) {
    // Only the block's state is at hand, so a predicate that asks for nbt can't be confirmed and
    // doesn't match. Absent block and property conditions match anything, and given ones must all
    // hold.
    if (predicate.nbt) return false;
    if (predicate.blocks && !predicate.blocks->contains(block.block_kind())) return false;
    if (predicate.properties)
        for (const auto& matcher : *predicate.properties) {
            const auto value = block.get_property(matcher.property);
            if (!value || !value_accepted(matcher.value_matcher, *value)) return false;
        }
    return true;
}

}  // namespace

bool is_ammunition(Item item) {
    return item == Item::Arrow || item == Item::SpectralArrow || item == Item::TippedArrow;
}

// The first rule that applies decides, so the order matters: the fixed item kinds come before the
// component checks, and a consumable is judged before equippable, attack-blocking or kinetic
// weapon components.
HandUseKind item_use_kind(const ItemStack& stack, const UseFlags& flags) {
    const ItemStackData* data = stack.get();
    if (!data || data->kind == Item::Air || data->count <= 0 || flags.on_cooldown)
        return HandUseKind::Pass;
    const bool can_draw = flags.has_ammunition || flags.creative;
    const Item item = data->kind;
    if (thrown_at_once(item)) return HandUseKind::ConsumedSwinging;
    if (item == Item::Spyglass || item == Item::Trident) return HandUseKind::StartUsing;
    if (item == Item::Bow) return can_draw ? HandUseKind::StartUsing : HandUseKind::Pass;
    if (item == Item::Crossbow) {
        // A loaded crossbow needs no further ammunition, so this goes before can_draw.
        if (holds_projectile(*data)) return HandUseKind::Consumed;
        return can_draw ? HandUseKind::StartUsing : HandUseKind::Pass;
    }
    if (const auto consumable = effective_consumable(*data)) {
        const auto food = calyra_inventory::effective_food(*data);
        // A consumable without food data skips this check and can be used whatever can_eat says.
        if (food && !flags.can_eat && !food->can_always_eat) return HandUseKind::Pass;
        // The cast drops the fraction: 1.6 seconds give 32 ticks and start a use, while 0.04
        // seconds give 0.8, thus 0, and are consumed at once.
        const std::int32_t ticks = saturating_i32(consumable->consume_seconds * 20.0f);
        return ticks < 1 ? HandUseKind::Consumed : HandUseKind::StartUsing;
    }
    if (const auto equippable = calyra_inventory::effective_equippable(*data);
        equippable && equippable->swappable)
        return HandUseKind::ConsumedSwinging;
    if (calyra_inventory::effective_blocks_attacks(*data)) return HandUseKind::StartUsing;
    if (calyra_inventory::effective_kinetic_weapon(*data)) return HandUseKind::StartUsing;
    return HandUseKind::Pass;
}

// Stacks whose patch names the same cooldown group share one key and thus one cooldown; the others
// share it per item kind. An empty key means there is no item.
std::string item_cooldown_key(const ItemStack& stack) {
    const ItemStackData* data = stack.get();
    if (!data || data->kind == Item::Air) return {};
    if (const auto* cooldown =
            calyra_inventory::data_component_patch_get<components::UseCooldown>(data->patch());
        cooldown && cooldown->cooldown_group)
        return cooldown->cooldown_group->to_string();
    return std::string(registries::registry_text(data->kind));
}

bool lookup_item_cooldown(const CooldownMap& cooldowns, std::uint64_t clock,
                          const ItemStack& stack) {
    const std::string key = item_cooldown_key(stack);
    if (key.empty()) return false;
    const auto it = cooldowns.find(key);
    // The end is exclusive: an entry ending at 100 is active at clock 99 and over at 100.
    return it != cooldowns.end() && clock < it->second;
}

void tick_item_cooldowns(CooldownMap& cooldowns, std::uint64_t& clock) {
    clock += 1;
    // Uses the same boundary as lookup_item_cooldown, so an erased entry would have answered false
    // at this clock anyway.
    std::erase_if(cooldowns, [clock](const auto& entry) { return entry.second <= clock; });
}

// True means breaking is refused. Modes 0 and 1 are never refused here, modes above 2 always are,
// and mode 2 needs a held item whose patch lists at least one matching predicate.
bool adventure_break_check(std::uint8_t game_mode, const ItemStack& stack,
                           blocks::BlockState state) {
    if (game_mode == 0 || game_mode == 1) return false;
    const ItemStackData* data = stack.get();
    if (game_mode != 2 || !data || data->kind == Item::Air) return true;
    const auto* can_break =
        calyra_inventory::data_component_patch_get<components::CanBreak>(data->patch());
    if (!can_break || can_break->predicate.predicates.empty()) return true;
    const blocks::BlockDefinition block = blocks::block_state_definition(state);
    // One match is enough: the predicates are alternatives, unlike the conditions inside a single
    // one.
    for (const auto& predicate : can_break->predicate.predicates)
        if (predicate_matches(predicate, block)) return false;
    return true;
}

bool block_in_builtin_tags(blocks::BlockState state) {
    const BlockKind kind = blocks::block_state_kind(state);
    // Both iron kinds are in kUseBlockLists, so they must be ruled out before the sets are asked.
    if (kind == BlockKind::IronDoor || kind == BlockKind::IronTrapdoor) return false;
    return use_block_lists().contains(kind) || use_blocks().contains(kind);
}

}  // namespace client_net::relay
