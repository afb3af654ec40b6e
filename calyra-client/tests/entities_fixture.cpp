/*
 * Builds a client that has already joined a world, and gives the entity tests short ways to send
 * it packets and look at the outcome. The constructor replays the start of a recording; after
 * that, add feeds spawn packets through the same path as other records. Lookups return an empty
 * optional for an unknown key, whereas the component readers need an entity that has the
 * component.
 */
#include "calyra-client/tests/entities_fixture.hpp"
#include "calyra-client/tests/recording.hpp"

namespace entities_test {

calyra_buf::Uuid uuid(std::uint8_t n) {
    return calyra_buf::Uuid::from_halves(0x1000 + n, n);
}

gp::EntityDataItem health(float v) {
    // Item 9 with type 3 and a float is what ends up in the Health component.
    return {9, {3, v}};
}

gp::ClientboundMoveEntityPos move_pos(std::int32_t id, std::int16_t x, std::int16_t y,
                                      std::int16_t z, bool on_ground) {
    return {id, {x, y, z}, on_ground};
}

Joined::Joined() {
    s.app().add_plugins(calyra_entity::plugin::EntityPlugin{});
    const auto packets = test_fixtures::join_recording();
    // The fifth packet, index 4, is the login, so the client is in its world afterwards.
    for (std::size_t i = 0; i < 5; ++i) s.handle_packet(packets[i]);
}
void Joined::add(std::int32_t id, calyra_buf::Uuid u, Vec3 at, EntityKind kind) {
    gp::ClientboundAddEntity p;
    p.id = id;
    p.uuid = u;
    p.entity_type = kind;
    p.position = at;
    packet(std::move(p));
}
std::optional<Entity> Joined::of(std::int32_t id) {
    // Asks the client's own index, unlike in_world, which reads the map shared by the world.
    return w().get<EntityIdIndex>(client())->entity_by_id(calyra_core::MinecraftEntityId{id});
}
std::optional<Entity> Joined::in_world(std::int32_t id) {
    const auto& byid = s.world().shared->read()->entity_by_id;
    const auto at = byid.find(calyra_core::MinecraftEntityId{id});
    if (at == byid.end()) return std::nullopt;
    return at->second;
}
std::optional<Entity> Joined::by_uuid(const calyra_buf::Uuid& u) {
    const auto& m = w().resource<EntityUuidIndex>()->entity_by_uuid;
    const auto at = m.find(u);
    if (at == m.end()) return std::nullopt;
    return at->second;
}
const Vec3& Joined::pos(Entity e) {
    return *w().get<Position>(e);
}
const Physics& Joined::physics(Entity e) {
    return *w().get<Physics>(e);
}
const LookDirection& Joined::look(Entity e) {
    return *w().get<LookDirection>(e);
}
std::int32_t Joined::own_id() {
    return w().get<calyra_core::MinecraftEntityId>(client())->id;
}

}  // namespace entities_test
