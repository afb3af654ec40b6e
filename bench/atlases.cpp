// The sprite atlases with a pack at the jar's size times the argument (1, 4,
// 8, 32): the time to read, fit and pack them, and their bytes. The GUI
// atlas stays one 2048 x 2048 texture, the block-entity atlas grows to its
// 64 MiB bound and then draws its textures smaller, and the particle atlas
// keeps its 1024 x 1024; the sides counted are the sizes drawn.
#include "client/gui/atlas.hpp"
#include "client/gui/tests/fixture_resources.hpp"
#include "client/render/blocks/block_entity_atlas.hpp"
#include "client/render/particles/particles.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_GuiSpriteAtlas(benchmark::State& state) {
    const auto files =
        client::gui::testing::scaled_sprites(static_cast<std::uint32_t>(state.range(0)));
    std::uint32_t inventory = 0;
    for (auto _ : state) {
        auto built = client::gui::build_gui_sprites(files, nullptr);
        if (!built) {
            state.SkipWithError(built.error().display().c_str());
            return;
        }
        inventory = built->sprites[22].rect.width;
        benchmark::DoNotOptimize(built->atlas.pending.data());
    }
    state.counters["atlas_MiB"] =
        double{client::gui::gui_atlas_size} * client::gui::gui_atlas_size * 4 / (1 << 20);
    state.counters["inventory_side"] = inventory;
}
BENCHMARK(BM_GuiSpriteAtlas)->Arg(1)->Arg(4)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Every texture of the list at 64 texels a side (the jar's chests, banners
// and shulkers) times the argument.
void BM_BlockEntityAtlas(benchmark::State& state) {
    const auto side = static_cast<std::uint32_t>(64 * state.range(0));
    const client::resources::RgbaImage image{
        side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4, 200)};
    const std::size_t count = client::render::block_entity_texture_names().size();
    client::render::BlockEntityAtlas atlas;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::optional<client::resources::RgbaImage>> images(count, image);
        state.ResumeTiming();
        atlas = client::render::pack_block_entity_atlas(std::move(images));
        benchmark::DoNotOptimize(atlas.pixels.data());
    }
    state.counters["atlas_MiB"] = static_cast<double>(atlas.pixels.size()) / (1 << 20);
    state.counters["width"] = atlas.width;
    state.counters["height"] = atlas.height;
    state.counters["chest_side"] =
        atlas.rects.at("entity/chest/normal").width * static_cast<float>(atlas.width);
}
// At 32 times the list alone would hold 1.8 GiB decoded: 16 stands beside it.
BENCHMARK(BM_BlockEntityAtlas)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// The jar's 8 x 8 particle textures times the argument, 300 of them: the
// jar's 254 and some item textures of item particles.
void BM_ParticleAtlas(benchmark::State& state) {
    const auto side = static_cast<std::uint32_t>(8 * state.range(0));
    const auto image =
        std::make_shared<const client::resources::RgbaImage>(client::resources::RgbaImage{
            side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4, 200)});
    std::vector<client::render::ParticleSpriteEntry> sprites;
    for (int i = 0; i < 300; ++i) sprites.push_back({"minecraft:particle/p", image});
    std::size_t smaller = 0, placed = 0;
    for (auto _ : state) {
        client::render::ParticleAtlas atlas;
        atlas.warnings = nullptr;
        std::vector<client::render::AtlasWrite> writes;
        client::render::place_particle_textures(atlas, sprites, writes);
        smaller = 0;
        for (const auto& w : writes) smaller += w.width < side;
        placed = writes.size();
        benchmark::DoNotOptimize(writes.data());
    }
    state.counters["atlas_MiB"] = double{client::render::particle_atlas_size} *
                                  client::render::particle_atlas_size * 4 / (1 << 20);
    state.counters["drawn_smaller"] = static_cast<double>(smaller);
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_ParticleAtlas)->Arg(1)->Arg(4)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
