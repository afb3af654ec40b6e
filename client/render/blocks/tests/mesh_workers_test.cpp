// The store with real mesh worker threads.
#include "client/render/blocks/mesh_workers.hpp"

#include "client/render/blocks/section_store.hpp"
#include "client/render/blocks/tests/mesh_fixture.hpp"
#include "client/render/blocks/world_queries.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace client::render {
namespace {

using namespace testing;
using Clock = std::chrono::steady_clock;

// Integer halving, then a clamp: 3 gives 1, 6 gives 3, 16 would give 8 but stops at 4. An unknown
// count of 0 still yields one worker.
TEST(MeshWorkers, HalfTheProcessorsWithinOneToFour) {
    const std::vector<std::pair<unsigned, std::size_t>> cases{{0, 1}, {1, 1}, {2, 1},  {3, 1},
                                                              {6, 3}, {8, 4}, {16, 4}, {64, 4}};
    for (const auto& [processors, workers] : cases)
        EXPECT_EQ(mesh_worker_count(processors), workers) << processors;
}

using Key = std::tuple<int, int, int>;

// A 21 x 21 column area, 24 sections high, of stone and a varied surface
// with every kind of block the tables know, the same on every run.
void insert_area(SectionStore& store) {
    // The standard fixes this engine's output for a given seed, and plain remainders are used
    // below because the results of the library's distributions may differ between implementations.
    std::minstd_rand random(35);
    const std::uint32_t surface[] = {
        state::stone,  state::glass,      state::red_glass, state::leaves,     state::slab,
        state::stairs, state::water,      state::low_water, state::lava,       state::dirt,
        state::gravel, state::wet_stairs, state::shulker,   state::bare_model, state::air};
    for (std::int32_t x = -10; x <= 10; ++x)
        for (std::int32_t z = -10; z <= 10; ++z) {
            std::vector<SectionBlocks> sections;
            for (int sy = 0; sy < 24; ++sy) {
                // Levels 6 to 23 are nothing but air and should give no mesh at all.
                if (sy > 5) {
                    sections.emplace_back(state::air);
                    continue;
                }
                std::vector<std::uint32_t> states(SectionBlocks::volume, state::stone);
                for (std::uint32_t& s : states) {
                    const auto roll = static_cast<std::uint32_t>(random() % 100);
                    // Levels 0 to 3 are stone with about one block in twenty redrawn from the
                    // surface list; levels 4 and 5 are drawn from it entirely. Level 5 then loses
                    // about 60 of 100 blocks to air, which has to come second or the draw would
                    // overwrite it.
                    if (sy >= 4 || roll < 5) s = surface[random() % std::size(surface)];
                    if (sy == 5 && roll < 60) s = state::air;
                }
                sections.push_back(SectionBlocks::from_states(states));
            }
            insert_column(store, {std::move(sections), x, z, -64});
        }
}

// Plays the part of the frame loop: sends jobs, takes one event, and repeats until the store has
// neither queued nor in-flight sections. A later mesh of the same section replaces the earlier one
// and a removal erases it, so the map ends as what would be on screen. It returns a value, which
// rules out the ASSERT macros; failures are therefore recorded with EXPECT_TRUE or ADD_FAILURE and
// followed by a return.
std::map<Key, MeshReady> mesh_to_completion(SectionStore& store) {
    std::map<Key, MeshReady> meshes;
    const auto deadline = Clock::now() + std::chrono::minutes(2);
    for (;;) {
        // Repeated on every turn because the in-flight limit lets only part of the queue out: the
        // area has 441 x 6 = 2646 sections with blocks in them, against a limit of 256 for four
        // workers.
        dispatch_mesh_jobs(store, {0, -2, 0});
        auto event = next_mesh_event(store);
        EXPECT_TRUE(event.has_value()) << event.error().display();
        if (!event) return meshes;
        if (auto* m = std::get_if<MeshReady>(&*event)) {
            const Key key{m->position.x, m->position.y, m->position.z};
            meshes[key] = std::move(*m);
        } else if (auto* r = std::get_if<MeshRemoval>(&*event)) {
            meshes.erase({r->position.x, r->position.y, r->position.z});
        } else if (std::holds_alternative<MeshNothing>(*event)) {
            // No event is not yet the end, as a worker may still hold a job. Only both counters at
            // zero mean that nothing more will come.
            if (store.queued == 0 && store.in_flight == 0) return meshes;
            // Waiting for the workers' next result.
            std::this_thread::yield();
        }
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "the area was not meshed in time";
            return meshes;
        }
    }
}

// Meshes the area on four threads, then meshes every section again on this thread from the store's
// final state and compares the two. Since the sections and neighbours are the same, a difference
// points at state shared between workers or at a result filed under the wrong section.
TEST(MeshWorkers, AnAreaMeshedOnFourWorkersEqualsOneThreadsMeshes) {
    std::mutex names_mutex;
    std::set<std::string> names;
    MeshPoolOptions options;
    options.threads = 4;
    // Runs on the worker threads, hence the lock around the set. The mutex and the set are
    // declared before the store, so they are destroyed after it.
    options.mesh = [&](SectionMesher& mesher, const BakedBlockModels& tables, const MeshJob& job) {
        char name[16] = {};
        // Linux limits a thread's name to 16 bytes with its terminator, so this buffer always fits
        // it.
        pthread_getname_np(pthread_self(), name, sizeof name);
        {
            std::lock_guard lock(names_mutex);
            names.insert(name);
        }
        return mesher.mesh(tables, job);
    };
    auto store = start_mesh_workers(shared_mesh_tables(), options);
    ASSERT_TRUE(store) << store.error().display();
    // The limit grows with the pool: 64 jobs for each worker, 256 here.
    EXPECT_EQ(store->in_flight_limit(), 4u * 64);
    insert_area(*store);
    const std::map<Key, MeshReady> meshes = mesh_to_completion(*store);
    EXPECT_EQ(store->in_flight, 0u);
    EXPECT_TRUE(store->removals.empty());
    // Read without the lock, as no job is in flight any more. Names are checked but not counted,
    // because a worker that never got a job leaves none.
    for (const std::string& name : names)
        EXPECT_TRUE(name == "quenk-ag-0" || name == "quenk-ag-1" || name == "quenk-ag-2" ||
                    name == "quenk-ag-3")
            << name;

    // The same sections with the same neighbours, one after another.
    SectionMesher mesher;
    std::size_t drawn = 0, quads = 0;
    for (const auto& [at, col] : store->columns)
        for (std::size_t i = 0; i < col.sections.size(); ++i) {
            const RenderSection& s = col.sections[i];
            const SectionPos pos{at.x, col.base_y + static_cast<std::int32_t>(i), at.z};
            const auto found = meshes.find({pos.x, pos.y, pos.z});
            // The store's own flag has to agree with the events: set exactly for the sections
            // whose mesh was kept.
            EXPECT_EQ(s.meshed, found != meshes.end());
            if (is_uniformly_empty(*store, *s.blocks)) {
                EXPECT_EQ(found, meshes.end());
                continue;
            }
            const MeshResult expected =
                mesher.mesh(*store->tables, {s.blocks,
                                             neighbour_sections(*store, pos),
                                             {pos.x * 16, pos.y * 16, pos.z * 16},
                                             s.version,
                                             pos});
            // A section can hold blocks and still draw nothing, for instance when every face is
            // covered by its neighbours. Such a result must not surface as a mesh.
            if (expected.vertices.empty()) {
                EXPECT_EQ(found, meshes.end());
                continue;
            }
            ASSERT_NE(found, meshes.end()) << pos.x << " " << pos.y << " " << pos.z;
            EXPECT_EQ(found->second.quad_counts, expected.quad_counts);
            // Compared inside EXPECT_TRUE so that a failure prints the section's position and not
            // two whole vertex lists.
            EXPECT_TRUE(found->second.vertices == expected.vertices)
                << pos.x << " " << pos.y << " " << pos.z;
            ++drawn;
            quads += expected.quad_counts[0] + expected.quad_counts[1] + expected.quad_counts[2];
        }
    EXPECT_EQ(store->columns.size(), 441u);
    // Each drawn section was found in the map, so equal counts also prove that the map holds no
    // mesh for a place outside the store.
    EXPECT_EQ(drawn, meshes.size());
    // Six levels have blocks, so more than five meshes a column on average shows that the
    // comparison above really covered the area.
    EXPECT_GT(drawn, 441u * 5);
    EXPECT_GT(quads, 0u);
}

// A worker that ends on a fault answers the job it held: its section goes
// back in the queue, the jobs in flight fall back, and the other workers
// finish the area.
TEST(MeshWorkers, AFaultingWorkerHandsItsJobBack) {
    std::atomic<bool> failed{false};
    MeshPoolOptions options;
    options.threads = 2;
    options.mesh = [&](SectionMesher& mesher, const BakedBlockModels& tables, const MeshJob& job) {
        // exchange returns the old value, so exactly one call sees false and throws, whichever
        // worker makes it first.
        if (!failed.exchange(true)) throw std::runtime_error("bozuk iş");
        return mesher.mesh(tables, job);
    };
    auto store = start_mesh_workers(shared_mesh_tables(), options);
    ASSERT_TRUE(store);
    // A single stone in an air section has its faces open whatever lies around it, so each of the
    // six columns must end in a MeshReady.
    for (std::int32_t x = 0; x < 6; ++x)
        insert_column(*store, column(x, 0, {section_with({{1, 1, 1, state::stone}})}));

    // A set, so a section that is meshed twice does not count twice towards the six.
    std::set<Key> meshed;
    std::vector<std::string> warnings;
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (meshed.size() < 6 && Clock::now() < deadline) {
        dispatch_mesh_jobs(*store, {0, 0, 0});
        auto event = next_mesh_event(*store);
        ASSERT_TRUE(event) << event.error().display();
        if (auto* m = std::get_if<MeshReady>(&*event))
            meshed.insert({m->position.x, m->position.y, m->position.z});
        else if (auto* w = std::get_if<MeshWorkerLost>(&*event))
            warnings.push_back(w->text);
        else
            std::this_thread::yield();
    }
    EXPECT_EQ(meshed.size(), 6u);
    ASSERT_EQ(warnings.size(), 1u);
    // The text carries the exception's message and the number of workers left, 2 - 1 = 1.
    EXPECT_EQ(warnings[0],
              "Uyarı: bir ağ örme iş parçacığı durdu (bozuk iş); dünya kalan 1 iş parçacığıyla "
              "örülüyor.");
    EXPECT_EQ(store->in_flight, 0u);
    // The lost worker's share is gone from the limit: 2 x 64 = 128 has become 64.
    EXPECT_EQ(store->in_flight_limit(), 64u);
}

// The workers mesh at a lower priority than the thread that started them,
// so that a frame's threads win the cores while a join is meshed.
TEST(MeshWorkers, MeshBelowTheFramesPriority) {
    // On Linux the nice value belongs to the thread, and passing a thread id to getpriority reads
    // that one thread's value. The same lambda therefore serves the worker and the test's thread.
    const auto nice = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
    // Outside the nice range of -20 to 19, so a hook that never ran cannot pass for a real
    // reading.
    std::atomic<int> worker_nice{-100};
    MeshPoolOptions options;
    options.threads = 1;
    options.mesh = [&](SectionMesher& mesher, const BakedBlockModels& tables, const MeshJob& job) {
        worker_nice = nice();
        return mesher.mesh(tables, job);
    };
    auto store = start_mesh_workers(shared_mesh_tables(), options);
    ASSERT_TRUE(store);
    insert_column(*store, column(0, 0, {stone()}));
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    bool meshed = false;
    while (!meshed && Clock::now() < deadline) {
        dispatch_mesh_jobs(*store, {0, 0, 0});
        auto event = next_mesh_event(*store);
        ASSERT_TRUE(event) << event.error().display();
        meshed = std::holds_alternative<MeshReady>(*event);
        if (!meshed) std::this_thread::yield();
    }
    ASSERT_TRUE(meshed);
    // 19 is the highest nice value Linux has, so a test run that is itself started at a raised
    // value expects the capped sum.
    EXPECT_EQ(worker_nice.load(), std::min(nice() + platform::rt::background_nice_steps, 19));
}

// When every worker has stopped the player is told, and nothing waits for
// answers that cannot come.
TEST(MeshWorkers, LosingEveryWorkerIsAnError) {
    MeshPoolOptions options;
    options.threads = 2;
    // Every call throws, so each worker ends with the first job it takes and the pool runs out
    // after two.
    options.mesh = [](SectionMesher&, const BakedBlockModels&, const MeshJob&) -> MeshResult {
        throw std::runtime_error("bellek bitti");
    };
    auto store = start_mesh_workers(shared_mesh_tables(), options);
    ASSERT_TRUE(store);
    for (std::int32_t x = 0; x < 4; ++x) insert_column(*store, column(x, 0, {stone()}));
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    std::optional<RenderError> error;
    while (!error && Clock::now() < deadline) {
        dispatch_mesh_jobs(*store, {0, 0, 0});
        auto event = next_mesh_event(*store);
        // While one worker is left, a loss arrives as an ordinary event and the loop passes over
        // it; only the loss of the last one comes back as an error.
        if (!event)
            error = event.error();
        else if (std::holds_alternative<MeshNothing>(*event))
            std::this_thread::yield();
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->display(),
              "Ağ örme iş parçacıklarının hepsi durdu, dünya çizilemiyor: bellek bitti");
    EXPECT_EQ(store->in_flight, 0u);
    // The sections wait in the queue; nothing is left half-sent.
    dispatch_mesh_jobs(*store, {0, 0, 0});
    // Still zero after another dispatch: with no workers left, the store must not send jobs out.
    EXPECT_EQ(store->in_flight, 0u);
    // All four sections are back, both those the workers failed on and those they never reached.
    EXPECT_EQ(store->queued, 4u);
}

// A worker stuck in its job does not hold the client's exit up: the pool
// waits for its limit, says so, and leaves the worker to the process's end.
TEST(MeshWorkers, DroppingThePoolWaitsNoLongerThanItsLimit) {
    // Shared and captured by value, because the worker outlives the pool and may outlive this
    // function. References to locals would dangle in its loop.
    auto gate = std::make_shared<std::atomic<bool>>(false);
    auto started = std::make_shared<std::atomic<bool>>(false);
    MeshPoolOptions options;
    options.threads = 1;
    options.join_limit = std::chrono::milliseconds(50);
    options.mesh = [gate, started](SectionMesher& mesher, const BakedBlockModels& tables,
                                   const MeshJob& job) {
        started->store(true);
        while (!gate->load()) std::this_thread::yield();
        return mesher.mesh(tables, job);
    };
    auto store = start_mesh_workers(shared_mesh_tables(), options);
    ASSERT_TRUE(store);
    // Held in an optional so that the store can be destroyed at a chosen point, between the start
    // and the end of the stderr capture.
    std::optional<SectionStore> held(std::move(*store));
    insert_column(*held, column(0, 0, {stone()}));
    dispatch_mesh_jobs(*held, {0, 0, 0});
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (!started->load() && Clock::now() < deadline) std::this_thread::yield();
    // The worker has to be inside its job before the pool goes. An idle worker could stop in time,
    // and the warning expected below would not be printed.
    ASSERT_TRUE(started->load());
    ::testing::internal::CaptureStderr();
    held.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Uyarı: quenk-ag-0 iş parçacığı zamanında durmadı; kapanışta bırakıldı.\n");
    // Lets the abandoned worker leave its loop, so it does not keep spinning during the tests that
    // follow in this process.
    gate->store(true);
}

}  // namespace
}  // namespace client::render
