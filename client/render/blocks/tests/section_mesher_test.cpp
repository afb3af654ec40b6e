#include "client/render/blocks/section_mesher.hpp"

#include "client/render/blocks/tests/mesh_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace client::render {
namespace {

using namespace testing;

MeshJob job_of(SharedSection centre, std::array<SharedSection, 6> neighbours = {},
               std::array<std::int32_t, 3> origin = {0, 0, 0}) {
    return {std::move(centre), std::move(neighbours), origin, 7, {1, 2, 3}};
}

using Counts = std::array<std::uint32_t, 3>;

struct Neighbourhood {
    const char* what;
    std::vector<Placed> blocks;
    Counts quads;  // opaque, cutout, translucent
};

class MeshNeighbourhoods : public ::testing::TestWithParam<Neighbourhood> {};

TEST_P(MeshNeighbourhoods, CullsFacesByMasksAndGroups) {
    const auto tables = mesh_tables();
    SectionBlocks blocks(state::air);
    for (const Placed& b : GetParam().blocks) blocks.set(b.y * 256 + b.z * 16 + b.x, b.state);
    SectionMesher mesher;
    const MeshResult r = mesher.mesh(tables, job_of(share(blocks)));
    EXPECT_EQ(r.quad_counts, GetParam().quads);
    EXPECT_EQ(r.vertices.size(), 4u * (r.quad_counts[0] + r.quad_counts[1] + r.quad_counts[2]));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeshNeighbourhoods,
    ::testing::Values(
        Neighbourhood{"air", {}, {0, 0, 0}},
        Neighbourhood{"one cube", {{8, 8, 8, state::stone}}, {6, 0, 0}},
        Neighbourhood{"two cubes", {{8, 8, 8, state::stone}, {9, 8, 8, state::stone}}, {10, 0, 0}},
        Neighbourhood{"cube enclosed",
                      {{8, 8, 8, state::stone},
                       {7, 8, 8, state::stone},
                       {9, 8, 8, state::stone},
                       {8, 7, 8, state::stone},
                       {8, 9, 8, state::stone},
                       {8, 8, 7, state::stone},
                       {8, 8, 9, state::stone}},
                      {30, 0, 0}},
        Neighbourhood{
            "glass beside glass", {{8, 8, 8, state::glass}, {9, 8, 8, state::glass}}, {0, 10, 0}},
        Neighbourhood{"glass beside other glass",
                      {{8, 8, 8, state::glass}, {9, 8, 8, state::red_glass}},
                      {0, 6, 6}},
        Neighbourhood{"leaves beside leaves",
                      {{8, 8, 8, state::leaves}, {8, 9, 8, state::leaves}},
                      {0, 12, 0}},
        Neighbourhood{
            "glass beside stone", {{8, 8, 8, state::glass}, {9, 8, 8, state::stone}}, {6, 5, 0}},
        Neighbourhood{
            "slab on stone", {{8, 8, 8, state::stone}, {8, 9, 8, state::slab}}, {10, 0, 0}},
        Neighbourhood{
            "stone on slab", {{8, 8, 8, state::slab}, {8, 9, 8, state::stone}}, {12, 0, 0}},
        Neighbourhood{
            "slabs side by side", {{8, 8, 8, state::slab}, {9, 8, 8, state::slab}}, {12, 0, 0}},
        // The stairs' full back hides the stone's face and both its own
        // back quads; the stone hides neither of the stairs' other faces.
        Neighbourhood{"stairs backed by stone",
                      {{8, 8, 8, state::stairs}, {8, 8, 9, state::stone}},
                      {15, 0, 0}},
        Neighbourhood{
            "stairs facing stone", {{8, 8, 9, state::stairs}, {8, 8, 8, state::stone}}, {17, 0, 0}},
        Neighbourhood{"block-entity model", {{8, 8, 8, state::shulker}}, {0, 0, 0}},
        Neighbourhood{"unknown state", {{8, 8, 8, 0xFFFF0}}, {0, 0, 0}}),
    [](const auto& test) {
        std::string name = test.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(SectionMesher, EmitsQuadsAtTheirBlockInLayerOrder) {
    const auto tables = mesh_tables();
    SectionMesher mesher;
    const MeshResult r = mesher.mesh(
        tables,
        job_of(share(section_with({{3, 4, 5, state::red_glass}, {1, 0, 0, state::stone}}))));
    ASSERT_EQ(r.quad_counts, (Counts{6, 0, 6}));
    EXPECT_EQ(r.version, 7u);
    EXPECT_EQ(r.position, (SectionPos{1, 2, 3}));
    // Opaque first; every vertex lies on its block's cell.
    for (std::size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(r.vertices[i].colour, quad_colour(state::stone));
        EXPECT_GE(r.vertices[i].position[0], 1.0f);
        EXPECT_LE(r.vertices[i].position[0], 2.0f);
    }
    for (std::size_t i = 24; i < 48; ++i) {
        EXPECT_EQ(r.vertices[i].colour, quad_colour(state::red_glass));
        EXPECT_GE(r.vertices[i].position[1], 4.0f);
        EXPECT_LE(r.vertices[i].position[2], 6.0f);
    }
    // A uniform section of air costs no storage.
    const MeshResult empty = mesher.mesh(tables, job_of(share(SectionBlocks(state::air))));
    EXPECT_EQ(empty.vertices.capacity(), 0u);
    EXPECT_EQ(empty.quad_counts, (Counts{0, 0, 0}));
}

// A pack's model of forty inner boxes on every block of a section: past the
// quad budget the section draws those blocks as their flat cubes; a heavy
// state without one (a table made by hand) is cut at the budget. The
// budget is the section's own: the heavy blocks of the section below are
// drawn by that section's budget and hide none of this one's faces.
TEST(SectionMesher, SectionsOverTheQuadBudgetDrawHeavyStatesFlat) {
    BakedBlockModels tables = mesh_tables();
    const auto add_state = [&](bool with_flat) {
        BlockRenderInfo info;
        info.block_index = static_cast<std::uint32_t>(tables.states.size());
        info.first_quad = static_cast<std::uint32_t>(tables.quads.size());
        for (int i = 0; i < 40; ++i) add_box(tables.quads, {4, 4, 4}, {12, 12, 12}, 0xFF0000AAu, 0);
        info.quad_count = static_cast<std::uint32_t>(tables.quads.size()) - info.first_quad;
        if (with_flat) {
            info.flat_quad = static_cast<std::uint32_t>(tables.quads.size());
            add_box(tables.quads, {0, 0, 0}, {16, 16, 16}, 0xFF0000BBu, 0);
        }
        tables.states.push_back(info);
        return info.block_index;
    };
    const std::uint32_t heavy = add_state(true), bare = add_state(false);
    SectionMesher mesher;
    const struct {
        std::uint32_t state;
        bool whole_section;
        std::uint32_t quads;
        bool flattened, cut;
        std::uint32_t colour;
        std::optional<std::uint32_t> below;
    } cases[] = {
        // Ten blocks fit: drawn as they are.
        {heavy, false, 10 * 240, false, false, 0xFF0000AAu, {}},
        // 4096 blocks of 240 quads do not: their cubes, which hide each
        // other, show the section's six sides (its neighbours are unloaded).
        {heavy, true, 6 * 256, true, false, 0xFF0000BBu, {}},
        {bare, true, max_section_quads, true, true, 0xFF0000AAu, {}},
        {heavy, true, 6 * 256, true, false, 0xFF0000BBu, heavy},
        {heavy, true, 5 * 256, true, false, 0xFF0000BBu, state::stone},
    };
    for (const auto& c : cases) {
        SectionBlocks blocks(state::air);
        if (c.whole_section) {
            blocks = SectionBlocks(c.state);
        } else {
            for (std::size_t i = 0; i < 10; ++i) blocks.set(i, c.state);
        }
        std::array<SharedSection, 6> neighbours;
        if (c.below) neighbours[0] = share(SectionBlocks(*c.below));
        const MeshResult r = mesher.mesh(tables, job_of(share(blocks), neighbours));
        SCOPED_TRACE(c.quads);
        SCOPED_TRACE(c.below ? *c.below : 0);
        EXPECT_EQ(r.quad_counts, (Counts{c.quads, 0, 0}));
        EXPECT_EQ(r.flattened, c.flattened);
        EXPECT_EQ(r.cut, c.cut);
        ASSERT_FALSE(r.vertices.empty());
        EXPECT_EQ(r.vertices.front().colour, c.colour);
    }
}

// The padded grid: the section inside, each neighbour's touching face in
// the border, edges and corners never written; missing neighbours (the
// world's top and bottom, unloaded columns) leave their face unset.
TEST(SectionMesher, PadsTheSectionWithItsNeighboursFaces) {
    const auto tables = mesh_tables();
    // Neighbour d holds state 100 + d everywhere except one marked block
    // (200 + d) on the face that touches the centre.
    std::array<SharedSection, 6> n;
    const std::array<Placed, 6> marked{{{3, 15, 5, 200},
                                        {3, 0, 5, 201},
                                        {3, 5, 15, 202},
                                        {3, 5, 0, 203},
                                        {15, 5, 3, 204},
                                        {0, 5, 3, 205}}};
    for (std::uint32_t d = 0; d < 6; ++d) {
        SectionBlocks s(100 + d);
        s.set(marked[d].y * 256 + marked[d].z * 16 + marked[d].x, marked[d].state);
        n[d] = share(std::move(s));
    }
    SectionMesher mesher;
    (void)mesher.mesh(tables, job_of(share(SectionBlocks(state::stone)), n));
    const auto& g = mesher.grid();
    const auto at = [&](std::size_t x, std::size_t y, std::size_t z) {
        return g[y * 324 + z * 18 + x];
    };
    EXPECT_EQ(at(4, 0, 6), 200u);
    EXPECT_EQ(at(4, 17, 6), 201u);
    EXPECT_EQ(at(4, 6, 0), 202u);
    EXPECT_EQ(at(4, 6, 17), 203u);
    EXPECT_EQ(at(0, 6, 4), 204u);
    EXPECT_EQ(at(17, 6, 4), 205u);
    EXPECT_EQ(at(5, 0, 6), 100u);
    EXPECT_EQ(at(17, 16, 16), 105u);
    EXPECT_EQ(at(1, 1, 1), state::stone);
    EXPECT_EQ(at(16, 16, 16), state::stone);
    for (const auto& [x, y, z] : std::vector<std::array<std::size_t, 3>>{
             {0, 0, 0}, {17, 17, 17}, {0, 5, 0}, {5, 0, 0}, {0, 0, 5}, {17, 5, 17}, {5, 17, 17}})
        EXPECT_EQ(at(x, y, z), SectionMesher::unset) << x << " " << y << " " << z;

    // Only the sides towards missing neighbours of a stone section show.
    std::array<SharedSection, 6> some{share(SectionBlocks(state::stone)),
                                      {},
                                      share(SectionBlocks(state::air)),
                                      share(SectionBlocks(state::stone))};
    const MeshResult r = mesher.mesh(tables, job_of(share(SectionBlocks(state::stone)), some));
    EXPECT_EQ(r.quad_counts, (Counts{4 * 256, 0, 0}));
    EXPECT_EQ(mesher.grid()[4 * 324 + 6 * 18 + 0], SectionMesher::unset);
}

// The option a weighted state draws follows its world position, the same
// way on every call.
TEST(SectionMesher, PicksVariantsByTheWorldPosition) {
    const auto tables = mesh_tables();
    SectionMesher mesher;
    for (const std::uint32_t s : {state::dirt, state::gravel}) {
        std::array<int, 2> seen{};
        for (const std::array<std::int32_t, 3> origin : {std::array<std::int32_t, 3>{0, 0, 0},
                                                         {160, -64, -32},
                                                         {-2147483632, 2147483632, 48}}) {
            SectionBlocks blocks(state::air);
            for (unsigned x = 0; x < 16; x += 2) blocks.set(x, s);
            const MeshResult r = mesher.mesh(tables, job_of(share(blocks), {}, origin));
            ASSERT_EQ(r.quad_counts[0], 8u * 6);
            for (unsigned x = 0; x < 16; x += 2) {
                const std::span<const BakedQuad> expected =
                    state_quads(tables, tables.info(s), static_cast<std::int32_t>(origin[0] + x),
                                origin[1], origin[2]);
                // The down faces come first, one a block in block order.
                const std::uint32_t colour = r.vertices[x / 2 * 4].colour;
                EXPECT_EQ(colour, expected.front().colour) << s << " at x " << origin[0] + x;
                ++seen[colour & 1];
            }
        }
        // Both options turn up over 24 positions.
        EXPECT_GT(seen[0], 0);
        EXPECT_GT(seen[1], 0);
    }
}

struct FluidQuad {
    std::array<std::array<float, 3>, 4> corners;
    std::array<float, 4> v;
    std::uint32_t colour;
};

std::vector<FluidQuad> quads_in(const MeshResult& r, std::size_t layer) {
    std::size_t first = 0;
    for (std::size_t l = 0; l < layer; ++l) first += r.quad_counts[l];
    std::vector<FluidQuad> out;
    for (std::size_t q = first; q < first + r.quad_counts[layer]; ++q) {
        FluidQuad f{};
        for (std::size_t i = 0; i < 4; ++i) {
            f.corners[i] = r.vertices[q * 4 + i].position;
            f.v[i] = r.vertices[q * 4 + i].uv[1];
        }
        f.colour = r.vertices[q * 4].colour;
        out.push_back(f);
    }
    return out;
}

constexpr std::uint32_t water_colour(float shade) {
    const auto c = [&](float v) { return static_cast<std::uint32_t>(v * shade + 0.5f); };
    return 0xFF000000u | c(63) | c(118) << 8 | c(228) << 16;
}

TEST(SectionMesher, WaterSurfaceAndSides) {
    const auto tables = mesh_tables();
    SectionMesher mesher;
    const float h = 8.0f / 9;
    const float v_top = water_rect.v0 + (1 - h) * (water_rect.v1 - water_rect.v0);

    // A lone source under air: five sides and its top, the top also seen
    // from below.
    auto quads =
        quads_in(mesher.mesh(tables, job_of(share(section_with({{2, 3, 4, state::water}})))), 2);
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_EQ(quads[0].colour, water_colour(0.5f));  // down
    const FluidQuad& top = quads[1];
    EXPECT_EQ(top.colour, water_colour(1.0f));
    EXPECT_FLOAT_EQ(top.corners[0][1], 3 + h);
    EXPECT_EQ(top.corners[0], (std::array<float, 3>{2, 3 + h, 4}));
    EXPECT_EQ(top.v,
              (std::array<float, 4>{water_rect.v0, water_rect.v1, water_rect.v1, water_rect.v0}));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(quads[2].corners[i], top.corners[3 - i]);
    EXPECT_EQ(quads[3].colour, water_colour(0.8f));  // north
    EXPECT_FLOAT_EQ(quads[3].v[0], v_top);
    EXPECT_FLOAT_EQ(quads[3].v[1], water_rect.v1);
    EXPECT_EQ(quads[5].colour, water_colour(0.6f));  // west

    // Water beside and above water: no face between them, and the lower
    // block's surface rises to the top of its cell, hidden.
    quads = quads_in(mesher.mesh(tables, job_of(share(section_with({{2, 3, 4, state::water},
                                                                    {3, 3, 4, state::low_water},
                                                                    {2, 4, 4, state::water}})))),
                     2);
    // Lower source: down, north, south, west; lower neighbour: down, top
    // twice, north, south, east; upper source: top twice and four sides.
    EXPECT_EQ(quads.size(), 4u + 6u + 6u);
    for (const FluidQuad& q : quads)
        for (const auto& c : q.corners) EXPECT_LE(c[1], 4 + h + 1e-5f);
    const auto has_side_up_to = [&](float y) {
        return std::any_of(quads.begin(), quads.end(), [&](const FluidQuad& q) {
            return q.colour == water_colour(0.8f) && std::abs(q.corners[0][1] - y) < 1e-5f &&
                   q.corners[1][1] == 3;
        });
    };
    EXPECT_TRUE(has_side_up_to(4.0f));
    EXPECT_TRUE(has_side_up_to(3 + 4.0f / 9));

    // Under a full block a lower surface still shows, lit as a top face.
    quads = quads_in(mesher.mesh(tables, job_of(share(section_with(
                                             {{2, 3, 4, state::water}, {2, 4, 4, state::stone}})))),
                     2);
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_EQ(quads[1].colour, water_colour(1.0f));
    EXPECT_EQ(quads[1].v[0], water_rect.v0);
}

TEST(SectionMesher, LavaHasNoUnderside) {
    const auto tables = mesh_tables();
    SectionMesher mesher;
    const MeshResult r = mesher.mesh(tables, job_of(share(section_with({{2, 3, 4, state::lava}}))));
    EXPECT_EQ(r.quad_counts, (Counts{6, 0, 0}));
    EXPECT_EQ(r.vertices[4].colour, 0xFFFFFFFFu);  // the top at full shade
    EXPECT_EQ(r.vertices[0].colour, 0xFF808080u);  // the bottom at half
}

// A waterlogged block draws its model and the water around it, except
// where its own faces are full.
TEST(SectionMesher, WaterloggedBlockSkipsItsFullFaces) {
    const auto tables = mesh_tables();
    SectionMesher mesher;
    const MeshResult r =
        mesher.mesh(tables, job_of(share(section_with({{2, 3, 4, state::wet_stairs}}))));
    EXPECT_EQ(r.quad_counts[0], 12u);
    // Down and south are the stairs' full faces; the top shows from both
    // sides.
    EXPECT_EQ(r.quad_counts[2], 3u + 2u);
}

// A cube's faces lie in their own direction's bucket; what faces no axis,
// lies beyond its cell or folds over itself lies in the last.
TEST(SectionMesher, SortsQuadsIntoBucketsByTheWayTheyFace) {
    for (std::uint8_t d = 0; d < 6; ++d) {
        const auto corners = face_corners({0, 0, 0}, {1, 1, 1}, d);
        EXPECT_EQ(facing_bucket(corners), d);
        // The same face wound the other way shows its front the other way.
        EXPECT_EQ(facing_bucket({corners[3], corners[2], corners[1], corners[0]}), d ^ 1u);
    }
    const std::array<Float3, 4> diagonal{{{0, 1, 0}, {0, 0, 0}, {1, 0, 1}, {1, 1, 1}}};
    const std::array<Float3, 4> beyond{{{0, 1.5f, 0}, {0, 1.5f, 1}, {1, 1.5f, 1}, {1, 1.5f, 0}}};
    const std::array<Float3, 4> below{{{0, -0.5f, 0}, {0, -0.5f, 1}, {1, -0.5f, 1}, {1, -0.5f, 0}}};
    const std::array<Float3, 4> folded{{{0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}}};
    const std::array<Float3, 4> flat{{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};
    for (const auto& corners : {diagonal, beyond, below, folded, flat})
        EXPECT_EQ(facing_bucket(corners), any_facing);

    const auto tables = mesh_tables();
    SectionMesher mesher;
    const MeshResult r =
        mesher.mesh(tables, job_of(share(section_with({{3, 4, 5, state::stone},
                                                       {9, 9, 9, state::glass},
                                                       {12, 2, 2, state::red_glass},
                                                       {1, 1, 1, state::lava}}))));
    EXPECT_EQ(r.buckets[0], (BucketCounts{2, 2, 2, 2, 2, 2, 0}));
    EXPECT_EQ(r.buckets[1], (BucketCounts{1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(r.quad_counts, (Counts{12, 6, 6}));
    // Bucket by bucket, each quad on its block's face in that direction,
    // the one nearest an eye beyond the section on that side first: stone
    // (3, 4, 5) after lava (1, 1, 1) where the faces look down, north or
    // west, before it where they look the other way.
    const std::array<float, 6> stone_planes{4, 5, 5, 6, 3, 4};
    for (std::size_t d = 0; d < 6; ++d) {
        const std::size_t axis = d < 2 ? 1 : d < 4 ? 2 : 0;
        const std::size_t stone = 2 * d + (d % 2 == 0 ? 1 : 0);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(r.vertices[stone * 4 + i].position[axis], stone_planes[d]) << d;
    }
}

// Faces on one plane keep their block order, so that a face drawn over
// another on its plane stays over it.
TEST(SectionMesher, KeepsTheOrderOfFacesOnOnePlane) {
    // A checkerboard at y 3 (tops at 4, more than a small sort's run) between
    // a block above and one below.
    SectionBlocks blocks = section_with({{6, 9, 4, state::stone}, {1, 1, 9, state::stone}});
    for (unsigned z = 0; z < 16; z += 2)
        for (unsigned x = z % 4; x < 16; x += 4) blocks.set(3 * 256 + z * 16 + x, state::stone);
    const auto tables = mesh_tables();
    SectionMesher mesher;
    const MeshResult r = mesher.mesh(tables, job_of(share(std::move(blocks))));
    ASSERT_EQ(r.buckets[0][1], 34u);
    const auto up = [&](std::size_t q) { return r.vertices[(r.buckets[0][0] + q) * 4].position; };
    EXPECT_EQ(up(0)[1], 10);
    EXPECT_EQ(up(33)[1], 2);
    // Block order on the plane: by z, then by x.
    const auto key = [&](std::size_t q) { return up(q)[2] * 16 + up(q)[0]; };
    for (std::size_t q = 1; q < 33; ++q) EXPECT_EQ(up(q)[1], 4) << q;
    for (std::size_t q = 2; q < 33; ++q) EXPECT_LT(key(q - 1), key(q)) << q;
}

struct GraphCase {
    const char* what;
    std::function<std::uint32_t(unsigned x, unsigned y, unsigned z)> block;
    FaceGraph graph;
};

class FaceGraphs : public ::testing::TestWithParam<GraphCase> {};

// Bit order of the faces: down, up, north, south, west, east.
constexpr std::uint8_t D = 1, U = 2, N = 4, S = 8, W = 16, E = 32, all_faces = 0x3F;

TEST_P(FaceGraphs, JoinTheFacesThatSeeEachOther) {
    const auto tables = mesh_tables();
    std::vector<std::uint32_t> states(SectionBlocks::volume);
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned z = 0; z < 16; ++z)
            for (unsigned x = 0; x < 16; ++x)
                states[y * 256 + z * 16 + x] = GetParam().block(x, y, z);
    SectionMesher mesher;
    const MeshResult r = mesher.mesh(tables, job_of(share(SectionBlocks::from_states(states)), {}));
    EXPECT_EQ(r.graph.exits, GetParam().graph.exits);
}

bool in_tunnel(unsigned a, unsigned b) {
    return a >= 6 && a < 9 && b >= 6 && b < 9;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaceGraphs,
    ::testing::Values(
        GraphCase{"air with a block",
                  [](unsigned x, unsigned y, unsigned z) {
                      return x == 3 && y == 3 && z == 3 ? state::stone : state::air;
                  },
                  FaceGraph{}},
        GraphCase{"stone", [](unsigned, unsigned, unsigned) { return state::stone; }, closed_faces},
        GraphCase{"a cave inside the stone",
                  [](unsigned x, unsigned y, unsigned z) {
                      return x > 3 && x < 12 && y > 3 && y < 12 && z > 3 && z < 12 ? state::air
                                                                                   : state::stone;
                  },
                  closed_faces},
        GraphCase{"a tunnel west to east",
                  [](unsigned, unsigned y, unsigned z) {
                      return in_tunnel(y, z) ? state::air : state::stone;
                  },
                  FaceGraph{{0, 0, 0, 0, W | E, W | E}}},
        GraphCase{"a shaft down to up",
                  [](unsigned x, unsigned, unsigned z) {
                      return in_tunnel(x, z) ? state::air : state::stone;
                  },
                  FaceGraph{{D | U, D | U, 0, 0, 0, 0}}},
        // In from the west, up at x 7.
        GraphCase{"a bend west to up",
                  [](unsigned x, unsigned y, unsigned z) {
                      const bool along = x <= 7 && y == 7 && z == 7;
                      const bool rising = x == 7 && y >= 7 && z == 7;
                      return along || rising ? state::air : state::stone;
                  },
                  FaceGraph{{0, W | U, 0, 0, W | U, 0}}},
        // A wall across x 8: the west half and the east half each touch the
        // four other faces, but never each other.
        GraphCase{"a stone wall across",
                  [](unsigned x, unsigned, unsigned) { return x == 8 ? state::stone : state::air; },
                  FaceGraph{{all_faces, all_faces, all_faces, all_faces, all_faces & ~E,
                             all_faces & ~W}}},
        GraphCase{"a glass wall across",
                  [](unsigned x, unsigned, unsigned) { return x == 8 ? state::glass : state::air; },
                  FaceGraph{}},
        GraphCase{"slabs everywhere", [](unsigned, unsigned, unsigned) { return state::slab; },
                  FaceGraph{}},
        GraphCase{
            "stone under water",
            [](unsigned, unsigned y, unsigned) { return y < 8 ? state::stone : state::water; },
            FaceGraph{{0, U | N | S | W | E, U | N | S | W | E, U | N | S | W | E,
                       U | N | S | W | E, U | N | S | W | E}}}),
    [](const auto& test) {
        std::string name = test.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
}  // namespace client::render
