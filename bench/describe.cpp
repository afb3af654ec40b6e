// Packet descriptions for log lines: the speed of describing a 100 KB chunk
// packet (MB of packet data per second), the cost of a trace line whose level
// is off (it must not form the description), and the cost of applying entity
// data per item. Allocations are counted by the shared replaced operator new.
#include "calyra-entity/metadata/apply.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "platform/log/log.hpp"

#include "bench/allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace calyra_protocol::packets::game;

constexpr std::size_t kChunkBytes = 100 * 1024;

GameClientboundPacket chunk_packet() {
    ClientboundLevelChunkWithLight chunk;
    chunk.x = 3;
    chunk.z = -7;
    chunk.chunk_data.heightmaps.push_back(
        {HeightmapKind::MotionBlocking, std::vector<std::uint64_t>(37, 0x0123456789abcdefull)});
    auto data = std::make_shared<std::vector<std::uint8_t>>(kChunkBytes);
    for (std::size_t i = 0; i < data->size(); ++i) (*data)[i] = static_cast<std::uint8_t>(i * 31);
    chunk.chunk_data.data = std::move(data);
    chunk.light_data.sky_y_mask = {0x3ffffff};
    return GameClientboundPacket{std::move(chunk)};
}

void BM_DescribeChunkPacket(benchmark::State& state) {
    const GameClientboundPacket packet = chunk_packet();
    std::string out;
    for (auto _ : state) {
        out.clear();
        calyra_core::StringSink sink(out);
        calyra_core::Formatter f(sink);
        benchmark::DoNotOptimize(packet.describe(f));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunkBytes));
    state.counters["description_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_DescribeChunkPacket)->Unit(benchmark::kMicrosecond);

void BM_DisabledTraceLine(benchmark::State& state) {
    platform::log::set_filter(platform::log::Filter(platform::log::Level::Warn));
    const GameClientboundPacket packet = chunk_packet();
    const std::int64_t before = bench_allocations::calls.load();
    for (auto _ : state) QLOG_TRACE("calyra_client::plugins::packet::game", "Packet: {}", packet);
    state.counters["allocations_per_line"] =
        static_cast<double>(bench_allocations::calls.load() - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_DisabledTraceLine);

void BM_ApplyMetadataPerItem(benchmark::State& state) {
    using namespace calyra_entity;
    platform::ecs::World world;
    platform::ecs::CommandQueue queue;
    const platform::ecs::Entity entity = world.spawn_empty();
    {
        platform::ecs::Commands cmds(&queue, &world);
        auto e = cmds.entity(entity);
        metadata::apply_default_metadata(e, registries::EntityKind::Zombie);
        queue.apply(world);
    }
    // A zombie's usual update: flags, air, pose, health, baby.
    const std::vector<data::EntityDataItem> items = {
        {0, {data::EntityDataKind::Byte, std::uint8_t{0x08}}},
        {1, {data::EntityDataKind::Int, std::int32_t{280}}},
        {6, {data::EntityDataKind::Pose, data::Pose::Crouching}},
        {9, {data::EntityDataKind::Float, 17.5f}},
        {16, {data::EntityDataKind::Boolean, true}},
    };
    {
        // The items must take the path of a real update, not stop at a wrong kind.
        platform::ecs::Commands cmds(&queue, &world);
        auto e = cmds.entity(entity);
        if (!metadata::apply_metadata(e, registries::EntityKind::Zombie, items)) std::abort();
        queue.apply(world);
    }
    // The items are moved into each call, so fresh copies are made for a
    // batch of calls at a time: pausing the clock around every call would
    // cost more than the call and land partly inside the figure.
    constexpr std::size_t kBatch = 256;
    std::vector<std::vector<data::EntityDataItem>> copies;
    std::int64_t allocations = 0;
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        copies.assign(kBatch, items);
        state.ResumeTiming();
        const std::int64_t before = bench_allocations::calls.load();
        for (auto& copy : copies) {
            platform::ecs::Commands cmds(&queue, &world);
            auto e = cmds.entity(entity);
            benchmark::DoNotOptimize(
                metadata::apply_metadata(e, registries::EntityKind::Zombie, std::move(copy)));
            queue.apply(world);
        }
        allocations += bench_allocations::calls.load() - before;
    }
    const double per_item = static_cast<double>(state.iterations() * items.size());
    // Seconds per item, printed with its SI prefix (for instance "250ns").
    state.counters["time_per_item"] = benchmark::Counter(
        static_cast<double>(items.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_item"] = static_cast<double>(allocations) / per_item;
}
BENCHMARK(BM_ApplyMetadataPerItem);

}  // namespace

BENCHMARK_MAIN();
