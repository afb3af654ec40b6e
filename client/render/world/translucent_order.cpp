#include "client/render/world/translucent_order.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace client::render {

namespace {

// A NaN (a position out of a broken file or message) counts as 0, so that
// the sorts see a strict order.
float squared_distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    const float d = dx * dx + dy * dy + dz * dz;
    return std::isnan(d) ? 0.0f : d;
}

}  // namespace

void order_quads_back_to_front(std::span<const SectionVertex> quads, std::array<float, 3> eye,
                               QuadOrderScratch& scratch, std::vector<SectionVertex>& out) {
    const std::size_t count = quads.size() / 4;
    scratch.keys.clear();
    for (std::size_t q = 0; q < count; ++q) {
        std::array<float, 3> centre{};
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t a = 0; a < 3; ++a) centre[a] += quads[q * 4 + i].position[a] * 0.25f;
        scratch.keys.emplace_back(squared_distance(centre, eye), static_cast<std::uint32_t>(q));
    }
    std::sort(scratch.keys.begin(), scratch.keys.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    out.clear();
    for (const auto& [distance, q] : scratch.keys)
        out.insert(out.end(), quads.begin() + q * 4, quads.begin() + q * 4 + 4);
}

void order_particles_back_to_front(std::span<ParticleGpuInstance> instances,
                                   std::array<float, 3> eye) {
    // Equal distances fall back on the positions, so that the order of
    // particles at one distance does not hang on which others are alive.
    // (An in-place sort: a frame takes nothing from the heap.)
    std::sort(instances.begin(), instances.end(),
              [&](const ParticleGpuInstance& a, const ParticleGpuInstance& b) {
                  const float da = squared_distance(a.position, eye),
                              db = squared_distance(b.position, eye);
                  return da != db ? da > db
                                  : std::bit_cast<std::array<std::uint32_t, 3>>(a.position) <
                                        std::bit_cast<std::array<std::uint32_t, 3>>(b.position);
              });
}

}  // namespace client::render
