/*
 * Compares one run's reports with the table of what was last reported and gives only the
 * differences as events. Ids that dropped out come first, then the reports are walked in ascending
 * id order, and each either updates its table entry or replaces it. The table is changed in the
 * same pass that makes the events, so the next run compares against what this one announced.
 */
#include "client-net/relay/entities.hpp"

#include "client-net/relay/report_order.hpp"

#include <algorithm>

namespace client_net::relay {

namespace {

bool pose_differs(const ReportedEntity& e, const EntityReport& r) {
    // Exact: a NaN never equals itself, so it counts as a move every run.
    return e.x != r.x || e.y != r.y || e.z != r.z || e.yaw != r.yaw || e.pitch != r.pitch ||
           e.head_yaw != r.head_yaw || e.on_ground != r.on_ground;
}

net_event::EntityMoved moved(const EntityReport& r, EventTime time) {
    return {time,
            {r.x, r.y, r.z},
            r.id,
            r.yaw,
            r.pitch,
            r.head_yaw,
            r.on_ground ? std::uint8_t{1} : std::uint8_t{0}};
}

net_event::EntityAdded added(EntityReport&& r, EventTime time) {
    return {std::move(r.look),
            time,
            {r.x, r.y, r.z},
            r.id,
            r.yaw,
            r.pitch,
            r.head_yaw,
            r.on_ground ? std::uint8_t{1} : std::uint8_t{0},
            r.uuid,
            std::string(r.kind_name)};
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
    // The entries point into reports, which must not grow or be reordered from here on.
    for (EntityReport& r : reports) order.push_back({r.id, &r});
    std::sort(order.begin(), order.end(), [](const ById& a, const ById& b) { return a.id < b.id; });
    std::vector<NetEvent> out;
    append_removals<net_event::EntityRemoved>(out, take_gone_ids(table, order));

    for (const ById& by_id : order) {
        EntityReport& r = *by_id.report;
        auto it = table.find(r.id);
        // Both the id and the store entity must match, since an id can pass to another entity
        // between two runs.
        if (it != table.end() && it->second.entity == r.entity) {
            ReportedEntity& e = it->second;
            if (!(e.look == r.look)) {
                // The table takes its copy first, because the event then moves the look out of the
                // report; the pose fields read below are untouched by that move.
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
        // The look is copied into the table before added() moves it away.
        table.insert_or_assign(r.id, ReportedEntity{r.look, r.x, r.y, r.z, r.yaw, r.pitch,
                                                    r.head_yaw, r.on_ground, r.entity});
        out.push_back(added(std::move(r), time));
    }
    return out;
}

// Needs no reports: the ids taken from the table all become removals.
std::vector<NetEvent> sorted_entity_ids(EntityTable& table) {
    std::vector<NetEvent> out;
    append_removals<net_event::EntityRemoved>(out, take_all_ids(table));
    return out;
}

}  // namespace client_net::relay
