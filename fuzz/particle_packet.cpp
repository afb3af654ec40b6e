// Fuzzes the reader of level-particles bodies: whatever it reads must keep
// the count non-negative and name a particle kind. The same bytes read as an
// entity's particle value must come back as a view of the same kind, so the
// option reader and the particle writer keep agreeing.
#include "calyra-entity/particle/particle.hpp"
#include "client-net/relay/particles.hpp"
#include "registries/registry.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto spawn = client_net::relay::read_particle_packet(std::span(data, size));
    if (spawn && (spawn->count < 0 || spawn->particle.name.empty())) std::abort();

    calyra_buf::Cursor c(data, size);
    auto particle = calyra_entity::particle::read_particle(c);
    if (!particle) return 0;
    auto view = client_net::relay::parse_particle_event(*particle);
    if (!view || view->name != registries::registry_text(particle->kind)) std::abort();
    return 0;
}
