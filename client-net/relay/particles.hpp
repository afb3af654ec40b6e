#pragma once
// Particle views: a particle packet turned into what the game thread draws.

#include "calyra-protocol/packets/game/misc.hpp"
#include "client-net/relay/relay.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace client_net::relay {

std::optional<ParticleSpawn> particle_spawn_from_packet(
    const calyra_protocol::packets::game::ClientboundLevelParticles& packet);
// The body of a level-particles packet, after its id.
std::optional<ParticleSpawn> read_particle_packet(std::span<const std::uint8_t> body);

}  // namespace client_net::relay
