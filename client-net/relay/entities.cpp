#include "client-net/relay/entities.hpp"

#include "calyra-world/shared_world.hpp"
#include "client-net/relay/report_order.hpp"

#include <algorithm>
#include <chrono>

namespace client_net::relay {

namespace {

using calyra_entity::EntityKindComponent;
using registries::EntityKind;

bool pose_differs(const ReportedEntity& e, const EntityReport& r) {
    // Exact: a NaN never equals itself, so it counts as a move every run.
    return e.x != r.x || e.y != r.y || e.z != r.z || e.yaw != r.yaw || e.pitch != r.pitch ||
           e.head_yaw != r.head_yaw || e.on_ground != r.on_ground;
}

net_event::EntityMoved moved(const EntityReport& r, EventTime time) {
    return {time,    r.x,        r.y,
            r.z,     r.id,       r.yaw,
            r.pitch, r.head_yaw, r.on_ground ? std::uint8_t{1} : std::uint8_t{0}};
}

net_event::EntityAdded added(EntityReport&& r, EventTime time) {
    return {std::move(r.look),
            time,
            r.x,
            r.y,
            r.z,
            r.id,
            r.yaw,
            r.pitch,
            r.head_yaw,
            r.on_ground ? std::uint8_t{1} : std::uint8_t{0},
            Uuid{r.uuid.most_significant(), r.uuid.least_significant()},
            std::string(r.kind_name)};
}

// Fills the inputs of the kind's family only; the other pointers stay null.
LookInputs look_inputs(platform::ecs::Entity e, EntityKind kind, const md::Invisible* invisible,
                       const ChickenLooks& chicken_looks, const ArmorStandLooks& stand_looks,
                       const ItemLooks& item_looks, const MiscLooks& misc_looks,
                       const DisplayLooks& display_looks, const TextLooks& text_looks) {
    LookInputs in;
    in.invisible = invisible;
    const auto items = [&] {
        if (auto m = item_looks.get(e))
            std::tie(in.frame_item, in.frame_rotation, in.item, in.display_item, in.display_context,
                     in.block_state) = *m;
    };
    switch (kind) {
        case EntityKind::Chicken:
            if (auto m = chicken_looks.get(e)) std::tie(in.chicken_variant, in.baby) = *m;
            break;
        case EntityKind::ArmorStand:
            if (auto m = stand_looks.get(e))
                std::tie(in.small, in.show_arms, in.show_base_plate, in.marker, in.head_pose,
                         in.body_pose, in.left_arm_pose, in.right_arm_pose, in.left_leg_pose,
                         in.right_leg_pose) = *m;
            break;
        case EntityKind::ItemFrame:
        case EntityKind::GlowItemFrame:
        case EntityKind::Item:
            items();
            break;
        case EntityKind::AreaEffectCloud:
        case EntityKind::Mannequin:
            if (auto m = misc_looks.get(e))
                std::tie(in.particle, in.radius, in.waiting, in.profile) = *m;
            break;
        case EntityKind::BlockDisplay:
        case EntityKind::ItemDisplay:
        case EntityKind::TextDisplay:
            if (auto m = display_looks.get(e))
                std::tie(in.left_rotation, in.right_rotation, in.translation, in.scale,
                         in.transformation_duration, in.transformation_start, in.pos_rot_duration,
                         in.glow_color, in.billboard, in.brightness) = *m;
            if (kind != EntityKind::TextDisplay)
                items();
            else if (auto m = text_looks.get(e))
                std::tie(in.text, in.line_width, in.background, in.opacity, in.style_flags) = *m;
            break;
        default:
            break;
    }
    return in;
}

// Only the chicken variant entries this run needs, under the world's read
// lock for as long as the look-up takes; no copy of the world's registries.
std::optional<LookRegistries> registries_for_run(const LocalWorld& local,
                                                 const ChickenVariants& chickens) {
    auto holder = local.single();
    if (!holder) return std::nullopt;
    std::vector<std::uint32_t> wanted;
    for (auto [variant, kind] : chickens)
        if (kind.kind == EntityKind::Chicken) wanted.push_back(variant.value);
    if (wanted.empty()) return LookRegistries{};
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const auto& shared = (*holder).shared;
    if (!shared) return std::nullopt;
    auto world = shared->read();
    return look_registries_of(world->registry_holder, wanted);
}

}  // namespace

std::vector<NetEvent> diff_entity_reports(EntityTable& table, std::vector<EntityReport> reports,
                                          EventTime time) {
    // Sorted by reference: a report is large and moving it costs more than
    // the comparison.
    struct ById {
        std::int32_t id;
        EntityReport* report;
    };
    std::vector<ById> order;
    order.reserve(reports.size());
    for (EntityReport& r : reports) order.push_back({r.id, &r});
    std::sort(order.begin(), order.end(), [](const ById& a, const ById& b) { return a.id < b.id; });
    std::vector<NetEvent> out;
    append_removals<net_event::EntityRemoved>(out, take_gone_ids(table, order));

    for (const ById& by_id : order) {
        EntityReport& r = *by_id.report;
        auto it = table.find(r.id);
        if (it != table.end() && it->second.entity == r.entity) {
            ReportedEntity& e = it->second;
            if (!(e.look == r.look)) {
                e.look = r.look;
                out.push_back(net_event::EntityUpdated{std::move(r.look), r.id});
            }
            if (pose_differs(e, r)) {
                e.x = r.x, e.y = r.y, e.z = r.z;
                e.yaw = r.yaw, e.pitch = r.pitch, e.head_yaw = r.head_yaw;
                e.on_ground = r.on_ground;
                out.push_back(moved(r, time));
            }
            continue;
        }
        // The id now names another store entity: the old one is gone.
        if (it != table.end()) out.push_back(net_event::EntityRemoved{r.id});
        table.insert_or_assign(r.id, ReportedEntity{r.look, r.x, r.y, r.z, r.yaw, r.pitch,
                                                    r.head_yaw, r.on_ground, r.entity});
        out.push_back(added(std::move(r), time));
    }
    return out;
}

std::vector<NetEvent> sorted_entity_ids(EntityTable& table) {
    std::vector<NetEvent> out;
    append_removals<net_event::EntityRemoved>(out, take_all_ids(table));
    return out;
}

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
        if (!look) continue;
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
