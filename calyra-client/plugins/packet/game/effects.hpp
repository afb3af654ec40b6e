#pragma once
// Mob effects on the entities a client sees. Whether a client applies a
// change to an entity is the relative-update question that the client's
// partial world answers, so several clients sharing a world apply each
// change once. The handlers are written against that question's shape:
//
//     struct Gate {
//         // The store parameters the question needs.
//         using Params = std::tuple<Query<const WorldHolder&>, Query<...>>;
//         // Whether `client` applies a change to `target`, given one
//         // argument per element of Params; the bookkeeping it queues goes
//         // on `commands`. None when the client lacks what its state
//         // guarantees, which is the handler's fault.
//         static std::optional<bool> should_apply(Commands& commands, Entity client,
//                                                 Entity target, Query<...>&, Query<...>&);
//     };
//
// and the session core instantiates them with its own gate.

#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-entity/effects.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "platform/ecs/ecs.hpp"
#include "platform/log/log.hpp"

#include <cstdint>
#include <optional>
#include <tuple>

namespace calyra_client::plugins::packet::game {

inline constexpr std::string_view kGameLogTarget = "calyra_client::plugins::packet::game";

namespace detail {

using EntityIdIndexQuery =
    platform::ecs::Query<const calyra_entity::plugin::indexing::EntityIdIndex&>;

inline calyra_entity::MobEffectData effect_data_from_packet(
    const calyra_protocol::packets::game::MobEffectData& d) {
    return {d.amplifier,
            d.duration,
            {d.flags.ambient, d.flags.show_particles, d.flags.show_icon, d.flags.blend}};
}

// Resolves the server id through the client's index, asks the gate and, on
// a yes, triggers the event that `make` builds for the entity.
template <class Gate, class LogUnknown, class Make, class... Gs>
HandlerResult run_gated_effect(platform::ecs::World& world, platform::ecs::Entity client,
                               std::int32_t entity_id, LogUnknown log_unknown, Make make,
                               std::tuple<Gs...>*) {
    using platform::ecs::Commands;
    return run_handler<Commands, EntityIdIndexQuery, Gs...>(
        world, [&](Commands commands, EntityIdIndexQuery indexes, Gs... gate) -> HandlerResult {
            auto index = indexes.get(client);
            if (!index) return missing_component();
            const auto target = index->entity_by_id(calyra_core::MinecraftEntityId{entity_id});
            if (!target) {
                log_unknown(entity_id);
                return {};
            }
            const std::optional<bool> apply =
                Gate::should_apply(commands, client, *target, gate...);
            if (!apply) return missing_component();
            if (*apply) commands.entity(*target).trigger(make(*target));
            return {};
        });
}

}  // namespace detail

template <class Gate>
HandlerResult handle_update_mob_effect(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundUpdateMobEffect& p) {
    using calyra_entity::plugin::effect_events::AddEffectEvent;
    return detail::run_gated_effect<Gate>(
        world, client, p.entity_id,
        [](std::int32_t id) {
            QLOG_DEBUG(kGameLogTarget, "Got update mob effect packet for unknown entity id {}", id);
        },
        [&](platform::ecs::Entity target) {
            return AddEffectEvent{target, p.mob_effect, detail::effect_data_from_packet(p.data)};
        },
        static_cast<typename Gate::Params*>(nullptr));
}

template <class Gate>
HandlerResult handle_remove_mob_effect(
    platform::ecs::World& world, platform::ecs::Entity client,
    const calyra_protocol::packets::game::ClientboundRemoveMobEffect& p) {
    using calyra_entity::plugin::effect_events::RemoveEffectsEvent;
    return detail::run_gated_effect<Gate>(
        world, client, p.entity_id,
        [](std::int32_t id) {
            QLOG_DEBUG(kGameLogTarget, "Got remove mob effect packet for unknown entity id {}", id);
        },
        [&](platform::ecs::Entity target) {
            return RemoveEffectsEvent{{p.effect}, target};
        },
        static_cast<typename Gate::Params*>(nullptr));
}

}  // namespace calyra_client::plugins::packet::game
