#include "client/render/blocks/section_meshes.hpp"

#include "client/render/blocks/tests/mesh_fixture.hpp"
#include "client/render/world/section_culling.hpp"

#include <gtest/gtest.h>

#include <random>

namespace client::render {
namespace {

using Ranges = std::vector<FreeRange>;

TEST(FreeRanges, ReleaseKeepsThemSortedAndMerged) {
    struct Case {
        Ranges before;
        FreeRange released;
        Ranges after;
    };
    const Case cases[] = {
        {{}, {100, 20}, {{100, 20}}},       {{{0, 10}, {30, 10}}, {10, 20}, {{0, 40}}},
        {{{0, 10}}, {10, 5}, {{0, 15}}},    {{{0, 10}}, {20, 5}, {{0, 10}, {20, 5}}},
        {{{50, 10}}, {40, 10}, {{40, 20}}}, {{{50, 10}}, {10, 0}, {{50, 10}}},
        {{{50, 10}}, {55, 0}, {{50, 10}}},
    };
    for (const Case& c : cases) {
        Ranges ranges = c.before;
        free_vertex_range(ranges, c.released.start, c.released.count);
        EXPECT_EQ(ranges, c.after) << c.released.start << "+" << c.released.count;
    }
}

struct Sink final : MeshSink {
    std::vector<std::uint32_t> slabs;  // capacities made
    std::vector<std::tuple<std::uint64_t, std::uint32_t, std::size_t>> writes;
    std::uint32_t quad_capacity = 16384;
    bool refuse = false;
    bool create_slab(std::uint32_t vertices) override {
        if (refuse) return false;
        slabs.push_back(vertices);
        return true;
    }
    void write_vertices(std::uint64_t slab, std::uint32_t start,
                        std::span<const SectionVertex> v) override {
        writes.emplace_back(slab, start, v.size());
    }
    std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint32_t>> touches;
    void touch_ahead(std::uint64_t slab, std::uint32_t start, std::uint32_t count) override {
        touches.emplace_back(slab, start, count);
    }
    void ensure_quad_indices(std::uint32_t quads) override {
        while (quad_capacity < quads) quad_capacity *= 2;
    }
};

MeshReady mesh(SectionPos at, std::size_t vertices, std::array<std::uint32_t, 3> quads = {}) {
    MeshReady m;
    m.vertices.resize(vertices);
    m.quad_counts = quads;
    if (quads == std::array<std::uint32_t, 3>{})
        m.quad_counts[0] = static_cast<std::uint32_t>(vertices / 4);
    m.position = at;
    return m;
}

TEST(SectionMeshes, SlabsAreMadeOnDemandAndFilledFirstFit) {
    Sink sink;
    SectionMeshes meshes;
    ASSERT_TRUE(meshes.put(mesh({0, 0, 0}, 400), sink));
    ASSERT_EQ(sink.slabs, std::vector<std::uint32_t>{slab_vertices});
    EXPECT_EQ(meshes.slabs()[0].free, (Ranges{{400, slab_vertices - 400}}));

    // Exactly a slab's size: a slab of its own with nothing free; one more
    // vertex: a slab of the mesh's size.
    ASSERT_TRUE(meshes.put(mesh({1, 0, 0}, slab_vertices), sink));
    ASSERT_TRUE(meshes.put(mesh({2, 0, 0}, slab_vertices + 1), sink));
    EXPECT_EQ(sink.slabs,
              (std::vector<std::uint32_t>{slab_vertices, slab_vertices, slab_vertices + 1}));
    EXPECT_TRUE(meshes.slabs()[1].free.empty());
    EXPECT_TRUE(meshes.slabs()[2].free.empty());

    // A re-mesh frees its range first, so a mesh that fits stays in place.
    const std::size_t writes = sink.writes.size();
    ASSERT_TRUE(meshes.put(mesh({0, 0, 0}, 300), sink));
    EXPECT_EQ(sink.writes.size(), writes + 1);
    EXPECT_EQ(sink.writes.back(),
              (std::tuple<std::uint64_t, std::uint32_t, std::size_t>{0, 0, 300}));
    EXPECT_EQ(meshes.entries().size(), 3u);
    EXPECT_EQ(meshes.slabs()[0].free, (Ranges{{300, slab_vertices - 300}}));

    // A layer of 16,385 quads grows the index pattern to 32,768 quads.
    Sink fresh;
    ASSERT_TRUE(meshes.put(mesh({3, 0, 0}, 4, {1, 16385, 0}), fresh));
    EXPECT_EQ(fresh.quad_capacity, 32768u);
}

// Room for the meshes to come is touched ahead from where the slabs'
// written memory ends, free room below that counting as ready, and a slab is
// made only when all of them together are short of room.
TEST(SectionMeshes, RoomIsTouchedAheadOfTheMeshesThatNeedIt) {
    using Touch = std::tuple<std::uint64_t, std::uint32_t, std::uint32_t>;
    Sink sink;
    SectionMeshes meshes;
    ASSERT_TRUE(meshes.keep_room(1000, sink));
    ASSERT_EQ(sink.slabs, std::vector<std::uint32_t>{slab_vertices});
    EXPECT_EQ(sink.touches, (std::vector<Touch>{{0, 0, 1000}}));
    // A mesh in touched room leaves 600 of it; 400 more are touched.
    ASSERT_TRUE(meshes.put(mesh({0, 0, 0}, 400), sink));
    ASSERT_TRUE(meshes.keep_room(1000, sink));
    EXPECT_EQ(sink.touches.back(), (Touch{0, 1000, 400}));
    ASSERT_TRUE(meshes.keep_room(1000, sink));
    EXPECT_EQ(sink.touches.size(), 2u);
    // A mesh written past the touched room moves its end; a removed mesh's
    // range is ready room again.
    ASSERT_TRUE(meshes.put(mesh({1, 0, 0}, 2000), sink));
    EXPECT_EQ(meshes.slabs()[0].touched, 2400u);
    meshes.remove({1, 0, 0});
    ASSERT_TRUE(meshes.keep_room(2000, sink));
    EXPECT_EQ(sink.touches.size(), 2u);

    // The slab's last vertices, then a new slab for the rest.
    ASSERT_TRUE(meshes.put(mesh({2, 0, 0}, slab_vertices - 400 - 100), sink));
    ASSERT_TRUE(meshes.keep_room(1000, sink));
    EXPECT_EQ(sink.slabs.size(), 2u);
    EXPECT_EQ(sink.touches.back(), (Touch{1, 0, 900}));
    EXPECT_EQ(sink.touches[sink.touches.size() - 2], (Touch{0, slab_vertices - 100, 100}));
    ASSERT_TRUE(meshes.put(mesh({3, 0, 0}, 100), sink));
    ASSERT_TRUE(meshes.put(mesh({4, 0, 0}, 900), sink));
    EXPECT_EQ(sink.slabs.size(), 2u);
    EXPECT_EQ(std::get<0>(sink.writes.back()), 1u);

    sink.refuse = true;
    EXPECT_FALSE(meshes.keep_room(2 * slab_vertices, sink));
    EXPECT_EQ(meshes.slabs().size(), 2u);
}

TEST(SectionMeshes, RemovalMovesTheLastEntryAndFreesItsRange) {
    Sink sink;
    SectionMeshes meshes;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(meshes.put(mesh({i, 0, 0}, 100), sink));
    meshes.order_valid = true;
    meshes.remove({0, 0, 0});
    EXPECT_FALSE(meshes.order_valid);
    ASSERT_EQ(meshes.entries().size(), 2u);
    EXPECT_EQ(meshes.entries()[0].position, (SectionPos{2, 0, 0}));
    EXPECT_EQ(meshes.slabs()[0].free, (Ranges{{0, 100}, {300, slab_vertices - 300}}));
    // The moved entry is still found under its position.
    meshes.remove({2, 0, 0});
    EXPECT_EQ(meshes.entries().size(), 1u);
    EXPECT_EQ(meshes.slabs()[0].free, (Ranges{{0, 100}, {200, slab_vertices - 200}}));
    // The last entry goes without moving any; an empty mesh removes too.
    ASSERT_TRUE(meshes.put(mesh({1, 0, 0}, 0), sink));
    EXPECT_TRUE(meshes.entries().empty());
    EXPECT_EQ(meshes.slabs()[0].free, (Ranges{{0, slab_vertices}}));
    meshes.remove({9, 9, 9});

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(meshes.put(mesh({i, 0, 0}, 100), sink));
    meshes.reset();
    EXPECT_TRUE(meshes.entries().empty());
    EXPECT_EQ(meshes.slabs()[0].free, (Ranges{{0, slab_vertices}}));
}

TEST(SectionMeshes, ManyRemeshesLeaveTheFreeListWhole) {
    Sink sink;
    SectionMeshes meshes;
    std::minstd_rand random(7);
    for (int round = 0; round < 20000; ++round) {
        const SectionPos at{static_cast<int>(random() % 64), 0, 0};
        if (random() % 5 == 0)
            meshes.remove(at);
        else
            ASSERT_TRUE(meshes.put(mesh(at, 4 * (1 + random() % 4000)), sink));
        if (round % 997 != 0) continue;
        // Every vertex of every slab is either in one entry or in one free range.
        for (std::size_t s = 0; s < meshes.slabs().size(); ++s) {
            std::vector<std::pair<std::uint32_t, std::uint32_t>> used;
            for (const auto& e : meshes.entries())
                if (e.slab == s) used.emplace_back(e.start, e.vertices);
            for (const auto& r : meshes.slabs()[s].free) used.emplace_back(r.start, r.count);
            std::sort(used.begin(), used.end());
            std::uint64_t next = 0;
            for (const auto& [start, count] : used) {
                ASSERT_EQ(start, next) << "slab " << s;
                next += count;
            }
            EXPECT_EQ(next, meshes.slabs()[s].capacity);
            const auto& free = meshes.slabs()[s].free;
            for (std::size_t i = 1; i < free.size(); ++i)
                EXPECT_LT(std::uint64_t{free[i - 1].start} + free[i - 1].count, free[i].start);
        }
    }
    // 64 sections of at most 16,000 vertices fit in one slab all along.
    EXPECT_EQ(sink.slabs.size(), 1u);
    for (int i = 0; i < 64; ++i) meshes.remove({i, 0, 0});
    EXPECT_EQ(meshes.slabs()[0].free, (Ranges{{0, slab_vertices}}));
}

TEST(SectionMeshes, ASlabThatCannotBeMadeLeavesNoEntry) {
    Sink sink;
    SectionMeshes meshes;
    ASSERT_TRUE(meshes.put(mesh({0, 0, 0}, 100), sink));
    sink.refuse = true;
    // The old range is freed first; a mesh that fits nowhere then has no place.
    EXPECT_FALSE(meshes.put(mesh({0, 0, 0}, slab_vertices + 1), sink));
    EXPECT_FALSE(meshes.put(mesh({1, 0, 0}, slab_vertices + 1), sink));
    EXPECT_TRUE(meshes.entries().empty());
    EXPECT_EQ(meshes.slabs().size(), 1u);
    EXPECT_EQ(meshes.slabs()[0].free, (Ranges{{0, slab_vertices}}));
}

TEST(SectionMeshes, UploadStopsOnceTheBudgetIsSpent) {
    using namespace testing;
    Harness h = harness(4);
    insert_column(h.store, column(0, 0, {stone(), stone(), stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    std::vector<MeshJob> jobs;
    while (auto job = h.jobs.try_recv().second) jobs.push_back(std::move(*job));
    ASSERT_EQ(jobs.size(), 3u);
    // Results of 1,500,000, 1,000,000 and 24 bytes: the first two fit in one
    // frame's budget (taken while at most 2,097,151 bytes went), the third waits.
    const std::size_t sizes[] = {62500, 41668, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        MeshResult r;
        r.vertices.resize(sizes[i]);
        r.quad_counts = {1, 0, 0};
        r.version = jobs[i].version;
        r.position = jobs[i].position;
        ASSERT_TRUE(h.results.send(MeshMessage(std::move(r))));
    }
    Sink sink;
    SectionMeshes meshes;
    const UploadBudget bytes{std::chrono::hours(1), 2'097'151};
    auto first = upload_section_meshes(meshes, h.store, {0, 0, 0}, sink, bytes);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->meshes, 2u);
    EXPECT_EQ(first->bytes, (62500u + 41668u) * 24u);
    auto second = upload_section_meshes(meshes, h.store, {0, 0, 0}, sink, bytes);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->meshes, 1u);
    EXPECT_EQ(meshes.entries().size(), 3u);
}

// A frame whose time is spent still takes one mesh, so that uploads go on
// however slow the frames; and the worker that answered gets its next job
// in the same frame.
TEST(SectionMeshes, UploadTakesOneMeshOnceTheTimeIsSpent) {
    using namespace testing;
    Harness h = harness(1);
    h.store.jobs_per_worker = 2;
    insert_column(h.store, column(0, 0, {stone(), stone(), stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    std::vector<MeshJob> jobs;
    while (auto job = h.jobs.try_recv().second) jobs.push_back(std::move(*job));
    ASSERT_EQ(jobs.size(), 2u);
    for (const MeshJob& job : jobs) {
        MeshResult r;
        r.vertices.resize(4);
        r.quad_counts = {1, 0, 0};
        r.version = job.version;
        r.position = job.position;
        ASSERT_TRUE(h.results.send(MeshMessage(std::move(r))));
    }
    Sink sink;
    SectionMeshes meshes;
    const UploadBudget no_time{std::chrono::steady_clock::duration::zero(), 1 << 30};
    auto taken = upload_section_meshes(meshes, h.store, {0, 0, 0}, sink, no_time);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->meshes, 1u);
    EXPECT_EQ(h.store.in_flight, 2u);
    EXPECT_TRUE(h.jobs.try_recv().second);
}

// ---------------------------------------------------------------- culling

SectionMeshEntry entry(SectionPos p) {
    SectionMeshEntry e;
    e.position = p;
    e.quads = {1, 0, 0};
    return e;
}

TEST(SectionCulling, ViewDistanceCountsTheNeighbourColumnAsNear) {
    // Looking straight down from high above, so that no plane culls.
    FrameCamera camera;
    camera.position = {8, 1000, 8};
    camera.pitch = 90;
    camera.fov = 179;
    struct Case {
        int dx, dz;
        bool drawn;
    };
    for (const Case& c : {Case{1, 0, true}, Case{2, 0, true}, Case{2, 2, true}, Case{3, 0, false},
                          Case{2, 3, false}, Case{-3, 0, false}}) {
        SectionOrder o;
        const std::vector<SectionMeshEntry> entries{entry({c.dx, 62, c.dz})};
        o.order = {0};
        cull_sections(o, entries, camera, 2);
        EXPECT_EQ(o.visible.size(), c.drawn ? 1u : 0u) << c.dx << " " << c.dz;
    }
    // Vertically the distance counts whole sections.
    SectionOrder o;
    o.order = {0, 1};
    cull_sections(o, std::vector{entry({0, 60, 0}), entry({0, 59, 0})}, camera, 2);
    EXPECT_EQ(o.visible.size(), 1u);
}

TEST(SectionCulling, PlanesKeepWhatLiesAheadAndAtTheEye) {
    FrameCamera camera;
    camera.position = {8.5, 8.5, 8.5};  // looking +z
    camera.aspect = 16.0f / 9.0f;
    const std::vector<SectionMeshEntry> entries{
        entry({0, 0, 3}),   // ahead
        entry({0, 0, -3}),  // behind
        entry({0, 0, 0}),   // holds the eye
        entry({0, 5, 3}),   // far above the view
        entry({6, 0, 3}),   // far to the left
    };
    SectionOrder o;
    o.order = {0, 1, 2, 3, 4};
    cull_sections(o, entries, camera, 16);
    ASSERT_EQ(o.visible.size(), 2u);
    EXPECT_EQ(o.visible[0].instance, 0u);
    EXPECT_EQ(o.origins[0], (std::array<float, 3>{-8, -8, 40}));
    EXPECT_EQ(o.origins[1], (std::array<float, 3>{-8, -8, -8}));

    // A section right behind the eye but within one block of it is drawn.
    FrameCamera near_edge = camera;
    near_edge.position = {8.5, 8.5, 16.5};  // half a block past section z 0's far side
    o.order = {0};
    cull_sections(o, std::vector{entry({0, 0, 0})}, near_edge, 16);
    EXPECT_EQ(o.visible.size(), 1u);

    // A field of view of 180 is culled at 179 / 2 degrees plus 0.03 rad,
    // capped at 1.55 rad: a section just beside the eye on the left.
    FrameCamera wide = camera;
    wide.fov = 180;
    wide.aspect = 1;
    o.order = {0};
    cull_sections(o, std::vector{entry({2, 0, 0})}, wide, 16);
    EXPECT_EQ(o.visible.size(), 1u);
}

TEST(SectionCulling, OrderIsSortedAgainOnlyWhenNeeded) {
    Sink sink;
    SectionMeshes meshes;
    for (int x : {5, -1, 2, 0}) ASSERT_TRUE(meshes.put(mesh({x, 0, 0}, 4), sink));
    SectionOrder o;
    order_sections(o, meshes, {0, 0, 0});
    EXPECT_EQ(o.order, (std::vector<std::uint32_t>{3, 1, 2, 0}));
    // Moving within the section keeps the order (no re-sort even if wrong).
    std::swap(o.order[0], o.order[3]);
    order_sections(o, meshes, {0, 0, 0});
    EXPECT_EQ(o.order, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    // Crossing into another section sorts once: equal distances keep entry order.
    order_sections(o, meshes, {1, 0, 0});
    EXPECT_EQ(o.order, (std::vector<std::uint32_t>{2, 3, 1, 0}));
    // A new mesh makes the order stale; it is sorted in at the next frame.
    ASSERT_TRUE(meshes.put(mesh({1, 0, 0}, 4), sink));
    order_sections(o, meshes, {1, 0, 0});
    EXPECT_EQ(o.order, (std::vector<std::uint32_t>{4, 2, 3, 1, 0}));
}

}  // namespace
}  // namespace client::render
