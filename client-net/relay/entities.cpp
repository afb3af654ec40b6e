/*
 * Turns one run's sampled store entities into network events. Each entity that gets a look becomes
 * an EntityReport; diff_entity_reports compares the reports with the relay's entity_table, and the
 * resulting events go out through flush_pending_events. The diff needs the whole sample at once,
 * because an id that is missing from the reports counts as gone.
 */
#include "client-net/relay/entities.hpp"

#include <chrono>

namespace client_net::relay {

void report_entities(platform::ecs::ResMut<Relay> relay, EntitySample sample, LocalWorld local,
                     ChickenVariants chickens, ChickenLooks chicken_looks,
                     ArmorStandLooks stand_looks, ItemLooks item_looks, MiscLooks misc_looks,
                     DisplayLooks display_looks, TextLooks text_looks,
                     platform::ecs::Local<MannequinSkins> mannequin_skins) {
    Relay& r = *relay;
    if (r.closed || !r.world_info) return;
    const std::optional<LookRegistries> registries = registries_for_run(local, chickens);
    ++mannequin_skins->run;
    const LookContext ctx{&r.spawn_data, registries ? &*registries : nullptr,
                          r.skin_fetcher ? &*r.skin_fetcher : nullptr, &*mannequin_skins};

    std::vector<EntityReport> reports;
    reports.reserve(r.entity_table.size());
    for (auto [entity, id, kind, uuid, pos, dir, physics, invisible] : sample) {
        const LookInputs in = look_inputs(entity, kind.kind, invisible, chicken_looks, stand_looks,
                                          item_looks, misc_looks, display_looks, text_looks);
        std::optional<EntityLook> look = build_entity_look(kind.kind, id.id, in, ctx);
        // Without a look there is no report, so the diff treats the entity like one that has left.
        if (!look) continue;
        // Without a recorded head yaw the look direction's yaw stands in, and an entity with no
        // Physics counts as off the ground.
        const auto head = r.head_yaws.find(id.id);
        reports.push_back(EntityReport{
            uuid.uuid, std::move(*look), entity, pos.x, pos.y, pos.z,
            registries::entity_kind_identifier(kind.kind), id.id, dir.y_rot, dir.x_rot,
            head != r.head_yaws.end() ? head->second : dir.y_rot, physics && physics->on_ground});
    }
    mannequin_skins->prune();
    std::vector<NetEvent> events =
        diff_entity_reports(r.entity_table, std::move(reports), event_time_now());
    flush_pending_events(r, events);
}

template platform::ecs::SystemConfigs relay_system<&report_entities>();

}  // namespace client_net::relay
