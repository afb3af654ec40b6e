#include "client-net/relay/actors.hpp"

#include "client-net/relay/entities.hpp"
#include "client-net/relay/report_order.hpp"
#include "client-net/skin/skin_record.hpp"

#include <algorithm>

namespace client_net::relay {

namespace {

std::uint8_t byte_of(bool b) {
    return b ? 1 : 0;
}

// The same player: the same store entity with an unchanged profile. The
// property maps compare by identity first, so an unchanged profile never
// walks its map.
bool same_player(const ReportedActor& e, const ActorSample& s) {
    const auto& p = *s.profile;
    return e.entity == s.entity && e.uuid == p.uuid && e.name == p.name &&
           (e.properties == p.properties ||
            (e.properties && p.properties && *e.properties == *p.properties));
}

bool pose_differs(const ReportedActor& e, const ActorSample& s) {
    // Exact: a NaN never equals itself, so it counts as a change every run.
    return e.x != s.x || e.y != s.y || e.z != s.z || e.yaw != s.yaw || e.pitch != s.pitch ||
           e.crouching != s.crouching || e.left_handed != s.left_handed;
}

ReportedActor entry_of(const ActorSample& s) {
    return ReportedActor{
        s.entity, s.profile->uuid, s.profile->name, s.profile->properties, s.x,          s.y,
        s.z,      s.yaw,           s.pitch,         s.crouching,           s.left_handed};
}

// The sample's pose, as an actor is added or updated with it.
template <class Event>
Event with_pose(Event event, const ActorSample& s, EventTime time) {
    event.time = time;
    event.position = {s.x, s.y, s.z};
    event.id = s.id;
    event.yaw = s.yaw;
    event.pitch = s.pitch;
    event.crouching = byte_of(s.crouching);
    event.left_handed = byte_of(s.left_handed);
    return event;
}

}  // namespace

std::vector<NetEvent> diff_actor_reports(ActorTable& table, std::vector<ActorSample> samples,
                                         EventTime time, const SkinFetcher* skin_fetcher) {
    std::sort(samples.begin(), samples.end(),
              [](const ActorSample& a, const ActorSample& b) { return a.id < b.id; });
    std::vector<NetEvent> out;
    append_removals<net_event::ActorRemoved>(out, take_gone_ids(table, samples));

    for (const ActorSample& s : samples) {
        auto it = table.find(s.id);
        if (it != table.end() && same_player(it->second, s)) {
            ReportedActor& e = it->second;
            if (pose_differs(e, s)) {
                e.x = s.x, e.y = s.y, e.z = s.z, e.yaw = s.yaw, e.pitch = s.pitch;
                e.crouching = s.crouching, e.left_handed = s.left_handed;
                out.push_back(with_pose(net_event::ActorUpdated{}, s, time));
            }
            continue;
        }
        // The id was reused, or the profile changed: the old figure goes.
        if (it != table.end()) out.push_back(net_event::ActorRemoved{s.id});
        table.insert_or_assign(s.id, entry_of(s));
        // Only on addition: the skin record checks the signature and may queue
        // a download.
        net_event::ActorAdded added;
        added.skin = default_skin_for_profile(*s.profile, skin_fetcher);
        out.push_back(with_pose(std::move(added), s, time));
    }
    return out;
}

std::vector<NetEvent> sorted_ids(ActorTable& table) {
    std::vector<NetEvent> out;
    append_removals<net_event::ActorRemoved>(out, take_all_ids(table));
    return out;
}

void report_actors(platform::ecs::ResMut<Relay> relay, ActorQuery players) {
    Relay& r = *relay;
    if (r.closed || !r.world_info) return;
    std::vector<ActorSample> samples;
    samples.reserve(r.actor_table.size());
    for (auto [entity, id, profile, pos, dir, pose, invisible, main_hand] : players) {
        // An invisible player is reported as gone, and added again (with a
        // fresh skin record) once visible.
        if (invisible.value) continue;
        samples.push_back(
            ActorSample{entity, id.id, &profile.profile, pos.x, pos.y, pos.z, dir.y_rot, dir.x_rot,
                        pose == calyra_entity::data::Pose::Crouching,
                        main_hand && main_hand->value == calyra_entity::data::HumanoidArm::Left});
    }
    std::vector<NetEvent> events =
        diff_actor_reports(r.actor_table, std::move(samples), event_time_now(),
                           r.skin_fetcher ? &*r.skin_fetcher : nullptr);
    flush_pending_events(r, events);
}

template platform::ecs::SystemConfigs relay_system<&report_actors>();

}  // namespace client_net::relay
