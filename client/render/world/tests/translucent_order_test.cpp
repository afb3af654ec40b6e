/*
 * Checks that translucent quads and particles come out farthest from the eye first, with NaN
 * positions among the input. Quads are written to a separate vector and particles are sorted in
 * place.
 */
#include "client/render/world/translucent_order.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace client::render {
namespace {

// A unit square facing up at height y, its colour naming it.
void square_at(std::vector<SectionVertex>& out, float y, std::uint32_t name) {
    for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}})
        out.push_back({{x, y, z}, {0, 0}, name});
}

// Reads one name per quad and checks that its four vertices stayed together, since a sort that
// moved single vertices would tear quads apart.
std::vector<std::uint32_t> names(const std::vector<SectionVertex>& quads) {
    std::vector<std::uint32_t> out;
    for (std::size_t q = 0; q < quads.size(); q += 4) {
        for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(quads[q + i].colour, quads[q].colour);
        out.push_back(quads[q].colour);
    }
    return out;
}

TEST(TranslucentOrder, QuadsFarthestFromTheEyeFirst) {
    std::vector<SectionVertex> quads;
    square_at(quads, 5, 1);
    square_at(quads, 1, 2);
    square_at(quads, 9, 3);
    square_at(quads, 9, 4);  // as far as 3: after it, as meshed
    QuadOrderScratch scratch;
    std::vector<SectionVertex> out;
    // From y -2 the quads are 7, 3, 11 and 11 away; from y 14 below, 9, 13, 5 and 5. The output is
    // replaced by each call, not appended to.
    order_quads_back_to_front(quads, {0.5f, -2, 0.5f}, scratch, out);
    EXPECT_EQ(names(out), (std::vector<std::uint32_t>{3, 4, 1, 2}));
    order_quads_back_to_front(quads, {0.5f, 14, 0.5f}, scratch, out);
    EXPECT_EQ(names(out), (std::vector<std::uint32_t>{2, 1, 3, 4}));
    // A NaN has no defined distance order, so only the vertex count is checked.
    quads[0].position[1] = std::numeric_limits<float>::quiet_NaN();
    order_quads_back_to_front(quads, {0.5f, 14, 0.5f}, scratch, out);
    EXPECT_EQ(out.size(), quads.size());
}

TEST(TranslucentOrder, ParticlesFarthestFromTheEyeFirst) {
    std::vector<ParticleGpuInstance> particles;
    for (const float z : {2.0f, -7.0f, 5.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
        ParticleGpuInstance p{};
        p.position = {0, 0, z};
        particles.push_back(p);
    }
    order_particles_back_to_front(particles, {0, 0, 0});
    std::vector<float> zs;
    for (const auto& p : particles)
        if (!std::isnan(p.position[2])) zs.push_back(p.position[2]);
    // Distance counts, not the sign of z: 7, 5, 2, 1. The NaN particle may land anywhere but must
    // not disturb the others.
    EXPECT_EQ(zs, (std::vector<float>{-7, 5, 2, -1}));
}

}  // namespace
}  // namespace client::render
