#pragma once
// A particle kind with its options, and one spawn of it.

#include "client-net/net_types.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace client_net {

namespace particle_options {
struct Bare {
    bool operator==(const Bare&) const = default;
};
struct Dust {
    std::int32_t color = 0;  // RGB
    float scale = 0;
    bool operator==(const Dust&) const = default;
};
struct DustTransition {
    std::int32_t from = 0, to = 0;  // RGB
    float scale = 0;
    bool operator==(const DustTransition&) const = default;
};
struct Tint {
    std::int32_t color = 0;  // ARGB
    bool operator==(const Tint&) const = default;
};
struct FromBlock {
    std::int32_t block_state = 0;
    bool operator==(const FromBlock&) const = default;
};
struct FromItem {
    ItemView item;
    bool operator==(const FromItem&) const = default;
};
struct Trail {
    double x = 0, y = 0, z = 0;
    std::int32_t color = 0;  // RGB
    std::int32_t duration = 0;
    bool operator==(const Trail&) const = default;
};
}  // namespace particle_options

// In tag order 0 to 6.
using ParticleOptions =
    std::variant<particle_options::Bare, particle_options::Dust, particle_options::DustTransition,
                 particle_options::Tint, particle_options::FromBlock, particle_options::FromItem,
                 particle_options::Trail>;

struct ParticleView {
    std::string name;
    ParticleOptions options;
    bool operator==(const ParticleView&) const = default;
};

struct ParticleSpawn {};

}  // namespace client_net
