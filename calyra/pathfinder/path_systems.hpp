#pragma once
// What the pathfinder plugin's systems share: the client's world under the
// world's read lock, the end of a path and a found path taken up. The
// systems that walk a path are compiled in walk.cpp, those that ask for a
// search in requests.cpp.

#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/physics.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra/pathfinder/pathfinder.hpp"

#include <cmath>
#include <string_view>
#include <utility>

namespace calyra::pathfinder::path_systems {

constexpr std::string_view kTarget = "calyra::pathfinder";
// The standing player's, where the walk looks along.
constexpr double kEyeHeight = 1.62;
namespace movement = calyra_client::plugins::movement;
using calyra_entity::LookDirection;
using calyra_entity::Physics;
using calyra_entity::Position;
using calyra_world::WorldName;
using calyra_world::Worlds;
using platform::ecs::Changed;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Query;
using platform::ecs::Res;
using platform::ecs::With;
using platform::ecs::Without;

// Runs f on a view of the client's world under the world's read lock;
// false when the world is gone.
template <class F>
bool with_world(const Worlds& worlds, const WorldName& name, F&& f) {
    const auto shared = calyra_world::worlds_get(worlds, name);
    if (!shared) return false;
    const auto guard = shared->read();
    if (!guard->chunk_store) return false;
    const calyra_physics::collision::ChunkStoreBlocks blocks(*guard->chunk_store);
    CachedWorld view(blocks);
    f(view);
    return true;
}

inline Vec3 centre(const BlockPos& p) {
    return {p.x + 0.5, double(p.y), p.z + 0.5};
}

inline bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline double distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The horizontal direction of a move, each axis -1, 0 or 1.
inline std::pair<int, int> heading(const BlockPos& from, const BlockPos& to) {
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    return {sign(to.x - from.x), sign(to.z - from.z)};
}

void end_path(Commands& commands, MessageWriter<PathEndedEvent>& ended,
              MessageWriter<movement::StartWalkEvent>& walks, Entity e, PathEnd end);

// The path found from `start` as the walk takes it up.
void take_path(ExecutingPath& executing, const SearchResult& r);

PathFoundEvent found(Entity e, const BlockPos& start, const SearchResult& r, bool patch);

using Walkers = Query<Entity, Mut<ExecutingPath>, Mut<Pathfinder>, const Position&, const Physics&,
                      const WorldName&>;

// The systems that walk a found path, in the order the tick runs them.
platform::ecs::SystemConfigs timeout_movement_system();
platform::ecs::SystemConfigs check_for_path_obstruction_system();
platform::ecs::SystemConfigs check_node_reached_system();
platform::ecs::SystemConfigs tick_execute_path_system();

// The systems of the goto and stop events and of a world change, in the
// order the update runs them.
platform::ecs::SystemConfigs forget_path_on_world_change_system();
platform::ecs::SystemConfigs handle_goto_event_system();
platform::ecs::SystemConfigs handle_stop_pathfinding_event_system();
// The systems that search again, after the walk's in the tick.
platform::ecs::SystemConfigs recalculate_near_end_of_path_system();
platform::ecs::SystemConfigs recalculate_if_has_goal_but_no_path_system();

}  // namespace calyra::pathfinder::path_systems
