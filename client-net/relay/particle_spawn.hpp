#pragma once
// A particle kind with its options, and one spawn of it.

#include "client-net/net_types.hpp"

#include <cstdint>

namespace client_net {

struct ParticleSpawn {};

}  // namespace client_net
