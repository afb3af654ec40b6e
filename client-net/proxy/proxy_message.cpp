/*
 * Defines the special members of Particles where ClientboundLevelParticles is a complete type, as
 * deleting the record through its unique_ptr requires.
 */
#include "client-net/proxy/proxy_message.hpp"

#include "calyra-protocol/packets/game/misc.hpp"

namespace client_net::proxy::proxy_message {

Particles::Particles(std::unique_ptr<ParticlesRecord> r) : record(std::move(r)) {}
Particles::Particles(Particles&&) noexcept = default;
Particles& Particles::operator=(Particles&&) noexcept = default;
Particles::~Particles() = default;

}  // namespace client_net::proxy::proxy_message
