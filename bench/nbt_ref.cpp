// Looking up names in the compounds that texts, dialogs and block entities
// are read from: time and allocations per lookup, for the short names a text
// uses, a name longer than a short string holds, and a missing name.
#include "client-net/text/nbt_ref.hpp"
#include "bench/allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace {

using client_net::NbtRef;
using nbt::NbtCompound;
using nbt::NbtValue;
using nbt::TagKind;

// At 38 characters this is past the inline capacity of std::string in the common standard
// libraries (15 or 22), so a lookup that builds a std::string from the name has to go to the heap.
constexpr std::string_view kLong = "minecraft:show_in_tooltip_of_the_block";

// Holds every name that the short and long cases ask for, with kLong seventh of eight entries.
// "click_event" and "hover_event" must stay out, or the missing-name case would measure hits.
NbtCompound text_compound() {
    NbtCompound c;
    c.append("text", nbt::to_mutf8_owned("Kırmızı takım kazandı"));
    c.append("color", nbt::to_mutf8_owned("gold"));
    c.append("bold", NbtValue::of<TagKind::Byte>(std::int8_t{1}));
    c.append("italic", NbtValue::of<TagKind::Byte>(std::int8_t{0}));
    c.append("font", nbt::to_mutf8_owned("minecraft:default"));
    c.append("insertion", nbt::to_mutf8_owned("kırmızı"));
    c.append(kLong, NbtValue::of<TagKind::Byte>(std::int8_t{1}));
    c.append("extra", nbt::to_mutf8_owned(""));
    return c;
}

void lookups(benchmark::State& state, std::span<const std::string_view> names) {
    const NbtCompound compound = text_compound();
    const NbtRef ref(compound);
    std::int64_t allocations = 0;
    for (auto _ : state) {
        // The counter is read right around the inner loop, so allocations made while building the
        // compound or by the benchmark library between iterations stay out of the total.
        const std::int64_t before = bench_allocations::calls.load(std::memory_order_relaxed);
        for (std::string_view name : names) benchmark::DoNotOptimize(ref.get(name));
        allocations += bench_allocations::calls.load(std::memory_order_relaxed) - before;
    }
    // One iteration looks up the whole list, so six names over 1000 iterations make 6000 lookups,
    // and 12000 allocations would be reported as 2 per lookup.
    const auto count = static_cast<double>(state.iterations() * names.size());
    state.counters["allocations_per_lookup"] = static_cast<double>(allocations) / count;
    state.counters["lookups"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
}

void BM_NbtRefGetShortNames(benchmark::State& state) {
    static constexpr std::array<std::string_view, 6> kNames = {"text",   "color", "bold",
                                                               "italic", "font",  "extra"};
    lookups(state, kNames);
}
BENCHMARK(BM_NbtRefGetShortNames);

void BM_NbtRefGetLongName(benchmark::State& state) {
    static constexpr std::array<std::string_view, 1> kNames = {kLong};
    lookups(state, kNames);
}
BENCHMARK(BM_NbtRefGetLongName);

void BM_NbtRefGetMissing(benchmark::State& state) {
    static constexpr std::array<std::string_view, 2> kNames = {"click_event", "hover_event"};
    lookups(state, kNames);
}
BENCHMARK(BM_NbtRefGetMissing);

}  // namespace

BENCHMARK_MAIN();
