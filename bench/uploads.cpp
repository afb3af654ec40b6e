// The main thread's frames while what a pack's size sets is uploaded, on
// the machine's Vulkan driver: the weapon's GPU set-up (its pipeline and
// 40 weapon textures of 512², 40 MiB) and 48 item textures written into the
// entity road's item atlas (of 256², the most the loader keeps). Arg 0 does
// it all in one frame, as before the frames had an allowance; arg 1 within
// the frames' allowance of uploads, its first frame compiling the weapon's
// pipeline (one piece that cannot be split); arg 2 the same with the
// pipeline made before, as the client makes it while it starts (counter
// pipeline_ms). Counters: the longest frame and the longest after the
// first, the frames until done and the main thread's time in all.

#include "bench/bench_device.hpp"
#include "client/items/model_budget.hpp"
#include "client/items/tests/memory_source.hpp"
#include "client/items/tests/weapon_fixture.hpp"
#include "client/items/weapon_data.hpp"
#include "client/render/entities/entity_renderer.hpp"
#include "client/render/entities/tests/entity_fixture.hpp"
#include "client/render/tests/viewmodel_writer.hpp"
#include "client/render/viewmodel/renderer.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "platform/gpu/upload_allowance.hpp"

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

namespace {

namespace gpu = platform::gpu;
using client::items::testing::MemorySource;
using SteadyClock = std::chrono::steady_clock;

// The double representation keeps the fraction: 1,500 µs give 1.5, not 1.
double ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

using Gpu = bench_gpu::BenchDevice;

// Made on the first call and kept until the process ends, so both benchmarks share one device and
// its creation falls outside the timed frames.
Gpu& shared_gpu() {
    static Gpu gpu;
    return gpu;
}

// Collects the frames of a whole run. The two longest values are maxima over all iterations, while
// `frames` and `main_thread` are totals that report() divides by the iterations: 3 iterations of
// 12 frames leave 36 here and show 12.
struct Frames {
    double longest = 0, longest_later = 0, frames = 0, main_thread = 0;
    // `later` marks a frame that is not the first of its iteration, so a pipeline compiled in a
    // first frame stays out of longest_later. When each iteration takes a single frame, that
    // counter stays 0.
    void add(SteadyClock::duration took, bool later = false) {
        longest = std::max(longest, ms(took));
        if (later) longest_later = std::max(longest_later, ms(took));
        main_thread += ms(took);
        ++frames;
    }
    void report(benchmark::State& state) const {
        const auto iterations = static_cast<double>(state.iterations());
        state.counters["longest_frame_ms"] = longest;
        state.counters["longest_later_frame_ms"] = longest_later;
        state.counters["frames"] = frames / iterations;
        state.counters["main_thread_ms"] = main_thread / iterations;
    }
};

// The 40 weapons, their textures kept within `side`.
client::items::WeaponData load_weapons(std::uint32_t side) {
    namespace w = client::render::testing;
    w::GenBlock block;
    block.faces.resize(24);
    block.frames.assign(8, {w::GenBone{}});
    MemorySource pack;
    std::string elements;
    // Steps over the 24 faces two at a time, f = 0, 2 up to 22, which gives 12 elements. As f
    // stays below 136, the first argument is f itself and the second is 1.
    for (std::uint32_t f = 0; f < 24; f += 2)
        elements += (elements.empty() ? "" : ",") +
                    client::items::testing::carrier_element(f % 136, 1 + f / 136, "#skin", 512);
    for (std::uint32_t m = 0; m < 40; ++m) {
        w::BlockImage image(512, 512);
        w::write_viewmodel_block(image, block);
        // The paint starts at row 64 so that it leaves the rows above, where the block was
        // written. Adding m gives each of the 40 weapons different pixels.
        for (std::uint32_t y = 64; y < 512; ++y)
            for (std::uint32_t x = 0; x < 512; ++x)
                image.set(x, y, (x * 7919 + y * 104729 + m) & 0xFFFFFF);
        pack.files[fmt::format("assets/weapons/textures/item/gun_{}.png", m)] =
            client::resources::testing::write_png(
                512, 512, std::string(image.pixels.begin(), image.pixels.end()));
        // The names must agree along the chain: items/gun_7.json names the model
        // weapons:item/gun_7, whose "skin" is the texture written above as gun_7.png.
        pack.model(fmt::format("weapons:item/gun_{}", m),
                   fmt::format(R"({{"textures":{{"skin":"weapons:item/gun_{}"}},"elements":[{}]}})",
                               m, elements));
        pack.files[fmt::format("assets/weapons/items/gun_{}.json", m)] =
            fmt::format(R"({{"model":{{"type":"model","model":"weapons:item/gun_{}"}}}})", m);
    }
    client::items::WeaponLoadOptions options(side);
    options.print = [](std::string_view) {};
    // A failed load turns into empty data without an error; BM_WeaponSetUpFrames notices it by a
    // texture count other than 40.
    auto loaded = client::items::load_weapon_data(pack, options);
    return loaded ? std::move(*loaded) : client::items::WeaponData{};
}

// Loaded once for each texture side a device has.
const client::items::WeaponData& weapon_data(const gpu::Device& device) {
    // References into a std::map survive later insertions, so data returned for one side stays
    // valid when another side is added. A failed load is kept too and not tried again.
    static std::map<std::uint32_t, client::items::WeaponData> by_side;
    const std::uint32_t side = device.limits().max_texture_dimension_2d;
    auto found = by_side.find(side);
    if (found == by_side.end()) found = by_side.emplace(side, load_weapons(side)).first;
    return found->second;
}

// Each iteration sets a new renderer up from nothing until set_up reports that it is done. The
// counters are the result to read: the benchmark's own time also covers the copy of the data, a
// pipeline made beforehand and finish_frame.
void BM_WeaponSetUpFrames(benchmark::State& state) {
    Gpu& g = shared_gpu();
    if (!g.device) return state.SkipWithError("no Vulkan device");
    // This call also fills the cache, so the loop below copies the weapons and never loads them.
    if (weapon_data(*g.device).textures.size() != 40)
        return state.SkipWithError("no weapon textures");
    const bool spread = state.range(0) >= 1, made_before = state.range(0) == 2;
    Frames frames;
    double pipeline_ms = 0;
    for (auto _ : state) {
        // The renderer takes its data by move, so every iteration needs a copy of its own. It is
        // made before `begun` and so is not charged to a frame.
        client::items::WeaponData data = weapon_data(*g.device);
        std::optional<client::render::ViewModelPipeline> pipeline;
        // For arg 2 the pipeline is timed apart and its frame finished before the measured ones
        // begin. Only the slowest of the iterations is kept.
        if (made_before) {
            const auto made_at = SteadyClock::now();
            auto made = client::render::ViewModelPipeline::create(*g.device,
                                                                  gpu::TextureFormat::Rgba8Unorm);
            if (!made) return state.SkipWithError(made.error().display().c_str());
            pipeline = std::move(*made);
            pipeline_ms = std::max(pipeline_ms, ms(SteadyClock::now() - made_at));
            g.finish_frame();
        }
        gpu::UploadAllowance uploads;
        const auto begun = SteadyClock::now();
        // Arg 0 passes no allowance and records a single frame, which covers both start() and
        // set_up.
        if (!spread) {
            auto made = client::render::ViewModelRenderer::start(gpu::TextureFormat::Rgba8Unorm,
                                                                 std::move(data));
            const auto done = made.set_up(*g.device, nullptr);
            if (!done) return state.SkipWithError(done.error().display().c_str());
            frames.add(SteadyClock::now() - begun);
            g.finish_frame();
            continue;
        }
        // Without a ready pipeline the renderer gets only the target's format, which leaves the
        // pipeline to be made during set_up.
        auto r = pipeline ? client::render::ViewModelRenderer::start(std::move(*pipeline),
                                                                     std::move(data))
                          : client::render::ViewModelRenderer::start(gpu::TextureFormat::Rgba8Unorm,
                                                                     std::move(data));
        // The first frame counts from `begun` and so includes start(); later ones count from the
        // loop's step, after finish_frame. That is why `at != begun` tells a later frame from the
        // first.
        for (auto at = begun;; at = SteadyClock::now()) {
            uploads.start_frame();
            const auto done = r.set_up(*g.device, &uploads);
            if (!done) return state.SkipWithError(done.error().display().c_str());
            // Recorded before finish_frame, so that what it costs is not counted as the main
            // thread's work.
            frames.add(SteadyClock::now() - at, at != begun);
            g.finish_frame();
            if (*done) break;
        }
    }
    frames.report(state);
    if (made_before) state.counters["pipeline_ms"] = pipeline_ms;
}
// The count is fixed because a maximum tends to grow with the number of runs; the three args stay
// comparable.
BENCHMARK(BM_WeaponSetUpFrames)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Item textures by id, all of one size, placed within the frame's item
// time as the client's item source does.
struct SizedItems final : client::render::test::FakeItems {
    std::map<std::string, std::shared_ptr<const client::resources::RgbaImage>, std::less<>> images;
    // Mutable because within_item_time is const yet charges the time it uses. The benchmark starts
    // it anew each frame.
    mutable client::items::ItemWorkTime time;
    std::shared_ptr<const client::resources::RgbaImage> texture_image(std::string_view id,
                                                                      bool*) const override {
        const auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }
    // Once the frame's item time is used up, returns false without running the work. The Stretch
    // has to be a named local: it lives until work() has returned, while a temporary would end
    // before the work began.
    bool within_item_time(platform::FunctionRef<void()> work) const override {
        if (!time.left()) return false;
        const client::items::ItemWorkTime::Stretch stretch(time);
        work();
        return true;
    }
};

// Args: 0 at once or 1 within the allowance; the textures' side.
void BM_ItemTexturesIntoTheEntityAtlas(benchmark::State& state) {
    using namespace client::render;
    Gpu& g = shared_gpu();
    if (!g.device) return state.SkipWithError("no Vulkan device");
    const bool spread = state.range(0) == 1;
    const auto side = static_cast<std::uint32_t>(state.range(1));
    constexpr int textures = 48;
    SizedItems items;
    auto model = std::make_shared<BakedItemModel>();
    model->name = "minecraft:scene";
    // One model gets 48 quads, each naming a texture of its own, so drawing a single item calls
    // for all of them.
    for (int i = 0; i < textures; ++i) {
        auto image = std::make_shared<client::resources::RgbaImage>();
        image->width = image->height = side;
        // Four bytes a pixel: 262,144 bytes at side 256, 12 MiB for the 48. Widening the first
        // factor makes the whole product std::size_t.
        image->pixels.resize(std::size_t{side} * side * 4);
        for (std::size_t k = 0; k < image->pixels.size(); ++k)
            image->pixels[k] = static_cast<std::uint8_t>(k * 13 + static_cast<std::size_t>(i));
        const std::string id = fmt::format("minecraft:item/large_{}", i);
        items.images[id] = std::move(image);
        BakedItemQuad quad;
        quad.texture = id;
        model->quads.push_back(quad);
    }
    Frames frames;
    for (auto _ : state) {
        // A new renderer for each iteration, so no texture is left in the atlas from the one
        // before. Its creation is not part of a frame.
        auto renderer = EntityRenderer::create(
            *g.device,
            {gpu::TextureFormat::Rgba8Unorm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        if (!renderer) return state.SkipWithError(renderer.error().display().c_str());
        g.finish_frame();
        gpu::UploadAllowance uploads;
        EntityDrawList list;
        // Repeats the same one-item frame until prepare reports something drawn. The bound of
        // 1,000 ends an iteration in which nothing ever is.
        for (int n = 0; n < 1000; ++n) {
            const auto at = SteadyClock::now();
            uploads.start_frame();
            // Renewed in both modes: `spread` decides only whether prepare sees the upload
            // allowance, while the items go by their own time either way.
            items.time.start_frame();
            list.clear();
            EntityDrawRecord& r = list.append();
            r.source = EntityDrawRecord::ItemModel;
            r.item_model_hash = 7;
            r.item_model = model;
            r.texture_kind = EntityDrawRecord::ItemTextures;
            r.part_matrices.resize(1);
            const std::uint32_t drawn =
                renderer->prepare(Mat4{}, &items, list, spread ? &uploads : nullptr);
            frames.add(SteadyClock::now() - at, n > 0);
            g.finish_frame();
            if (drawn != 0) break;
        }
    }
    frames.report(state);
}
BENCHMARK(BM_ItemTexturesIntoTheEntityAtlas)
    ->Args({0, 256})
    ->Args({1, 256})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
