// The entity report's diff over 2,000 entities: a still tick (nothing to
// send), a tick where every entity moved, and the whole system run in a
// store of 2,000 mixed entities.
#include "client-net/relay/entities.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace client_net;
using namespace client_net::relay;
namespace ecs = platform::ecs;

constexpr int kEntities = 2000;

// Builds the same entities for any x, shifted along one axis: entity 5 stands at 5 for reports(0)
// and at 6 for reports(1). Ids are distinct because 100,003 is prime and i stays below it; i = 12
// gives 95,028 and i = 13 wraps to 2,944, so the order is not ascending.
std::vector<EntityReport> reports(double x) {
    std::vector<EntityReport> out;
    out.reserve(kEntities);
    for (int i = 0; i < kEntities; ++i) {
        EntityReport r;
        // Ids arrive in store order, not sorted.
        r.id = (i * 7919) % 100'003;
        r.entity = ecs::Entity{static_cast<std::uint32_t>(i), 0};
        r.x = x + i;
        r.look = entity_look::Generic{"minecraft:zombie"};
        r.kind_name = "minecraft:zombie";
        out.push_back(std::move(r));
    }
    return out;
}

// The first diff runs outside the timing and brings the table up to date with the entities.
// Without it the first timed run would see 2,000 new ones.
void BM_DiffStill(benchmark::State& state) {
    EntityTable table;
    (void)diff_entity_reports(table, reports(0), {});
    // A separate vector with equal values, so the diff has to compare contents and finds no
    // difference.
    const auto same = reports(0);
    for (auto _ : state) {
        auto events = diff_entity_reports(table, same, {});
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_DiffStill)->Unit(benchmark::kMicrosecond);

void BM_DiffAllMoved(benchmark::State& state) {
    EntityTable table;
    (void)diff_entity_reports(table, reports(0), {});
    // Two positions are needed: with a single set, everything would stand still from the second
    // run on. Entity 5 starts at 5 in the table, then goes to 7, 6, 7 and so on.
    const auto a = reports(1), b = reports(2);
    bool flip = false;
    for (auto _ : state) {
        // flip starts false, so b comes first. Both sets differ from the initial reports(0), which
        // makes the first timed run a moving one too.
        auto events = diff_entity_reports(table, flip ? a : b, {});
        flip = !flip;
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_DiffAllMoved)->Unit(benchmark::kMicrosecond);

constexpr ecs::ScheduleLabel Reports{"Reports"};

void BM_ReportEntitiesStill(benchmark::State& state) {
    auto [net, game] = make_net_game_channels();
    auto [tx, rx] = platform::rt::channel<std::string>();
    auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
    ecs::App app;
    app.add_plugins(make_relay(std::move(net), 10,
                               ConsoleChannels{std::move(tx), std::make_shared<std::mutex>(), in},
                               std::nullopt));
    // Comes after add_plugins, since the relay plugin is what brings the Relay resource changed
    // here.
    app.world().resource_mut<Relay>()->world_info = WorldInfo{"minecraft:overworld", -64, 384};
    app.add_systems(Reports, relay_system<&report_entities>());
    // i % 4 deals the kinds out in turn, 500 entities of each, so neighbours in spawn order differ
    // in kind.
    const registries::EntityKind kinds[] = {
        registries::EntityKind::Zombie, registries::EntityKind::ArmorStand,
        registries::EntityKind::Chicken, registries::EntityKind::ItemFrame};
    for (int i = 0; i < kEntities; ++i)
        app.world().spawn(calyra_entity::MinecraftEntityId{i},
                          calyra_entity::EntityKindComponent{kinds[i % 4]},
                          calyra_entity::EntityUuid{}, calyra_entity::Position{{1.0 * i, 64, 0}},
                          calyra_entity::LookDirection{});
    // The first run reports the newly spawned entities, and the loop after it empties the channel.
    // The timed runs then find nothing changed, as no component is touched in between.
    app.world().run_schedule(Reports);
    while (game.events.try_take()) {
    }
    for (auto _ : state) app.world().run_schedule(Reports);
}
BENCHMARK(BM_ReportEntitiesStill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
