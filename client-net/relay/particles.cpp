#include "client-net/relay/particles.hpp"

namespace client_net::relay {

std::optional<ParticleSpawn> particle_spawn_from_packet(
    const calyra_protocol::packets::game::ClientboundLevelParticles&) {
    return std::nullopt;
}

std::optional<ParticleSpawn> read_particle_packet(std::span<const std::uint8_t>) {
    return std::nullopt;
}

}  // namespace client_net::relay
