#pragma once
// The kind-specific drawing data of one non-player entity.

#include "client-net/net_types.hpp"

#include <cstdint>

namespace client_net {

struct EntityLook {};

}  // namespace client_net
