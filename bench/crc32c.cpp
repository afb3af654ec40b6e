// CRC-32C throughput: the table routine against the SSE4.2 instruction.
#include "calyra-core/crc32c.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::uint8_t> data(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    // A fixed pattern, cut to a byte: 7, 138, 13, 144 and so on. Both routines therefore run over
    // identical input at each size.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return v;
}

void BM_Crc32cTable(benchmark::State& state) {
    const auto bytes = data(static_cast<std::size_t>(state.range(0)));
    std::uint32_t crc = 0;
    for (auto _ : state) {
        // Each result seeds the next call, so no call can be dropped or start before the one ahead
        // of it has finished.
        crc = calyra_core::crc32c_update_table(crc, bytes);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32cTable)->Arg(16)->Arg(256)->Arg(4096)->Arg(1 << 20);

void BM_Crc32cSse42(benchmark::State& state) {
    // Must come before the first hardware call, since a processor without the instruction would
    // fault on it. Such a machine reports the row as skipped with an error.
    if (!calyra_core::crc32c_hardware_available()) {
        state.SkipWithError("no SSE4.2 CRC instruction");
        return;
    }
    const auto bytes = data(static_cast<std::size_t>(state.range(0)));
    std::uint32_t crc = 0;
    for (auto _ : state) {
        crc = calyra_core::crc32c_update_hardware(crc, bytes);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32cSse42)->Arg(16)->Arg(256)->Arg(4096)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
