// The path search against the world model: a long run over open ground and
// a maze, each searched from a cold world view as a new goal would be.
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-world/world.hpp"
#include "calyra/pathfinder/search.hpp"
#include "registries/generated/block_kinds.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using calyra::pathfinder::BlockGoal;
using calyra::pathfinder::CachedWorld;
using calyra::pathfinder::find_path;
using calyra::pathfinder::SearchOutcome;
using calyra::pathfinder::SearchResult;
using calyra_core::BlockPos;

constexpr std::int32_t kMinY = -64;
constexpr std::uint32_t kHeight = 384;

// Columns over [-r, r) chunks on each axis, solid below y = 0 and air above.
struct FlatWorld {
    calyra_world::WeakChunkStore store{kHeight, kMinY};
    std::vector<calyra_world::SharedChunk> held;

    explicit FlatWorld(int chunk_radius) {
        const auto stone = blocks::block_kind_default_state(registries::BlockKind::Stone);
        for (int cx = -chunk_radius; cx < chunk_radius; ++cx)
            for (int cz = -chunk_radius; cz < chunk_radius; ++cz) {
                calyra_world::Chunk chunk;
                chunk.sections.resize(kHeight / 16);
                for (std::size_t s = 0; s < 4; ++s) {
                    chunk.sections[s].states = calyra_world::PalettedContainer::single_value(
                        calyra_world::ContainerKind::BlockStates, stone.id());
                    chunk.sections[s].block_count = 4096;
                }
                held.push_back(store.store_chunk({cx, cz}, std::move(chunk)));
            }
    }
    void set(BlockPos p, blocks::BlockState s) { (void)store.set_block_state(p, s); }
};

void report(benchmark::State& st, const SearchResult& last, std::size_t nodes) {
    st.counters["nodes"] = benchmark::Counter(double(last.nodes));
    st.counters["path"] = benchmark::Counter(double(last.path.size()));
    st.counters["nodes_per_s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
    if (last.outcome != SearchOutcome::Reached) st.SkipWithError("the goal was not reached");
}

void run(benchmark::State& st, const calyra_world::ChunkStore& store, BlockPos start,
         BlockPos goal) {
    SearchResult last;
    std::size_t nodes = 0;
    for (auto _ : st) {
        calyra_physics::collision::ChunkStoreBlocks blocks(store);
        CachedWorld world(blocks);
        last = find_path(world, start, BlockGoal{goal});
        nodes += last.nodes;
        benchmark::DoNotOptimize(last.path.data());
    }
    report(st, last, nodes);
}

// 100 blocks along an axis, and 100 blocks off the axes (80 by 60).
void BM_OpenGround(benchmark::State& st) {
    static FlatWorld world(8);
    const BlockPos goal = st.range(0) == 0 ? BlockPos{50, 0, 0} : BlockPos{30, 0, 30};
    run(st, world.store, st.range(0) == 0 ? BlockPos{-50, 0, 0} : BlockPos{-50, 0, -30}, goal);
}
BENCHMARK(BM_OpenGround)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A maze of one-block corridors between walls three blocks high on a 64 by
// 64 square, carved by a depth-first walk from a fixed seed, from one
// corner to the other.
struct Maze {
    FlatWorld world{4};
    BlockPos start{-31, 0, -31};
    BlockPos goal{31, 0, 31};

    Maze() {
        constexpr int kCells = 32;
        const auto stone = blocks::block_kind_default_state(registries::BlockKind::Stone);
        std::vector<std::vector<bool>> open(2 * kCells + 1, std::vector<bool>(2 * kCells + 1));
        std::vector<std::vector<bool>> seen(kCells, std::vector<bool>(kCells));
        std::mt19937 rng(46);
        std::vector<std::pair<int, int>> stack{{0, 0}};
        seen[0][0] = true;
        open[1][1] = true;
        while (!stack.empty()) {
            auto [cx, cz] = stack.back();
            std::vector<std::pair<int, int>> next;
            for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = cx + dx, nz = cz + dz;
                if (nx >= 0 && nz >= 0 && nx < kCells && nz < kCells && !seen[nx][nz])
                    next.emplace_back(nx, nz);
            }
            if (next.empty()) {
                stack.pop_back();
                continue;
            }
            auto [nx, nz] = next[rng() % next.size()];
            seen[nx][nz] = true;
            open[2 * nx + 1][2 * nz + 1] = true;
            open[cx + nx + 1][cz + nz + 1] = true;
            stack.emplace_back(nx, nz);
        }
        // Block (i, j) of the square is at x = i - 32, z = j - 32.
        for (int i = 0; i <= 2 * kCells; ++i)
            for (int j = 0; j <= 2 * kCells; ++j)
                if (!open[i][j])
                    for (int y = 0; y < 3; ++y) world.set({i - 32, y, j - 32}, stone);
    }
};

void BM_Maze64(benchmark::State& st) {
    static Maze maze;
    run(st, maze.world.store, maze.start, maze.goal);
}
BENCHMARK(BM_Maze64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
