#include "calyra-client/entities.hpp"

#include "calyra-client/handlers.hpp"
#include "platform/log/log.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_client::entities {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::packet::game";

bool finite(const calyra_core::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool EntityTable::add(std::int32_t id, std::uint32_t kind, calyra_core::Vec3 pos, float y_rot,
                      float x_rot) {
    if (!finite(pos) || !std::isfinite(y_rot) || !std::isfinite(x_rot)) {
        QLOG_WARN(kTarget, "Ignoring entity {} spawned at a position that is not finite", id);
        return false;
    }
    TrackedEntity& e = by_id_[id];
    e = TrackedEntity{kind, pos, pos, y_rot, x_rot, false, false, std::nullopt};
    bookkeeping_.applied_updates.erase(id);
    return true;
}

void EntityTable::remove(std::span<const std::int32_t> ids) {
    for (std::int32_t id : ids) {
        by_id_.erase(id);
        bookkeeping_.applied_updates.erase(id);
    }
}

MoveOutcome EntityTable::apply_relative_move(const RelativeMove& move) {
    auto found = by_id_.find(move.id);
    if (found == by_id_.end()) {
        QLOG_DEBUG(kTarget, "Got move entity packet for unknown entity id {}", move.id);
        return MoveOutcome::UnknownEntity;
    }
    TrackedEntity& e = found->second;
    const auto decision = relative_updates::should_apply_entity_update(
        bookkeeping_, {platform::ecs::Entity{static_cast<std::uint32_t>(move.id), 0}, move.id,
                       e.updates_received, false});
    if (!decision.apply) return MoveOutcome::Refused;
    if (decision.insert_updates_received) e.updates_received = decision.insert_updates_received;
    if (move.delta) {
        const auto& d = *move.delta;
        e.base = {handlers::relative_coordinate(e.base.x, d[0]),
                  handlers::relative_coordinate(e.base.y, d[1]),
                  handlers::relative_coordinate(e.base.z, d[2])};
        e.position = e.base;
    }
    if (move.rotation) {
        e.y_rot = handlers::rotation_from_byte((*move.rotation)[0]);
        e.x_rot = handlers::pitch_from_byte((*move.rotation)[1]);
    }
    e.was_on_ground = e.on_ground;
    e.on_ground = move.on_ground;
    return MoveOutcome::Applied;
}

bool EntityTable::place(std::int32_t id, calyra_core::Vec3 pos, float y_rot, float x_rot,
                        bool on_ground) {
    auto found = by_id_.find(id);
    if (found == by_id_.end()) return false;
    if (!finite(pos) || !std::isfinite(y_rot) || !std::isfinite(x_rot)) {
        QLOG_WARN(kTarget, "Ignoring a placement of entity {} that is not finite", id);
        return false;
    }
    TrackedEntity& e = found->second;
    e.base = pos;
    e.position = pos;
    e.y_rot = y_rot;
    e.x_rot = std::clamp(x_rot, -90.0f, 90.0f);
    e.was_on_ground = e.on_ground;
    e.on_ground = on_ground;
    return true;
}

const TrackedEntity* EntityTable::find(std::int32_t id) const {
    auto found = by_id_.find(id);
    return found == by_id_.end() ? nullptr : &found->second;
}

}  // namespace calyra_client::entities
