#pragma once
// Blended geometry draws farthest from the eye first, so that what lies
// behind shows through what lies in front (water through glass, flames
// over flames): the translucent quads of a section and the blended
// particles are put in that order by their centres' distance to the eye.

#include "client/render/blocks/section_mesher.hpp"
#include "client/render/particles/particles.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace client::render {

struct QuadOrderScratch {
    std::vector<std::pair<float, std::uint32_t>> keys;  // squared distance, quad
};

// `quads`: four vertices each; `eye` in the same coordinates. `out`
// receives the quads farthest first (equal distances in their order).
void order_quads_back_to_front(std::span<const SectionVertex> quads, std::array<float, 3> eye,
                               QuadOrderScratch& scratch, std::vector<SectionVertex>& out);

// In place; the instances' positions and `eye` relative to one origin.
void order_particles_back_to_front(std::span<ParticleGpuInstance> instances,
                                   std::array<float, 3> eye);

}  // namespace client::render
