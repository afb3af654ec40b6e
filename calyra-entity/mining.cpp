/*
 * Works out what share of a block one tick of mining removes. A divisor is chosen first, by
 * whether the tool counts as correct for the block; then a speed is built up from tool,
 * attributes, effects and footing, and divided by destroy time and divisor. Both tool steps go
 * through the rules in order and stop at the first match that carries the value they need.
 */
#include "calyra-entity/mining.hpp"

#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/defaults.hpp"
#include "calyra-inventory/patch.hpp"

#include <algorithm>
#include "registries/identifier.hpp"

namespace calyra_entity::mining {

namespace {

using calyra_inventory::ToolRule;
using calyra_inventory::components::Tool;

// The stack's own tool component, else its item's default one.
std::optional<Tool> tool_of(const calyra_inventory::ItemStack& held) {
    const auto* data = held.get();
    if (data == nullptr) return std::nullopt;
    if (const Tool* own = calyra_inventory::data_component_patch_get<Tool>(data->patch()))
        return *own;
    return calyra_inventory::item_default_tool(data->kind);
}

}  // namespace

bool tool_rule_matches(const ToolRule& rule, const blocks::BlockDefinition& block) {
    if (const auto* ids = rule.blocks.ids())
        return std::find(ids->begin(), ids->end(), block.block_kind()) != ids->end();
    // A named set holds identifiers; a tag's name never equals a block's.
    const registries::Identifier own(std::string("minecraft:") + std::string(block.id()));
    // With ids() null the set must hold its second alternative; std::get would throw otherwise.
    const auto& named = std::get<1>(rule.blocks.value);
    for (const auto& id : named.contents)
        if (registries::identifier_eq(id, own)) return true;
    return false;
}

float destroy_progress(const blocks::BlockDefinition& block,
                       const calyra_inventory::ItemStack& held, const Physics& physics,
                       const Attributes& attributes, const ActiveEffects& effects) {
    const blocks::BlockBehavior behavior = block.behavior();
    const float d = behavior.destroy_time;
    // Has to return before the division, where -1 would give negative progress.
    if (d == -1.0f) return 0.0f;
    const std::optional<Tool> tool = tool_of(held);

    float v = 30.0f;
    if (behavior.requires_correct_tool_for_drops) {
        v = 100.0f;
        if (tool)
            for (const ToolRule& rule : tool->rules) {
                // A rule that leaves correct_for_drops unset decides nothing and the search goes
                // on; a matching one that says false ends it at 100.
                if (!rule.correct_for_drops || !tool_rule_matches(rule, block)) continue;
                v = *rule.correct_for_drops ? 30.0f : 100.0f;
                break;
            }
    }

    float s = 1.0f;
    if (tool) {
        s = tool->default_mining_speed;
        for (const ToolRule& rule : tool->rules)
            if (rule.speed && tool_rule_matches(rule, block)) {
                s = *rule.speed;
                break;
            }
    }
    // Only a speed already above 1 gains from efficiency, and it is added before the multipliers
    // so that they scale it too.
    if (s > 1.0f) s += static_cast<float>(attributes.mining_efficiency.value());
    // Amplifiers count from 0: amplifier 1 gives 1 + 2 * 0.2 = 1.4. Widening before the + 1 keeps
    // the sum from overflowing.
    if (auto a = dig_speed_amplifier(effects))
        s *= 1.0f + static_cast<float>(static_cast<std::int64_t>(*a) + 1) * 0.2f;
    if (auto fatigue = effects.amplifier(registries::MobEffect::MiningFatigue)) {
        switch (*fatigue) {
            case 0:
                s *= 0.3f;
                break;
            case 1:
                s *= 0.09f;
                break;
            case 2:
                s *= 0.0027f;
                break;
            default:
                s *= 0.00081f;
                break;
        }
    }
    s *= static_cast<float>(attributes.block_break_speed.value());
    if (!physics.on_ground) s /= 5.0f;
    // Speed 1 and destroy time 2 give 0.005 with divisor 100, or 200 ticks, and about 0.0167 with
    // divisor 30, or 60 ticks.
    return s / d / v;
}

}  // namespace calyra_entity::mining
