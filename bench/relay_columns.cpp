// Speed of the world relay's columns: a client joins with 289 columns
// (view distance 8) in its grid, and one run turns every one of them into
// the records the game thread receives. Reports columns per second, the
// bytes of block states handed over, and what they would have been with a
// 32-bit state per block.
#include "calyra-world/shared_world.hpp"
#include "calyra-world/tests/column_bytes.hpp"
#include "client-net/relay/columns.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace calyra_world;
using client_net::SectionRecord;

constexpr std::int32_t kRadius = 8;
// The columns of the square from -8 to 8 on both axes: 17 * 17 = 289.
constexpr std::int64_t kColumns = (2 * kRadius + 1) * (2 * kRadius + 1);

// The record's fixed part plus what it holds on the heap, so the total covers both places where
// block states can sit.
std::size_t record_bytes(const SectionRecord& r) {
    return sizeof(SectionRecord) + r.heap_bytes();
}

// For a paletted section the heap part is replaced by four bytes per block. Any other form of
// states counts as the bare record, since it has no state per block to widen.
std::size_t widened_bytes(const SectionRecord& r) {
    return sizeof(SectionRecord) + (std::holds_alternative<SectionRecord::Paletted>(r.states)
                                        ? client_net::kSectionBlocks * sizeof(std::uint32_t)
                                        : 0);
}

// The world is loaded once, before the timed loop, and stays unchanged. An iteration only lists
// the columns, flushes them and drains the events.
void BM_FlattenJoin(benchmark::State& state) {
    auto [net, game] = client_net::make_net_game_channels();
    auto [tx, rx] = platform::rt::channel<std::string>();
    client_net::relay::Relay relay(
        std::move(net), 12,
        client_net::ConsoleChannels{
            std::move(tx), std::make_shared<std::mutex>(),
            std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx))},
        std::nullopt);
    calyra_client::WorldHolder holder;
    // The grid takes the same radius as the loops below, so all 289 positions have a place in it.
    holder.partial = new_view_chunk_grid(kRadius);
    {
        const testing::Bytes bytes = testing::overworld_column();
        // The enclosing block ends this write access before the timed loop, where flush_columns is
        // given the same holder.
        auto world = holder.shared->write();
        world->chunk_store = std::make_unique<WeakChunkStore>(384, -64);
        for (std::int32_t x = -kRadius; x <= kRadius; ++x)
            for (std::int32_t z = -kRadius; z <= kRadius; ++z) {
                // Reading advances the cursor, so each column needs a fresh one over the same
                // bytes. All 289 columns therefore have equal contents and differ only in
                // position.
                calyra_buf::Cursor c(bytes);
                if (!view_grid_load_chunk(holder.partial, {x, z}, c, {}, *world->chunk_store))
                    state.SkipWithError("column read failed");
            }
    }
    std::int64_t bytes_moved = 0, bytes_widened = 0;
    for (auto _ : state) {
        // Built anew in each iteration, so that every run starts with the full list of 289
        // received columns.
        client_net::relay::ColumnWork work;
        for (std::int32_t x = -kRadius; x <= kRadius; ++x)
            for (std::int32_t z = -kRadius; z <= kRadius; ++z) work.received.emplace_back(x, z);
        // Columns recorded by the previous run must not count as sent already, or this run would
        // not stand for a fresh join.
        relay.sent_columns.clear();
        client_net::relay::flush_columns(relay, work, holder);
        // The sums are taken with the clock stopped. Draining here also keeps one run's events
        // from being counted in the next, or from piling up in the channel.
        state.PauseTiming();
        while (auto event = game.events.try_take())
            if (const auto* added = std::get_if<client_net::net_event::ChunkColumnAdded>(&*event))
                for (const SectionRecord& r : added->sections) {
                    bytes_moved += static_cast<std::int64_t>(record_bytes(r));
                    bytes_widened += static_cast<std::int64_t>(widened_bytes(r));
                }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kColumns);
    state.SetBytesProcessed(bytes_moved);
    // The byte totals cover all iterations, so dividing by their number gives the average for one
    // join.
    state.counters["bytes_per_join"] =
        static_cast<double>(bytes_moved) / static_cast<double>(state.iterations());
    state.counters["widened_bytes_per_join"] =
        static_cast<double>(bytes_widened) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FlattenJoin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
