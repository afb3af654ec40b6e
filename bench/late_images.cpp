// The main thread's frames while a pack's 4096 x 4096 flame particle and
// zombie skin first show, from the frame that spawns the flame beside a
// zombie until the one that has both images (a frame every 16 ms): with the
// image loader's workers (Arg 1), and as the frame did before them (Arg 0),
// reading the pack's entries and decoding both images on its own thread.
// Counters: the longest frame (goal: a few milliseconds with the workers),
// the frames until both arrived and the main thread's time in all of them.
//
// And the frame's own share when a 64 x 64 particle sprite (an 8 x 8 one of
// an 8-times pack) arrives: the answer taken and the sprite placed in the
// particle atlas with its pixels bound for the GPU, the load itself run
// beforehand as the road's request asks, as a worker runs it.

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

// Requests held until the benchmark plays the worker.
class HeldLoads final : public ParticleResources {
public:
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        if (path == "assets/minecraft/particles/flame.json") {
            const std::string_view doc = R"({"textures":["minecraft:flame"]})";
            return resources::Bytes(doc.begin(), doc.end());
        }
        if (path == flame_path) return resources::Bytes(flame.begin(), flame.end());
        return std::nullopt;
    }
    void load_texture(std::string_view, resources::ImageRequest request,
                      platform::rt::Sender<resources::LoadedImage> answer) const override {
        request.path = flame_path;
        held.emplace_back(std::move(request), std::move(answer));
    }
    std::optional<std::string> item_texture(const client_net::ItemView&,
                                            std::uint32_t) const override {
        return std::nullopt;
    }
    std::string flame = noise_png(64, 3);
    mutable std::vector<
        std::pair<resources::ImageRequest, platform::rt::Sender<resources::LoadedImage>>>
        held;
};

void BM_LargeParticleSpriteArrives(benchmark::State& state) {
    HeldLoads res;
    ParticleContext context;
    context.resources = &res;
    std::vector<AtlasWrite> writes;
    writes.reserve(4);
    std::uint64_t placed = 0;
    for (auto _ : state) {
        ParticleSystem system = new_particle_system(3);
        ParticleAtlas atlas;
        atlas.warnings = nullptr;
        writes.clear();
        res.held.clear();
        spawn_particle(system, {"minecraft:flame", client_net::particle_options::Bare{}}, true,
                       {0, 0, 0}, {0, 0, 0}, context);
        if (res.held.size() != 1) return state.SkipWithError("no sprite load");
        (void)res.held[0].second.send(resources::load_image(res, res.held[0].first));
        const auto begun = SteadyClock::now();
        take_particle_sprites(system);
        place_particle_textures(atlas, system.sprites, writes);
        benchmark::DoNotOptimize(writes.data());
        state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - begun).count());
        placed += writes.size();
    }
    state.counters["texels_written"] =
        writes.empty() ? 0.0 : static_cast<double>(writes[0].width) * writes[0].height;
    state.counters["placed"] = static_cast<double>(placed) /
                               static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_LargeParticleSpriteArrives)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20000);

}  // namespace
}  // namespace client::render

BENCHMARK_MAIN();
