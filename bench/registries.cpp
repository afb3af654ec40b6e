// Identifier -> id over all sound event names: the generated perfect hash
// against a std::unordered_map built from the same names.
#include "registries/generated/sound_events.hpp"

#include <benchmark/benchmark.h>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using registries::Identifier;
using registries::SoundEvent;

// Position i in the result holds the identifier of raw id i, because the loop casts the ids from 0
// up to count - 1 in order.
std::vector<Identifier> all_identifiers() {
    std::vector<Identifier> ids;
    for (std::uint32_t i = 0; i < registries::RegistryTraits<SoundEvent>::count; ++i)
        ids.emplace_back(registries::sound_event_identifier(SoundEvent(i)));
    return ids;
}

// Each identifier comes from the registry itself, so the lookup's result is dereferenced without a
// check. Names from elsewhere would need one.
void BM_SoundEventPerfectHash(benchmark::State& state) {
    const auto ids = all_identifiers();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (const auto& id : ids)
            sum += registries::registry_id(*registries::sound_event_from_identifier(id));
        // Makes the sum count as used. Without it the optimizer could drop the lookups.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}
BENCHMARK(BM_SoundEventPerfectHash);

void BM_SoundEventUnorderedMap(benchmark::State& state) {
    const auto ids = all_identifiers();
    // The keys are views: the map copies no text and relies on the paths outliving it.
    std::unordered_map<std::string_view, std::uint32_t> map;
    // Filled before the timed loop, so that only lookups are measured. Every path is inserted,
    // which is why find() below is dereferenced without comparing it to end().
    for (std::uint32_t i = 0; i < ids.size(); ++i)
        map.emplace(registries::registry_path(SoundEvent(i)), i);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (const auto& id : ids) {
            // The same namespace test as the generated lookup.
            if (id.has_namespace() && id.ns() != registries::default_namespace) continue;
            sum += map.find(id.path())->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}
BENCHMARK(BM_SoundEventUnorderedMap);

}  // namespace

BENCHMARK_MAIN();
