/*
 * Drives a section store from both ends of its channels, with the tests standing in for the mesh
 * workers. A test inserts columns or changes blocks, which can give sections new versions and
 * queue them; dispatch_mesh_jobs turns queued sections into jobs, take_jobs receives them, answer
 * sends back a made-up result and drain reads the events that follow. Order matters: a section
 * counts as meshed, and its job stops counting as in flight, once drain has read the result.
 * Versions tie the steps together, since a result is accepted while it carries the section's
 * current version.
 */
#include "client/render/blocks/section_store.hpp"

#include "client/render/blocks/tests/mesh_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace client::render {
namespace {

using namespace testing;

// Empties the job channel without waiting, in the order the store sent. The jobs share block
// storage with the store, so how long a test keeps the returned vector decides whether a later
// set_block may write in place.
std::vector<MeshJob> take_jobs(Harness& h) {
    std::vector<MeshJob> out;
    while (auto job = h.jobs.try_recv().second) out.push_back(std::move(*job));
    return out;
}

// Copies the version and position from the job, because the store matches the result to its
// section by them. Four vertices make the one opaque quad; without quads the result stands for a
// section that turned out to draw nothing.
void answer(Harness& h, const MeshJob& job, bool with_quads = true) {
    MeshResult r;
    if (with_quads) r.vertices.resize(4);
    r.quad_counts = {with_quads ? 1u : 0u, 0, 0};
    r.version = job.version;
    r.position = job.position;
    ASSERT_TRUE(h.results.send(MeshMessage(std::move(r))));
}

// Every event up to nothing, as (kind, position): 'm' mesh, 'r' removal.
std::vector<std::pair<char, SectionPos>> drain(SectionStore& store) {
    std::vector<std::pair<char, SectionPos>> out;
    for (;;) {
        auto event = next_mesh_event(store);
        EXPECT_TRUE(event.has_value());
        // EXPECT_TRUE does not stop the loop, so a missing event has to end it here, before the
        // optional is read.
        if (!event || std::holds_alternative<MeshNothing>(*event)) return out;
        if (const auto* m = std::get_if<MeshReady>(&*event)) out.emplace_back('m', m->position);
        if (const auto* r = std::get_if<MeshRemoval>(&*event)) out.emplace_back('r', r->position);
    }
}

// Gives 0 for a section the store does not hold. Loaded sections have versions above 0, so the two
// cases stay apart.
std::uint64_t version_of(const SectionStore& store, SectionPos p) {
    const RenderSection* s = find_section(store, p);
    return s ? s->version : 0;
}

// The set forgets order and duplicates, so a test that cares about either has to look at the
// vector itself.
std::set<std::tuple<int, int, int>> positions(const std::vector<MeshJob>& jobs) {
    std::set<std::tuple<int, int, int>> out;
    for (const MeshJob& j : jobs) out.emplace(j.position.x, j.position.y, j.position.z);
    return out;
}

TEST(SectionStore, ColumnsQueueTheirDrawnSectionsAndMarkTheirNeighbours) {
    Harness h = harness();
    // The column starts at block height -16, so its three sections lie at section heights -1, 0
    // and 1. Stone and glass are queued, the air between them is not.
    insert_column(h.store,
                  column(0, 0, {stone(), air(), section_with({{1, 1, 1, state::glass}})}, -16));
    EXPECT_EQ(h.store.queued, 2u);
    EXPECT_TRUE(find_section(h.store, {0, -1, 0})->queued);
    EXPECT_FALSE(find_section(h.store, {0, 0, 0})->queued);
    // Air gets a version too, though it is never queued here; the later comparison of versions
    // relies on that.
    EXPECT_NE(version_of(h.store, {0, 0, 0}), 0u);
    EXPECT_EQ(chunk_column_at(h.store, {0, -2, 0}), nullptr);
    EXPECT_EQ(chunk_column_at(h.store, {0, 2, 0}), nullptr);
    EXPECT_EQ(chunk_column_at(h.store, {0, 1, 0})->at(1, 1, 1), state::glass);

    // A drawn section of the neighbour column marks the section beside it;
    // its air sections mark nothing.
    const std::uint64_t before = version_of(h.store, {0, 0, 0});
    const std::uint64_t below = version_of(h.store, {0, -1, 0});
    insert_column(h.store, column(1, 0, {air(), stone(), air()}, -16));
    EXPECT_GT(version_of(h.store, {0, 0, 0}), before);
    EXPECT_EQ(version_of(h.store, {0, -1, 0}), below);
    // Only the new stone section adds to the two already queued: the air section it marked got a
    // new version but has nothing to mesh.
    EXPECT_EQ(h.store.queued, 3u);

    // Beyond the coordinates the store can hold, a column is not taken.
    insert_column(h.store, column(max_column_coordinate + 1, 0, {stone()}));
    EXPECT_EQ(h.store.columns.size(), 2u);
}

TEST(SectionStore, AColumnArrivingAgainRenewsItsSectionsWithoutQueuingTwice) {
    Harness h = harness();
    insert_column(h.store, column(0, 0, {stone(), stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    const auto first = take_jobs(h);
    ASSERT_EQ(first.size(), 2u);
    for (const MeshJob& j : first) answer(h, j);
    EXPECT_EQ(drain(h.store).size(), 2u);

    const std::uint64_t old_version = version_of(h.store, {0, 1, 0});
    insert_column(h.store, column(0, 0, {stone(), stone()}));
    insert_column(h.store, column(0, 0, {stone(), stone()}));
    // Two arrivals renew both sections twice, yet each is counted once: a section that is already
    // queued keeps its one place.
    EXPECT_EQ(h.store.queued, 2u);
    EXPECT_GT(version_of(h.store, {0, 1, 0}), old_version);
    // The uploaded meshes stay until the new ones replace them.
    EXPECT_TRUE(find_section(h.store, {0, 1, 0})->meshed);
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    EXPECT_EQ(take_jobs(h).size(), 2u);

    // A shorter column drops the meshes above its range; removals come
    // before any received mesh.
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    insert_column(h.store, column(0, 0, {stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    const auto again = take_jobs(h);
    ASSERT_EQ(again.size(), 1u);
    answer(h, again[0]);
    const auto events = drain(h.store);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], std::pair('r', SectionPos{0, 1, 0}));
    EXPECT_EQ(events[1], std::pair('m', SectionPos{0, 0, 0}));
    // Three jobs were sent since the first drain and one was answered. The two taken and thrown
    // away before the shorter column arrived still count, even though one of their sections is
    // gone.
    EXPECT_EQ(h.store.in_flight, 2u);
}

TEST(SectionStore, AnAirColumnMarksNeighboursOnlyWhereSomethingWasDrawn) {
    Harness h = harness();
    insert_column(h.store, column(1, 0, {stone(), stone()}));
    const std::uint64_t low = version_of(h.store, {1, 0, 0});
    const std::uint64_t high = version_of(h.store, {1, 1, 0});
    insert_column(h.store, column(0, 0, {air(), air()}));
    EXPECT_EQ(version_of(h.store, {1, 0, 0}), low);
    // These are still the two stone sections of the first column.
    EXPECT_EQ(h.store.queued, 2u);

    insert_column(h.store, column(0, 0, {air(), stone()}));
    EXPECT_EQ(version_of(h.store, {1, 0, 0}), low);
    EXPECT_GT(version_of(h.store, {1, 1, 0}), high);
    // Stone at height 1 was drawn: its replacement by air marks the
    // neighbour again, though nothing new is drawn.
    const std::uint64_t marked = version_of(h.store, {1, 1, 0});
    insert_column(h.store, column(0, 0, {air(), air()}));
    EXPECT_GT(version_of(h.store, {1, 1, 0}), marked);
    EXPECT_EQ(version_of(h.store, {1, 0, 0}), low);
}

TEST(SectionStore, BlockChangesMarkTheSectionsTheyTouch) {
    struct Case {
        std::array<std::int32_t, 3> block;
        std::uint32_t state;
        std::set<std::tuple<int, int, int>> marked;
    };
    // A block on a section's border also marks the section across it. For (-1, -16, 31) the
    // section is (-1, -1, 1) and the place inside it is (15, 0, 15), so the sections to the east,
    // below and to the south are marked as well.
    const std::vector<Case> cases{
        {{0, 15, 7}, state::air, {{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}},
        {{8, 8, 8}, state::glass, {{0, 0, 0}}},
        {{-1, -16, 31}, state::air, {{-1, -1, 1}, {0, -1, 1}, {-1, -2, 1}, {-1, -1, 2}}},
        {{15, 0, 0}, state::stone, {}},     // already stone
        {{3, 3, 3}, 0xFFFF0, {{0, 0, 0}}},  // stone to an unknown (empty) state
    };
    for (const Case& c : cases) {
        // Five by five columns of four sections, from section height -2 to 1, keep every neighbour
        // named in the cases loaded; a missing one would have no version to compare.
        Harness h = harness();
        for (std::int32_t x = -2; x <= 2; ++x)
            for (std::int32_t z = -2; z <= 2; ++z)
                insert_column(h.store, column(x, z, {stone(), stone(), stone(), stone()}, -32));
        std::map<std::tuple<int, int, int>, std::uint64_t> before;
        // Takes the version of each loaded section, so that a mark on a section the case does not
        // list fails the test too. base_y counts sections, not blocks.
        for (const auto& [at, col] : h.store.columns)
            for (std::size_t i = 0; i < col.sections.size(); ++i)
                before[{at.x, col.base_y + static_cast<int>(i), at.z}] = col.sections[i].version;
        set_block(h.store, c.block[0], c.block[1], c.block[2], c.state);
        std::set<std::tuple<int, int, int>> marked;
        for (const auto& [p, v] : before)
            if (version_of(h.store, {std::get<0>(p), std::get<1>(p), std::get<2>(p)}) != v)
                marked.insert(p);
        EXPECT_EQ(marked, c.marked) << c.block[0] << " " << c.block[1] << " " << c.block[2];
    }

    // Air to another state that draws nothing changes the block but marks
    // nothing; the section is no longer uniform.
    Harness h = harness();
    insert_column(h.store, column(0, 0, {air()}));
    const std::uint64_t v = version_of(h.store, {0, 0, 0});
    set_block(h.store, 1, 2, 3, 0xFFFF0);
    EXPECT_EQ(version_of(h.store, {0, 0, 0}), v);
    EXPECT_EQ(chunk_column_at(h.store, {0, 0, 0})->at(1, 2, 3), 0xFFFF0u);
    EXPECT_FALSE(chunk_column_at(h.store, {0, 0, 0})->is_uniform());
    set_block(h.store, 100, 2, 3, state::stone);  // not loaded
    EXPECT_EQ(h.store.columns.size(), 1u);
}

TEST(SectionStore, AChangeWhileMeshingIsMeshedAgainAndTheStaleResultDropped) {
    Harness h = harness();
    insert_column(h.store, column(0, 0, {stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    auto jobs = take_jobs(h);
    ASSERT_EQ(jobs.size(), 1u);
    const MeshJob& job = jobs[0];

    // The job still shares the section's blocks, so the store has to change a copy. Two changes in
    // a row leave one queued entry.
    set_block(h.store, 1, 1, 1, state::glass);
    set_block(h.store, 2, 1, 1, state::glass);
    // The job still reads the blocks it was given.
    EXPECT_TRUE(job.blocks->is_uniform());
    EXPECT_EQ(job.blocks->at(1, 1, 1), state::stone);
    EXPECT_EQ(chunk_column_at(h.store, {0, 0, 0})->at(1, 1, 1), state::glass);
    EXPECT_EQ(h.store.queued, 1u);

    // The result carries the version from before the changes. It yields no event and no mesh, but
    // it still has to free its place in flight, or stale results would use up the limit.
    answer(h, job);
    EXPECT_TRUE(drain(h.store).empty());
    EXPECT_EQ(h.store.in_flight, 0u);
    EXPECT_FALSE(find_section(h.store, {0, 0, 0})->meshed);
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    // Assigning to the vector destroys the element that the reference job names, so job must not
    // be used from here on.
    jobs = take_jobs(h);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].blocks->at(2, 1, 1), state::glass);
    answer(h, jobs[0]);
    EXPECT_EQ(drain(h.store), (std::vector{std::pair('m', SectionPos{0, 0, 0})}));

    // With no job holding it, a change goes into the store's own copy.
    const SectionBlocks* held = chunk_column_at(h.store, {0, 0, 0});
    // Letting go of the jobs leaves the store as the only owner of the blocks. The unchanged
    // address then shows that the next change made no copy.
    jobs.clear();
    set_block(h.store, 3, 1, 1, state::glass);
    EXPECT_EQ(chunk_column_at(h.store, {0, 0, 0}), held);
}

TEST(SectionStore, EmptyResultsDropUploadedMeshes) {
    Harness h = harness();
    insert_column(h.store, column(0, 0, {stone(), stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    for (const MeshJob& j : take_jobs(h)) answer(h, j, j.position.y == 0);
    // The upper section had no mesh, so its empty result tells nothing.
    EXPECT_EQ(drain(h.store), (std::vector{std::pair('m', SectionPos{0, 0, 0})}));

    // The same column again renews both sections. Only the lower one has a mesh, so only its empty
    // result leads to a removal.
    insert_column(h.store, column(0, 0, {stone(), stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    for (const MeshJob& j : take_jobs(h)) answer(h, j, false);
    EXPECT_EQ(drain(h.store), (std::vector{std::pair('r', SectionPos{0, 0, 0})}));

    // A meshed section turned to air drops its mesh without a job.
    insert_column(h.store, column(0, 0, {stone(), stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    for (const MeshJob& j : take_jobs(h)) answer(h, j);
    EXPECT_EQ(drain(h.store).size(), 2u);
    insert_column(h.store, column(0, 0, {air(), stone()}));
    // Drained before any dispatch: the removal comes from the insertion itself. The stone above
    // was queued again and is the only job that follows.
    EXPECT_EQ(drain(h.store), (std::vector{std::pair('r', SectionPos{0, 0, 0})}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    EXPECT_EQ(positions(take_jobs(h)), (std::set<std::tuple<int, int, int>>{{0, 1, 0}}));
}

TEST(SectionStore, RemovedColumnsDropTheirMeshesAndPendingSections) {
    Harness h = harness();
    // Removing a column that was never loaded has no effect on what follows.
    remove_column(h.store, 5, 5);
    insert_column(h.store, column(0, 0, {stone(), stone(), stone()}));
    insert_column(h.store, column(3, 0, {stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    auto jobs = take_jobs(h);
    ASSERT_EQ(jobs.size(), 4u);
    // Section (0, 2, 0) stays unanswered. Jobs come nearest first, at distances 0, 1, 2 and 3, so
    // it is jobs[2], whose result is sent after the column is gone.
    for (const MeshJob& j : jobs)
        if (j.position.y < 2) answer(h, j);
    EXPECT_EQ(drain(h.store).size(), 3u);
    set_block(h.store, 1, 40, 1, state::air);  // queues (0, 2, 0) again
    insert_column(h.store, column(1, 0, {stone()}));

    remove_column(h.store, 0, 0);
    // Only the section of column 1 is left; what was queued in the removed column no longer
    // counts.
    EXPECT_EQ(h.store.queued, 1u);
    const auto events = drain(h.store);
    // Removals come from the top section down. Section (0, 2, 0) never had a mesh, so nothing is
    // told about it.
    EXPECT_EQ(events, (std::vector{std::pair('r', SectionPos{0, 1, 0}),
                                   std::pair('r', SectionPos{0, 0, 0})}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    EXPECT_EQ(positions(take_jobs(h)), (std::set<std::tuple<int, int, int>>{{1, 0, 0}}));
    // The late result of the removed column's job is dropped.
    answer(h, jobs[2]);
    EXPECT_TRUE(drain(h.store).empty());

    reset_world(h.store);
    EXPECT_TRUE(h.store.columns.empty());
    EXPECT_EQ(h.store.queued, 0u);
    // The counter survives the reset. If it began again at 0, a result still on its way from the
    // old world could match a version given out in the new one.
    EXPECT_GT(h.store.version_counter, 0u);
}

TEST(SectionStore, DispatchSendsTheNearestFirstWithinTheLimit) {
    // Two workers of four jobs each: eight jobs in flight at most.
    Harness h = harness(2);
    h.store.jobs_per_worker = 4;
    // Fourteen sections compete for eight places. By squared distance there is one at 0, three at
    // 1, two at 2 and two at 4, which makes exactly eight; the pair at 5 has to wait.
    for (std::int32_t x = -3; x <= 3; ++x) insert_column(h.store, column(x, 0, {stone(), stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    auto jobs = take_jobs(h);
    ASSERT_EQ(jobs.size(), 8u);
    EXPECT_EQ(positions(jobs), (std::set<std::tuple<int, int, int>>{{0, 0, 0},
                                                                    {0, 1, 0},
                                                                    {-1, 0, 0},
                                                                    {1, 0, 0},
                                                                    {-1, 1, 0},
                                                                    {1, 1, 0},
                                                                    {-2, 0, 0},
                                                                    {2, 0, 0}}));
    // Equal distances go in the order the sections were queued.
    EXPECT_EQ(jobs[1].position, (SectionPos{-1, 0, 0}));
    // Columns were inserted from x -3 upwards, each queued from the bottom, so at distance 1 the
    // order is x -1, then the upper section of x 0, then x 1.
    EXPECT_EQ(jobs[2].position, (SectionPos{0, 1, 0}));
    EXPECT_EQ(jobs[3].position, (SectionPos{1, 0, 0}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    EXPECT_TRUE(take_jobs(h).empty());

    answer(h, jobs[0]);
    // Reading the result is what frees the place; sending it alone would leave eight jobs in
    // flight and the next dispatch would send nothing.
    EXPECT_EQ(drain(h.store).size(), 1u);
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    jobs = take_jobs(h);
    ASSERT_EQ(jobs.size(), 1u);
    // This section and (2, 1, 0) both lie at squared distance 5, and this one was queued first.
    EXPECT_EQ(jobs[0].position, (SectionPos{-2, 1, 0}));
    EXPECT_EQ(jobs[0].origin, (std::array<std::int32_t, 3>{-32, 16, 0}));
    EXPECT_EQ(jobs[0].version, version_of(h.store, {-2, 1, 0}));
    // The neighbours go with the job: none below, none north or south.
    EXPECT_EQ(jobs[0].neighbours[0].get(), chunk_column_at(h.store, {-2, 0, 0}));
    // The slots run down, up, north, south, west, east. The job's section is the top of its
    // column, so slot 1 is null, and with all columns at z 0 so is slot 2.
    EXPECT_EQ(jobs[0].neighbours[1], nullptr);
    EXPECT_EQ(jobs[0].neighbours[2], nullptr);
    EXPECT_EQ(jobs[0].neighbours[4].get(), chunk_column_at(h.store, {-3, 1, 0}));
}

TEST(SectionStore, SectionsOutOfRangeWaitForTheCentreToMove) {
    Harness h = harness(4);
    h.store.view_radius = 2;
    // No job is answered in this test, so all four sections must fit within the in-flight limit
    // together.
    for (const std::int32_t x : {0, 2, 3, 9}) insert_column(h.store, column(x, 0, {stone()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    // (max(|dx|, 1) - 1)^2 < 2^2: up to 2 columns away.
    EXPECT_EQ(positions(take_jobs(h)), (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {2, 0, 0}}));
    // From column 8, column 9 gives 0, but column 3 gives (5 - 1)^2 = 16, which is not below 4. It
    // stays queued instead of being dropped.
    dispatch_mesh_jobs(h.store, {8, 0, 0});
    EXPECT_EQ(positions(take_jobs(h)), (std::set<std::tuple<int, int, int>>{{9, 0, 0}}));
    // A wider radius is enough to release the waiting section; it need not be marked again.
    h.store.view_radius = 255;
    dispatch_mesh_jobs(h.store, {8, 0, 0});
    EXPECT_EQ(positions(take_jobs(h)), (std::set<std::tuple<int, int, int>>{{3, 0, 0}}));
}

TEST(SectionStore, AJobThatCannotBeSentIsQueuedAgain) {
    Harness h = harness();
    insert_column(h.store, column(0, 0, {stone()}));
    h.jobs = platform::rt::channel<MeshJob>().second;  // the workers' end is gone
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    EXPECT_EQ(h.store.in_flight, 0u);
    EXPECT_EQ(h.store.queued, 1u);
    EXPECT_TRUE(find_section(h.store, {0, 0, 0})->queued);
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    // A second failed attempt puts the section back once more without counting it twice.
    EXPECT_EQ(h.store.queued, 1u);
}

TEST(SectionStore, ASectionEmptiedWhileQueuedIsNotSent) {
    Harness h = harness();
    insert_column(h.store, column(0, 0, {stone()}));
    // The air replaces the stone before any dispatch, so the place queued for the stone must not
    // turn into a job.
    insert_column(h.store, column(0, 0, {air()}));
    dispatch_mesh_jobs(h.store, {0, 0, 0});
    EXPECT_TRUE(take_jobs(h).empty());
    EXPECT_EQ(h.store.queued, 0u);
}

TEST(SectionStore, PendingEntriesOfRemovedColumnsDoNotPileUp) {
    Harness h = harness();
    for (int i = 0; i < 3000; ++i) {
        insert_column(h.store, column(i % 7, 0, {stone(), stone(), stone(), stone()}));
        remove_column(h.store, i % 7, 0);
    }
    EXPECT_EQ(h.store.queued, 0u);
    // queued counts sections still waiting, while entries() also counts what removed columns left
    // behind. The loop queues 3000 * 4 = 12000 sections, so the bound holds only if old entries
    // are cleared along the way; the 4 allows for one more column.
    EXPECT_LE(h.store.pending.entries(), 1024u + 4u);
}

TEST(SectionStore, SortsSectionsByDistance) {
    const std::vector<SectionPos> sections{{5, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, -3, 0}};
    // Index 7 points past the four sections. The squared distances of the others are 25, 3, 0 and
    // 9, which gives the order 2, 1, 3, 0, with the index out of range last.
    std::vector<std::uint32_t> indices{0, 7, 1, 2, 3};
    sort_sections_by_distance(indices, sections, {0, 0, 0});
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{2, 1, 3, 0, 7}));
    // Coordinates are rounded down, so -0.5 falls in section -1 and not 0. A huge value is clamped
    // to 0x7FFFFFF, the section of the largest signed 32-bit block coordinate (2147483647 / 16),
    // and NaN becomes 0.
    EXPECT_EQ(camera_section(-0.5, 1e300, std::nan("")), (SectionPos{-1, 0x7FFFFFF, 0}));
}

}  // namespace
}  // namespace client::render
