// The frame thread's share of a GUI sprite's arrival: a 512x pack's hotbar
// (5824 x 704, the jar's 182 x 22 scaled 32 times by nearest neighbour),
// read, decoded and kept for a 3840 x 2160 window's largest GUI scale (9)
// on a worker outside the measured time, then taken into the GUI texture
// registry and queued for the GPU as the frame does once a frame. Counter:
// the bytes the frame queues.

#include "client/fonts/gui_textures.hpp"
#include "client/gui/gui_state.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"
#include "platform/gpu/types.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace client::fonts {
namespace {

const char* const hotbar_path = "assets/minecraft/textures/gui/sprites/hud/hotbar.png";

// The pack's files over the jar's.
struct Files final : ResourceReader {
    std::map<std::string, resources::Bytes, std::less<>> files, jar;
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        const auto it = files.find(path);
        if (it == files.end()) return std::optional<resources::Bytes>{};
        return std::optional<resources::Bytes>(it->second);
    }
    bool from_pack(std::string_view path) const override { return files.contains(path); }
    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read_jar(
        std::string_view path) const override {
        const auto it = jar.find(path);
        if (it == jar.end()) return std::optional<resources::Bytes>{};
        return std::optional<resources::Bytes>(it->second);
    }
};

// The jar's hotbar, each texel a colour of its own.
resources::RgbaImage jar_hotbar() {
    const gui::ImageSize size = gui::hud_size::hotbar;
    resources::RgbaImage image{
        size.width, size.height,
        std::vector<std::uint8_t>(std::size_t{size.width} * size.height * 4)};
    std::mt19937 random(7);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::uint32_t t = static_cast<std::uint32_t>(random()) | 0xFF000000u;
        for (int c = 0; c < 4; ++c) image.pixels[i + c] = static_cast<std::uint8_t>(t >> (8 * c));
    }
    return image;
}

void BM_LargeHotbarSpriteArrives(benchmark::State& state) {
    Files files;
    const resources::RgbaImage jar = jar_hotbar();
    files.files[hotbar_path] =
        resources::testing::to_bytes(resources::testing::nearest_scaled_png(jar, 32));
    files.jar[hotbar_path] = resources::testing::to_bytes(resources::testing::png_of(jar));
    std::uint64_t queued = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto [to_jobs, jobs] = platform::rt::channel<resources::ImageJob>();
        resources::ImageLoader loader(std::move(to_jobs));
        auto textures =
            std::make_unique<GuiTextures>(files, platform::gpu::Limits{}.max_texture_dimension_2d,
                                          &loader, gui::gui_scale_for(3840, 2160, 0));
        (void)textures->sprite("hud/hotbar");
        std::optional<resources::ImageJob> job = jobs.try_take();
        if (!job) return state.SkipWithError("no load handed over");
        resources::run_image_job(files, std::move(*job));
        std::vector<gui::GuiTextureUpload> out;
        state.ResumeTiming();

        textures->take_uploads(out);

        state.PauseTiming();
        queued = 0;
        for (const gui::GuiTextureUpload& u : out) queued += u.pixels.size();
        out.clear();
        textures.reset();
        state.ResumeTiming();
    }
    state.counters["queued_MiB"] = static_cast<double>(queued) / (1 << 20);
}
// A fixed count: the worker's decode between iterations is far longer than
// what is measured.
BENCHMARK(BM_LargeHotbarSpriteArrives)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace client::fonts

BENCHMARK_MAIN();
