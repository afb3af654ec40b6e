#pragma once
// The block records of the world relay: one chunk section's block states,
// and one block entity as the game thread draws it.

#include "client-net/net_types.hpp"

#include <cstdint>

namespace client_net {

struct SectionRecord {};
struct BlockEntityRecord {};

}  // namespace client_net
