// The main thread's frames while a pack's 4096 x 4096 flame particle and
// zombie skin first show, from the frame that spawns the flame beside a
// zombie until the one that has both images (a frame every 16 ms): with the
// image loader's workers (Arg 1), and as the frame did before them (Arg 0),
// reading the pack's entries and decoding both images on its own thread.
// Counters: the longest frame (goal: a few milliseconds with the workers),
// the frames until both arrived and the main thread's time in all of them.

#include "client/render/particles/particles.hpp"
#include "client/render/world/entity_pass.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace client::render {
namespace {

namespace fixtures = resources::testing;
using SteadyClock = std::chrono::steady_clock;

const char* const flame_path = "assets/minecraft/textures/particle/flame.png";
const char* const zombie_path = "assets/minecraft/textures/entity/zombie/zombie.png";

// Opaque noise of four bits a channel, so that neither the pack's inflate
// (about 24 MiB) nor the decode is cheap, within what a pack's PNG entry
// may hold.
std::string noise_png(std::uint32_t side, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string samples(std::size_t{side} * side * 4, '\xFF');
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (i % 4 != 3) samples[i] = static_cast<char>(0x40 + (random() & 0x0F));
    return fixtures::write_png(side, side, samples);
}

std::filesystem::path pack() {
    static const fixtures::TempDir dir;
    static const bool written = [] {
        fixtures::write_file(dir / "client.jar",
                             fixtures::ZipWriter()
                                 .add("assets/minecraft/particles/flame.json",
                                      R"({"textures":["minecraft:flame"]})", true)
                                 .add(flame_path, noise_png(4096, 1), true)
                                 .add(zombie_path, noise_png(4096, 2), true)
                                 .finish());
        return true;
    }();
    return written ? dir.path() : std::filesystem::path();
}

// What the frame did before the loader when a texture first showed: the
// entry read from the layers and decoded on the frame's own thread.
bool decode_here(const resources::ResourceReader& reader, const char* path) {
    const auto bytes = reader.read(path);
    if (!bytes || !*bytes) return false;
    return resources::decode_png_rgba8(**bytes).has_value();
}

void BM_LargeParticleAndSkinFirstShow(benchmark::State& state) {
    const bool workers = state.range(0) != 0;
    resources::LayerIndexCache cache;
    const resources::LayerInputs inputs{pack() / "client.jar", {}, std::nullopt, &cache};
    if (!resources::build_resource_layers(inputs)) return state.SkipWithError("no pack");
    const resources::ReaderOpener open = [&]() -> std::unique_ptr<const resources::ResourceReader> {
        auto own = resources::build_resource_layers(inputs);
        if (!own) return nullptr;
        return std::make_unique<resources::ResourceLayers>(std::move(*own));
    };
    double longest = 0, frames = 0, main_thread = 0;
    for (auto _ : state) {
        resources::ImageLoader loader =
            workers ? resources::ImageLoader::start(open) : resources::ImageLoader();
        LayerParticleResources res(*resources::build_resource_layers(inputs), loader);
        ParticleSystem system = new_particle_system(3);
        ParticleAtlas atlas;
        std::vector<AtlasWrite> writes;
        resources::ImageAnswers zombie;
        bool skin = false;
        ParticleContext context;
        context.resources = &res;
        const auto start = SteadyClock::now();
        for (int n = 0;; ++n) {
            const auto begun = SteadyClock::now();
            if (n == 0) {
                if (workers) {
                    spawn_particle(system,
                                   {"minecraft:flame", client_net::particle_options::Bare{}}, true,
                                   {0, 0, 0}, {0, 0, 0}, context);
                    resources::ImageRequest request;
                    request.accept = [](std::uint32_t w, std::uint32_t h) {
                        return w == 64 && h == 64;
                    };
                    res.load_texture("minecraft:entity/zombie/zombie", std::move(request),
                                     zombie.to);
                } else {
                    benchmark::DoNotOptimize(decode_here(res, flame_path));
                    benchmark::DoNotOptimize(decode_here(res, zombie_path));
                    skin = true;
                }
            }
            if (workers) {
                take_particle_sprites(system);
                writes.clear();
                place_particle_textures(atlas, system.sprites, writes);
                if (zombie.answers.try_take()) skin = true;
            }
            const double took =
                std::chrono::duration<double, std::milli>(SteadyClock::now() - begun).count();
            longest = std::max(longest, took);
            main_thread += took;
            ++frames;
            const bool flame = !workers || (!system.sprites.empty() && !system.sprites[0].loading);
            if (flame && skin) break;
            std::this_thread::sleep_until(begun + std::chrono::milliseconds(16));
        }
        state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = frames / iterations;
    state.counters["main_thread_ms"] = main_thread / iterations;
}
BENCHMARK(BM_LargeParticleAndSkinFirstShow)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
}  // namespace client::render

BENCHMARK_MAIN();
