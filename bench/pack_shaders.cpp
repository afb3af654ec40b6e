// The packs' core shaders at start-up: translating the GUI and world-text
// pipelines of a pack (preprocessing, the binding rewrite, GLSL compilation
// and SPIR-V validation), and building all thirteen into render pipelines
// on the machine's Vulkan driver, as the client does before its first frame.
#include "client/pack_shaders/compile.hpp"
#include "client/pack_shaders/pack_pipeline.hpp"
#include "client/pack_shaders/tests/fixture_pack.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

using namespace client::shaders;
namespace gpu = platform::gpu;

namespace {

void BM_PreprocessAndRewriteGuiAndText(benchmark::State& state) {
    testing::FixtureFiles pack = testing::core_shader_pack();
    const ResourceReader& reader = pack.reader();
    for (auto _ : state) {
        for (std::string_view id : testing::gui_and_text_pipelines) {
            const auto info = pipeline_shader_info(id);
            VaryingList varyings;
            for (auto stage : {ShaderStage::Vertex, ShaderStage::Fragment}) {
                const std::string_view shader =
                    stage == ShaderStage::Vertex ? info->vertex_shader : info->fragment_shader;
                auto text =
                    preprocess_pack_shader(shader_file_path(shader, stage), reader, info->defines);
                auto out = rewrite_to_explicit_bindings(*text, stage, varyings);
                benchmark::DoNotOptimize(out);
            }
        }
        pack.reads.clear();
    }
}
BENCHMARK(BM_PreprocessAndRewriteGuiAndText)->Unit(benchmark::kMillisecond);

void BM_TranslateGuiAndTextPipelines(benchmark::State& state) {
    testing::FixtureFiles pack = testing::core_shader_pack();
    const ResourceReader& reader = pack.reader();
    for (auto _ : state) {
        for (std::string_view id : testing::gui_and_text_pipelines) {
            const auto info = pipeline_shader_info(id);
            auto out = translate_pack_pipeline(info->vertex_shader, info->fragment_shader,
                                               info->defines, reader, {});
            if (!out) state.SkipWithError(out.error().display().c_str());
            benchmark::DoNotOptimize(out);
        }
        pack.reads.clear();
    }
}
BENCHMARK(BM_TranslateGuiAndTextPipelines)->Unit(benchmark::kMillisecond);

struct Gpu {
    gpu::Instance instance;
    gpu::Device device;
};

std::optional<Gpu> open_gpu() {
    auto instance = gpu::Instance::create({});
    if (!instance) return std::nullopt;
    auto adapter = instance->request_adapter({});
    if (!adapter) return std::nullopt;
    auto device = adapter->request_device({"bench", gpu::Limits{}});
    if (!device) return std::nullopt;
    return Gpu{std::move(*instance), std::move(*device)};
}

// Whole start-up: modules and render pipelines for every GUI and world-text
// pipeline, with the pass formats the GUI and the world pass use.
void BM_BuildGuiAndTextPipelines(benchmark::State& state) {
    std::optional<Gpu> g = open_gpu();
    if (!g) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    auto layouts = PackBindGroupLayouts::create(g->device);
    testing::FixtureFiles pack = testing::core_shader_pack();
    const ResourceReader& reader = pack.reader();
    for (auto _ : state) {
        for (std::string_view id : testing::gui_and_text_pipelines) {
            const bool world = pipeline_shader_info(id)->depth.has_value();
            const PipelineTarget target{
                gpu::TextureFormat::Bgra8Unorm,
                world ? std::optional(gpu::TextureFormat::Depth32Float) : std::nullopt};
            // The built-in stages are never reached: the pack compiles.
            auto p = build_pack_pipeline(g->device, id, *layouts, target, reader, {}, nullptr);
            if (!p || !p->from_pack) state.SkipWithError("a pipeline fell back");
            benchmark::DoNotOptimize(p);
        }
        pack.reads.clear();
    }
    (void)g->device.poll(true);
}
BENCHMARK(BM_BuildGuiAndTextPipelines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
