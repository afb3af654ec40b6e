#pragma once
// Particle views: particles as the server sends them (a level-particles
// packet, or an entity's particle value) turned into what the game thread
// draws.

#include "calyra-buf/cursor.hpp"
#include "client-net/relay/particle_spawn.hpp"
#include "registries/generated/particle_kinds.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace calyra_entity::particle {
struct Particle;
}
namespace calyra_protocol::packets::game {
struct ClientboundLevelParticles;
}

namespace client_net::relay {

// The option bytes of the kind, from the cursor; none when they are cut
// short or do not read.
std::optional<ParticleOptions> read_particle_options(registries::ParticleKind kind,
                                                     calyra_buf::Cursor& cursor);
// An entity's particle value as a view; none when it has no wire form.
std::optional<ParticleView> parse_particle_event(const calyra_entity::particle::Particle& particle);

std::optional<ParticleSpawn> particle_spawn_from_packet(
    const calyra_protocol::packets::game::ClientboundLevelParticles& packet);
// The body of a level-particles packet, after its id.
std::optional<ParticleSpawn> read_particle_packet(std::span<const std::uint8_t> body);

}  // namespace client_net::relay
