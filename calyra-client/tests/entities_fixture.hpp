#pragma once
// The entity tests' client: logged into the recording's world, with the
// entity plugin that despawns what no client has loaded, and the lookups
// the tests make. Compiled once for the entity test files.

#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_records.hpp"
#include "calyra-entity/plugin.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace entities_test {

using namespace calyra_client;
namespace gp = calyra_protocol::packets::game;
using calyra_core::Vec3;
using calyra_entity::LookDirection;
using calyra_entity::Physics;
using calyra_entity::Position;
using calyra_entity::plugin::LoadedBy;
using calyra_entity::plugin::indexing::EntityIdIndex;
using calyra_entity::plugin::indexing::EntityUuidIndex;
using platform::ecs::Entity;
using registries::EntityKind;

inline constexpr std::string_view kGame = "calyra_client::plugins::packet::game";

calyra_buf::Uuid uuid(std::uint8_t n);
gp::EntityDataItem health(float v);
gp::ClientboundMoveEntityPos move_pos(std::int32_t id, std::int16_t x, std::int16_t y,
                                      std::int16_t z, bool on_ground = false);

struct Joined {
    Session s = Session::replay({}, ConnectionState::Configuration);

    Joined();
    platform::ecs::World& w() { return s.app().world(); }
    Entity client() const { return s.client(); }
    template <class Record>
    void packet(Record p) {
        test_fixtures::process_game_record(w(), client(), std::move(p));
    }
    void add(std::int32_t id, calyra_buf::Uuid u, Vec3 at, EntityKind kind = EntityKind::Zombie);
    std::optional<Entity> of(std::int32_t id);
    std::optional<Entity> in_world(std::int32_t id);
    std::optional<Entity> by_uuid(const calyra_buf::Uuid& u);
    const Vec3& pos(Entity e);
    const Physics& physics(Entity e);
    const LookDirection& look(Entity e);
    std::int32_t own_id();
};

}  // namespace entities_test
