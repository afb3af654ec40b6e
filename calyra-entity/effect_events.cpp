/*
 * Keeps an entity's active effects and its attributes in step as effect events arrive. Adding an
 * effect stores its data and inserts the matching attribute modifier, scaled by level; removing
 * one erases the data and takes that modifier out by its id. An entity that lacks either component
 * is logged and left alone.
 */
#include "calyra-entity/plugin.hpp"

#include "platform/log/log.hpp"

namespace calyra_entity::plugin::effect_events {

namespace {

constexpr std::string_view kLogTarget = "calyra_entity::plugin::effect_events";

}  // namespace

void handle_add_effect(platform::ecs::On<AddEffectEvent> event,
                       Query<Mut<ActiveEffects>, Mut<Attributes>> q) {
    auto found = q.get(event->entity);
    if (!found) {
        QLOG_WARN(kLogTarget,
                  "got handle_add_effect for an entity without the required components");
        return;
    }
    auto& [effects, attributes] = *found;
    // Stored before the modifier lookup, so an effect that changes no attribute is still recorded.
    // A repeated effect replaces the earlier data.
    effects->effects.insert_or_assign(event->effect, event->data);
    auto modifier = effect_attribute_modifier(event->effect);
    if (!modifier) return;
    AttributeRecord* record = attributes->record(modifier->first);
    if (!record) return;
    // The amount is per level and the amplifier is the level minus one: amplifier 1 doubles it.
    // The sum is done in double, so a huge amplifier cannot overflow.
    modifier->second.amount *= static_cast<double>(event->data.amplifier) + 1.0;
    (void)record->insert(std::move(modifier->second));
}

void handle_remove_effects(platform::ecs::On<RemoveEffectsEvent> event,
                           Query<Mut<ActiveEffects>, Mut<Attributes>> q) {
    auto found = q.get(event->entity);
    if (!found) {
        QLOG_WARN(kLogTarget,
                  "got handle_remove_effects for an entity without the required components");
        return;
    }
    auto& [effects, attributes] = *found;
    for (registries::MobEffect effect : event->effects) {
        effects->effects.erase(effect);
        const auto modifier = effect_attribute_modifier(effect);
        if (!modifier) continue;
        // The id alone finds the modifier, so the amplifier it was added with is not needed.
        if (AttributeRecord* record = attributes->record(modifier->first))
            (void)record->remove(modifier->second.id);
    }
}

}  // namespace calyra_entity::plugin::effect_events

namespace calyra_entity::plugin::detail {

void add_effect_observers(platform::ecs::App& app) {
    app.add_observer(platform::ecs::sys<&effect_events::handle_add_effect>);
    app.add_observer(platform::ecs::sys<&effect_events::handle_remove_effects>);
}

}  // namespace calyra_entity::plugin::detail
