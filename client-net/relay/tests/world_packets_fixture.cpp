// The records with lists, texts and sound references that the world tests
// receive, built here once: made in a test file, each one's copies, moves
// and destruction would be compiled there again.
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "client-net/relay/tests/world_fixture.hpp"

namespace client_net::relay::testing {

// The attribute comes out as base * (1 + multiplier), so a base of 4.0 with multiplier 1.0 gives
// 8.0.
pk::GameClientboundPacket camera_distance_update(std::int32_t entity, double base,
                                                 double multiplier) {
    pk::ClientboundUpdateAttributes p;
    p.entity_id = entity;
    pk::AttributeSnapshot camera;
    camera.attribute = registries::Attribute::CameraDistance;
    camera.base = base;
    camera.modifiers.push_back(
        {registries::Identifier("a"), multiplier, pk::AttributeOperation::AddMultipliedTotal});
    p.values.push_back(std::move(camera));
    return p;
}

// Coordinates are in eighths of a block, as the packet carries them: x = 12 is heard at 1.5.
pk::GameClientboundPacket custom_sound_at(std::string_view sound, float range, std::int32_t x,
                                          std::int32_t y, std::int32_t z) {
    pk::ClientboundSound p;
    p.sound.value = calyra_core::CustomSound{registries::Identifier(sound), range};
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// No position is given; the relay has to look up where the entity stands.
pk::GameClientboundPacket sound_from(std::int32_t entity, registries::SoundEvent sound) {
    pk::ClientboundSoundEntity p;
    p.sound.value = sound;
    p.id = entity;
    return p;
}

// The filter's source is left unset, so the stop applies to the sound whatever its source.
pk::GameClientboundPacket stop_sound(std::string_view sound) {
    pk::ClientboundStopSound p;
    p.filter.name = registries::Identifier(sound);
    return p;
}

// Slots keep the order of the list, each with a default item stack.
pk::GameClientboundPacket empty_equipment(std::int32_t entity,
                                          std::initializer_list<pk::EquipmentSlot> slots) {
    pk::ClientboundSetEquipment p;
    p.entity_id = entity;
    for (pk::EquipmentSlot slot : slots) p.slots.push_back({slot, {}});
    return p;
}

// Puts the id index on the player entity, where the relay's local query reads it. The index is
// built anew from this list, so list all needed entities in one call.
void WorldFixture::index_entities(
    std::initializer_list<std::pair<std::int32_t, platform::ecs::Entity>> entities) {
    calyra_entity::plugin::indexing::EntityIdIndex index;
    // An id listed twice ends up with its last entity.
    for (const auto& [id, entity] : entities) index.entity_for_id[{id}] = entity;
    app.world().insert(player, std::move(index));
}

// Makes the id count as a known player for swing packets; an id already in the table keeps its
// entry.
void WorldFixture::report_actor(std::int32_t id) {
    relay().actor_table.emplace(id, ReportedActor{});
}

}  // namespace client_net::relay::testing
