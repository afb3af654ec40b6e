#pragma once
// The entities a client sees, by the server's entity id: where each is,
// where it faces, and the base that relative moves are decoded from.

#include "calyra-client/relative_updates.hpp"
#include "calyra-core/position.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

namespace calyra_client::entities {

struct TrackedEntity {
    std::uint32_t kind = 0;
    // The position relative moves build on, kept apart from the position so
    // rounding to 1/4096 does not accumulate.
    calyra_core::Vec3 base;
    calyra_core::Vec3 position;
    float y_rot = 0;
    float x_rot = 0;
    bool on_ground = false;
    bool was_on_ground = false;
    std::optional<std::uint32_t> updates_received;
};

struct RelativeMove {
    std::int32_t id = 0;
    std::optional<std::array<std::int16_t, 3>> delta;
    std::optional<std::array<std::int8_t, 2>> rotation;  // y_rot, x_rot
    bool on_ground = false;
};

enum class MoveOutcome : std::uint8_t { Applied, UnknownEntity, Refused };

class EntityTable {
public:
    // Spawns (or replaces) an entity at a position; a position or angle that
    // is not finite is refused.
    bool add(std::int32_t id, std::uint32_t kind, calyra_core::Vec3 pos, float y_rot, float x_rot);
    void remove(std::span<const std::int32_t> ids);
    MoveOutcome apply_relative_move(const RelativeMove& move);
    // An absolute placement (teleport, position sync); false when refused.
    bool place(std::int32_t id, calyra_core::Vec3 pos, float y_rot, float x_rot, bool on_ground);

    const TrackedEntity* find(std::int32_t id) const;
    std::size_t size() const { return by_id_.size(); }
    void clear() {
        by_id_.clear();
        bookkeeping_.applied_updates.clear();
    }

private:
    std::unordered_map<std::int32_t, TrackedEntity> by_id_;
    relative_updates::EntityBookkeeping bookkeeping_;
};

}  // namespace calyra_client::entities
