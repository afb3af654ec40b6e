#pragma once
// A particle kind with its options, and one spawn of it.

#include "calyra-core/box.hpp"
#include "calyra-core/position.hpp"
#include "client-net/net_types.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace client_net {

// The option values that change how a particle kind looks.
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
    std::int32_t from = 0;  // RGB
    std::int32_t to = 0;    // RGB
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
    calyra_core::Box<ItemView> item;
    bool operator==(const FromItem&) const = default;
};
struct Trail {
    calyra_core::Vec3 target;
    std::int32_t color = 0;     // RGB
    std::int32_t duration = 0;  // ticks
    bool operator==(const Trail&) const = default;
};
}  // namespace particle_options

// Tag values follow the alternatives' order.
using ParticleOptions =
    std::variant<particle_options::Bare, particle_options::Dust, particle_options::DustTransition,
                 particle_options::Tint, particle_options::FromBlock, particle_options::FromItem,
                 particle_options::Trail>;

struct ParticleView {
    std::string name;  // the kind's identifier text, "minecraft:dust"
    ParticleOptions options;
    bool operator==(const ParticleView&) const = default;
};

struct ParticleSpawn {
    ParticleView particle;
    calyra_core::Vec3 position;
    float x_dist = 0, y_dist = 0, z_dist = 0;
    float max_speed = 0;
    std::int32_t count = 0;  // never negative
    bool override_limiter = false;
    bool always_show = false;
    bool operator==(const ParticleSpawn&) const = default;
};

}  // namespace client_net
