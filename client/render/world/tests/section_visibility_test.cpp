#include "client/render/blocks/section_visibility.hpp"

#include "client/render/blocks/tests/mesh_fixture.hpp"
#include "client/render/world/section_culling.hpp"

#include <gtest/gtest.h>

namespace client::render {
namespace {

using namespace testing;

constexpr std::uint8_t D = 1, U = 2, N = 4, S = 8, W = 16, E = 32;

// Columns of one section each (at section y 0) along x, or a stack.
struct Walk {
    Harness h = harness();
    SectionVisibility visibility;

    void load(std::int32_t x, std::int32_t z, std::size_t sections = 1) {
        insert_column(h.store, column(x, z, std::vector<SectionBlocks>(sections, stone())));
    }
    void set_graph(SectionPos pos, FaceGraph graph) {
        RenderSection* s = find_section(h.store, pos);
        ASSERT_NE(s, nullptr);
        s->graph = graph;
        ++h.store.graph_changes;
    }
    bool reached(SectionPos pos, SectionPos eye, std::uint32_t distance = 8) {
        visibility.update(h.store, eye, distance);
        return visibility.reached(pos);
    }
};

FaceGraph joining(std::uint8_t a, std::uint8_t b) {
    FaceGraph g = closed_faces;
    for (std::size_t f = 0; f < 6; ++f)
        if (((a | b) >> f & 1) != 0) g.exits[f] = a | b;
    return g;
}

TEST(SectionVisibility, StopsBelowTheFirstClosedSection) {
    Walk w;
    w.load(0, 0, 8);
    w.set_graph({0, 3, 0}, closed_faces);
    for (std::int32_t y = 0; y < 8; ++y) EXPECT_EQ(w.reached({0, y, 0}, {0, 5, 0}), y >= 3) << y;
    // Seen from inside a closed section, its neighbours still show.
    EXPECT_TRUE(w.reached({0, 2, 0}, {0, 3, 0}));
    EXPECT_TRUE(w.reached({0, 4, 0}, {0, 3, 0}));
}

TEST(SectionVisibility, PassesOnlyThroughJoinedFaces) {
    const struct {
        const char* what;
        FaceGraph middle;
        bool far_side_seen;
    } cases[] = {
        {"open", FaceGraph{}, true},
        {"closed", closed_faces, false},
        {"a tunnel along the line", joining(W, E), true},
        {"a tunnel across it", joining(N, S), false},
        {"a bend out of the line", joining(W, U), false},
    };
    for (const auto& c : cases) {
        Walk w;
        for (std::int32_t x = 0; x < 3; ++x) w.load(x, 0);
        w.set_graph({1, 0, 0}, c.middle);
        EXPECT_TRUE(w.reached({1, 0, 0}, {0, 0, 0})) << c.what;
        EXPECT_EQ(w.reached({2, 0, 0}, {0, 0, 0}), c.far_side_seen) << c.what;
    }
}

// Every line of sight moves away from the eye along each axis: a way round
// that turns back towards the eye's row shows nothing, one that keeps going
// does.
TEST(SectionVisibility, NeverTurnsBackTowardsTheEye) {
    Walk w;
    for (std::int32_t x = 0; x < 3; ++x)
        for (std::int32_t z = 0; z < 3; ++z) w.load(x, z);
    w.set_graph({1, 0, 0}, closed_faces);
    EXPECT_FALSE(w.reached({2, 0, 0}, {0, 0, 0}));
    EXPECT_TRUE(w.reached({2, 0, 1}, {0, 0, 0}));
    // Unloaded columns let everything through.
    Walk gap;
    gap.load(0, 0);
    gap.load(3, 0);
    gap.set_graph({0, 0, 0}, joining(W, E));
    EXPECT_TRUE(gap.reached({3, 0, 0}, {-2, 0, 0}));
}

TEST(SectionVisibility, WalksAgainOnlyWhenSomethingChanged) {
    Walk w;
    for (std::int32_t x = 0; x < 3; ++x) w.load(x, 0);
    EXPECT_TRUE(w.visibility.update(w.h.store, {0, 0, 0}, 8));
    EXPECT_FALSE(w.visibility.update(w.h.store, {0, 0, 0}, 8));
    EXPECT_TRUE(w.visibility.update(w.h.store, {0, 0, 0}, 7));
    EXPECT_TRUE(w.visibility.update(w.h.store, {1, 0, 0}, 7));
    w.set_graph({1, 0, 0}, closed_faces);
    EXPECT_TRUE(w.visibility.update(w.h.store, {0, 0, 0}, 7));
    EXPECT_FALSE(w.visibility.reached({2, 0, 0}));
    remove_column(w.h.store, 1, 0);
    EXPECT_TRUE(w.visibility.update(w.h.store, {0, 0, 0}, 7));
    EXPECT_TRUE(w.visibility.reached({2, 0, 0}));
    // What lies beyond the walk is not hidden by it.
    EXPECT_TRUE(w.visibility.reached({40, 0, 0}));
    EXPECT_TRUE(SectionVisibility{}.reached({0, 0, 0}));
}

// The meshes' graphs reach the store as results come in.
TEST(SectionVisibility, TakesTheGraphsOfCurrentResults) {
    Harness h = harness();
    insert_column(h.store, column(0, 0, {stone(), stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    const std::uint64_t before = h.store.graph_changes;
    for (int i = 0; i < 2; ++i) {
        auto job = h.jobs.try_recv().second;
        ASSERT_TRUE(job);
        SectionMesher mesher;
        ASSERT_TRUE(h.results.send(MeshMessage(mesher.mesh(mesh_tables(), *job))));
    }
    while (!std::holds_alternative<MeshNothing>(*next_mesh_event(h.store))) {
    }
    EXPECT_EQ(find_section(h.store, {0, 0, 0})->graph, closed_faces);
    EXPECT_EQ(find_section(h.store, {0, 1, 0})->graph, closed_faces);
    EXPECT_EQ(h.store.graph_changes, before + 2);
}

// Bit b of the mask: bucket b is drawn for section (0, 0, 0), whose bounds
// are 0 and 16 on each axis.
TEST(FacingBuckets, DrawTheSidesTheEyeIsOnAndBothOnTheBoundary) {
    const struct {
        double y;
        std::uint8_t vertical;
    } heights[] = {{-0.5, D}, {0.0, D | U}, {8.0, D | U}, {16.0, D | U}, {16.000001, U}};
    for (const auto& h : heights) {
        EXPECT_EQ(facing_buckets({0, 0, 0}, {8, h.y, 8}), h.vertical | N | S | W | E | 64) << h.y;
        // The same on the other axes.
        EXPECT_EQ(facing_buckets({0, 0, 0}, {h.y, 8, 8}),
                  D | U | N | S | (h.vertical & D ? W : 0) | (h.vertical & U ? E : 0) | 64);
        EXPECT_EQ(facing_buckets({0, 0, 0}, {8, 8, h.y}),
                  D | U | W | E | (h.vertical & D ? N : 0) | (h.vertical & U ? S : 0) | 64);
    }
    // Far from the origin, in a double, still exact.
    EXPECT_EQ(facing_buckets({-1875000, 2, 0}, {-30000000.0, 32.0, 8}) & (D | U | W | E),
              D | U | W | E);
    EXPECT_EQ(facing_buckets({-1875000, 2, 0}, {-30000000.1, 48.5, 8}) & (D | U | W | E), U | W);
}

}  // namespace
}  // namespace client::render
