// Fuzzes the reader of level-particles bodies: whatever it reads must keep
// the count non-negative and name a particle kind.
#include "client-net/relay/particles.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto spawn = client_net::relay::read_particle_packet(std::span(data, size));
    if (spawn && (spawn->count < 0 || spawn->particle.name.empty())) std::abort();
    return 0;
}
