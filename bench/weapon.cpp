// The weapon data load of a large server pack: 5,000 item definitions,
// 3,000 models and 200 weapon textures of 512², on one worker and on
// eight, and with 400 block items of a 32x pack before them in id order
// (elements on plain textures of 512²). Counters: the peak of bytes allocated during the load above
// what the pack itself holds (peak_MiB), and the decodes' peak in flight.

#include "bench/allocation_counter.hpp"
#include "client/items/tests/memory_source.hpp"
#include "client/items/tests/weapon_fixture.hpp"
#include "client/items/weapon_data.hpp"
#include "client/render/tests/viewmodel_writer.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <benchmark/benchmark.h>
#include <fmt/core.h>

namespace {

using client::items::testing::MemorySource;

// Encodes the 512² skin that all 200 weapons of the pack use: a block of 24 faces and 40 one-bone
// frames, with painted pixels from row 64 down.
std::string weapon_texture_png() {
    namespace w = client::render::testing;
    w::GenBlock block;
    block.faces.resize(24);
    // Faces 5, 11, 17 and 23 become translucent, so the load meets both kinds.
    for (std::uint32_t f = 0; f < 24; ++f) block.faces[f].translucent = f % 6 == 5;
    block.frames.assign(40, {w::GenBone{}});
    w::BlockImage image(512, 512);
    w::write_viewmodel_block(image, block);
    // A painted skin below the block, as pack textures have.
    for (std::uint32_t y = 64; y < 512; ++y)
        for (std::uint32_t x = 0; x < 512; ++x) image.set(x, y, (x * 7919 + y * 104729) & 0xFFFFFF);
    return client::resources::testing::write_png(
        512, 512, std::string(image.pixels.begin(), image.pixels.end()));
}

// Builds the pack in memory: 200 weapon models with a texture each, 2,800 plain models that share
// one parent, and 5,000 item definitions that point at them.
MemorySource make_big_pack() {
    MemorySource p;
    // Encoded once and stored under 200 names, which keeps the building short while the pack still
    // holds 200 separate files.
    const std::string png = weapon_texture_png();
    std::string elements;
    for (std::uint32_t f = 0; f < 24; f += 2)
        elements += (elements.empty() ? "" : ",") +
                    client::items::testing::carrier_element(f % 136, 1 + f / 136, "#skin", 512);
    p.model("item/handheld", R"({"parent":"item/generated"})");
    for (int m = 0; m < 3000; ++m) {
        if (m < 200) {
            p.model(
                fmt::format("weapons:item/gun_{}", m),
                fmt::format(R"({{"textures":{{"skin":"weapons:item/gun_{}"}},"elements":[{}]}})", m,
                            elements));
            p.files[fmt::format("assets/weapons/textures/item/gun_{}.png", m)] = png;
        } else {
            p.model(fmt::format("item/thing_{}", m),
                    R"({"parent":"item/handheld","textures":{"layer0":"item/thing"}})");
        }
    }
    for (int i = 0; i < 5000; ++i) {
        // The definitions go round the models: items 3000 to 4999 name models 0 to 1999 again, so
        // item 3005 shares gun_5 with item 5, and 400 definitions name a weapon.
        const int m = i % 3000;
        const std::string model =
            m < 200 ? fmt::format("weapons:item/gun_{}", m) : fmt::format("item/thing_{}", m);
        // The number is padded to four digits so that id order is also number order. Both the
        // first-person case and the fallback name the same model.
        p.files[fmt::format("assets/minecraft/items/item_{:04}.json", i)] = fmt::format(
            R"({{"model":{{"type":"select","property":"display_context","cases":[{{"when":"firstperson_righthand","model":{{"type":"model","model":"{}"}}}}],"fallback":{{"type":"model","model":"{}"}}}}}})",
            model, model);
    }
    return p;
}

// Both packs are built on the first call, whichever is asked for, and live until the process ends.
// They are therefore already among the live bytes that the benchmark subtracts.
const MemorySource& big_pack(int blocks) {
    static const MemorySource plain = make_big_pack();
    static const MemorySource with_blocks = [] {
        MemorySource p = make_big_pack();
        const std::string png = client::resources::testing::solid_png(512, 512);
        // "b_" sorts before "item_", which puts these 400 items ahead of the weapons in id order.
        for (int b = 0; b < 400; ++b) {
            const std::string id = fmt::format("block/b_{:03}", b);
            p.model(id, fmt::format(R"({{"textures":{{"all":"{}"}},"elements":[{}]}})", id,
                                    client::items::testing::carrier_element(0, 1, "#all", 512)));
            p.files["assets/minecraft/textures/" + id + ".png"] = png;
            p.files[fmt::format("assets/minecraft/items/b_{:03}.json", b)] =
                fmt::format(R"({{"model":{{"type":"model","model":"{}"}}}})", id);
        }
        return p;
    }();
    // The argument is a switch and not a count: any value but 0 gives the pack with 400 blocks.
    return blocks == 0 ? plain : with_blocks;
}

void BM_WeaponDataLoad(benchmark::State& state) {
    const MemorySource& pack = big_pack(static_cast<int>(state.range(1)));
    client::items::WeaponLoadOptions options(client::items::testing::device_side);
    options.workers.processors = static_cast<unsigned>(state.range(0));
    options.print = [](std::string_view) {};
    std::int64_t peak = 0;
    std::uint64_t decode_peak = 0, meshes = 0, textures = 0;
    for (auto _ : state) {
        const std::int64_t before = bench_allocations::live_bytes.load();
        // The peak restarts from what is live now; otherwise an iteration would inherit the
        // highest mark of earlier ones. With 300 MiB live before and a peak of 380, the load
        // counts 80.
        bench_allocations::peak_bytes.store(before);
        auto data = client::items::load_weapon_data(pack, options);
        if (!data) {
            state.SkipWithError(data.error().display().c_str());
            return;
        }
        // The largest over the iterations, whereas the three values below are simply those of the
        // last one.
        peak = std::max(peak, bench_allocations::peak_bytes.load() - before);
        decode_peak = data->peak_decode_bytes;
        meshes = data->mesh_count;
        textures = data->texture_count;
        benchmark::DoNotOptimize(data);
    }
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
    state.counters["decode_in_flight_MiB"] = double(decode_peak) / (1 << 20);
    state.counters["meshes"] = double(meshes);
    state.counters["textures"] = double(textures);
}
// Wall time is the measure because the load's workers run on other threads, whose CPU time the
// benchmark thread's clock would miss.
BENCHMARK(BM_WeaponDataLoad)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({8, 400})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
