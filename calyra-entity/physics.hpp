#pragma once
// The local player's movement state, as far as the mining speed reads it.

namespace calyra_entity {

struct Physics {
    bool on_ground = false;
    friend bool operator==(const Physics&, const Physics&) = default;
};

}  // namespace calyra_entity
