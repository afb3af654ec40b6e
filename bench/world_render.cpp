// The world pass over the stand-in jar's bake on the machine's Vulkan
// driver (Mesa's software rasteriser here), into a 1280 x 720 target: a
// join's columns arriving and uploading while frames go on (the worst
// frame), steady frames of a walk at view distance 8 (median and 99th
// percentile, allocations in the world pass), a frame of an empty world,
// and the peak resident memory once view distance 12 is meshed and on the
// GPU. Each frame waits for the GPU, as a presented frame would.
#include "bench/allocation_counter.hpp"
#include "bench/standin_bake.hpp"
#include "client/render/blocks/tests/standin_world.hpp"
#include "client/render/world/block_renderer.hpp"
#include "testing/thread_stats.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace client::render;
using client::render::testing::GameBlocks;
namespace gpu = platform::gpu;
using SteadyClock = std::chrono::steady_clock;

constexpr std::uint32_t width = 1280, height = 720;

using bench_standin::Standin;
using bench_standin::standin;

// The device, the renderer and its target, with the join's columns
// inserted; the target has the format the client's window takes on this
// driver.
struct Scene {
    gpu::Instance instance;
    gpu::Adapter adapter;
    gpu::Device device;
    std::unique_ptr<BlockRenderer> renderer;
    gpu::Texture target;
    gpu::TextureView view;

    static std::optional<Scene> make(benchmark::State& state, const Standin& s,
                                     std::int32_t distance) {
        auto instance = gpu::Instance::create({});
        if (!instance) return fail(state, instance.error().display());
        auto adapter = instance->request_adapter({});
        if (!adapter) return fail(state, adapter.error().display());
        auto device = adapter->request_device({"bench", gpu::Limits{}});
        if (!device) return fail(state, device.error().display());
        auto renderer = BlockRenderer::create(*device, gpu::TextureFormat::Bgra8Unorm, width,
                                              height, s.tables, s.tables->atlas);
        if (!renderer) return fail(state, renderer.error().display());
        auto target = device->create_texture({"hedef",
                                              {width, height, 1},
                                              1,
                                              gpu::TextureFormat::Bgra8Unorm,
                                              gpu::TextureUsage::RenderAttachment});
        if (!target) return fail(state, target.error().display());
        auto view = target->create_view();
        if (!view) return fail(state, view.error().display());
        (*renderer)->view_distance = static_cast<std::uint32_t>(distance);
        Scene scene{std::move(*instance), std::move(*adapter), std::move(*device),
                    std::move(*renderer), std::move(*target),  std::move(*view)};
        return scene;
    }
    static std::optional<Scene> fail(benchmark::State& state, const std::string& why) {
        state.SkipWithError(why.c_str());
        return std::nullopt;
    }

    // Columns of a landscape: solid stone below the mixed surface section
    // (water, sand, grass, stairs, glass, a tree), air above it.
    void insert_join(const GameBlocks& b, std::int32_t distance) {
        for (std::int32_t x = -distance; x <= distance; ++x)
            for (std::int32_t z = -distance; z <= distance; ++z) {
                ColumnSections column;
                column.x = x;
                column.z = z;
                column.min_y = -64;
                for (int sy = 0; sy < 24; ++sy)
                    column.sections.push_back(
                        sy < 8    ? SectionBlocks(b.stone)
                        : sy == 8 ? SectionBlocks::from_states(testing::mixed_section(
                                        b, static_cast<unsigned>(x * 31 + z * 17 + 1000)))
                                  : SectionBlocks(0));
                insert_column(renderer->world(), std::move(column));
            }
    }

    // One frame: meshes uploaded, the world pass recorded and submitted,
    // and the GPU waited for. The time the world pass took to record and
    // the allocations it made go to the out parameters.
    FrameDrawStats last;

    bool frame(const FrameView& fv, std::int64_t* pass_allocations = nullptr) {
        if (!renderer->upload_section_meshes(fv.camera)) return false;
        auto encoder = device.create_command_encoder("kare");
        if (!encoder) return false;
        const std::int64_t before = bench_allocations::thread_calls;
        last = renderer->world_pass(*encoder, view, fv);
        if (pass_allocations != nullptr)
            *pass_allocations = bench_allocations::thread_calls - before;
        auto commands = encoder->finish();
        if (!commands || !device.queue().submit({std::move(*commands)})) return false;
        return device.poll(true).has_value();
    }

    bool all_uploaded() const {
        const auto& w = renderer->world();
        return w.queued == 0 && w.in_flight == 0;
    }

    // Frames at the spawn until every mesh is on the GPU (a column's
    // sections are queued by the first frame's dispatch).
    bool upload_everything(const FrameView& fv) {
        do {
            if (!frame(fv)) return false;
        } while (!all_uploaded());
        return true;
    }
};

// CPU time so far of the driver's rasteriser threads and of its other
// threads (command execution, vertex work and binning), from the
// scheduler's per-thread figures; load on the machine moves them less than
// the frame time. The program's threads (named "quenk-...") and the
// benchmark's own thread are left out of both; the mesh workers
// ("quenk-ag-<i>") are counted apart. The page faults are those of the
// driver's other threads, where a fault holds up the whole frame.
struct DriverCpu {
    double raster_ms = 0, other_ms = 0, mesh_workers_ms = 0;
    double other_faults = 0;
    bool cpu_counted = true;  // the kernel keeps CPU time per thread: the times mean something
};

DriverCpu driver_cpu() {
    DriverCpu t;
    const std::string self = std::to_string(getpid());
    for (const quenk_testing::ThreadStat& thread : quenk_testing::thread_stats()) {
        t.cpu_counted = t.cpu_counted && thread.cpu_ms;
        const double cpu_ms = thread.cpu_ms.value_or(0);
        if (thread.name.starts_with("llvmpipe")) {
            t.raster_ms += cpu_ms;
        } else if (thread.name.starts_with("quenk-ag")) {
            t.mesh_workers_ms += cpu_ms;
        } else if (!thread.name.starts_with("quenk") && thread.tid != self) {
            t.other_ms += cpu_ms;
            t.other_faults += thread.minor_faults;
        }
    }
    return t;
}

// Pages the process has faulted in so far without reading a file.
std::int64_t minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

FrameView camera_at(double x, double z, float yaw) {
    FrameView fv;
    fv.now = SteadyClock::now();
    fv.camera.position = {x, 81.62, z};
    fv.camera.yaw = yaw;
    fv.camera.pitch = 15;
    fv.camera.aspect = static_cast<float>(width) / static_cast<float>(height);
    return fv;
}

double ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[at];
}

// 17 x 17 columns arrive at once; frames run until every mesh is on the
// GPU. Reports the worst frame, what the driver and the mesh workers spent
// in it, how many frames passed 50 ms and how long the upload took, and
// the page faults of the driver's other threads in the worst frame and over
// the whole upload; then
// the median frame of the same view once everything is uploaded (and its
// driver CPU outside the rasteriser), the floor an upload frame stands on.
void BM_JoinUploadAtDistance8(benchmark::State& state) {
    const Standin* s = standin(state);
    if (s == nullptr) return;
    const GameBlocks b(s->states);
    double worst = 0, total = 0, frames = 0, over = 0, steady = 0, steady_other = 0;
    double upload_faults = 0;
    DriverCpu worst_cpu;
    for (auto _ : state) {
        auto scene = Scene::make(state, *s, 8);
        if (!scene) return;
        scene->insert_join(b, 8);
        const double faults_before = driver_cpu().other_faults;
        const auto started = SteadyClock::now();
        worst = 0;
        frames = 0;
        over = 0;
        do {
            const DriverCpu cpu0 = driver_cpu();
            const auto t0 = SteadyClock::now();
            if (!scene->frame(camera_at(8, 8, 0))) return (void)state.SkipWithError("frame failed");
            const double took = ms(SteadyClock::now() - t0);
            ++frames;
            if (took > 50) ++over;
            if (took <= worst) continue;
            worst = took;
            const DriverCpu cpu1 = driver_cpu();
            worst_cpu = {cpu1.raster_ms - cpu0.raster_ms, cpu1.other_ms - cpu0.other_ms,
                         cpu1.mesh_workers_ms - cpu0.mesh_workers_ms,
                         cpu1.other_faults - cpu0.other_faults,
                         cpu0.cpu_counted && cpu1.cpu_counted};
        } while (!scene->all_uploaded());
        total = ms(SteadyClock::now() - started);
        upload_faults = driver_cpu().other_faults - faults_before;
        state.SetIterationTime(total / 1000.0);
        std::vector<double> after, after_serial;
        for (int i = 0; i < 10; ++i) {
            const DriverCpu cpu0 = driver_cpu();
            const auto t0 = SteadyClock::now();
            if (!scene->frame(camera_at(8, 8, 0))) return (void)state.SkipWithError("frame failed");
            after.push_back(ms(SteadyClock::now() - t0));
            after_serial.push_back(driver_cpu().other_ms - cpu0.other_ms);
        }
        steady = percentile(after, 0.5);
        steady_other = percentile(after_serial, 0.5);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["frames_over_50ms"] = over;
    // A kernel that keeps no CPU time per thread gives no figure, rather than 0.
    if (worst_cpu.cpu_counted) {
        state.counters["worst_frame_driver_raster_cpu_ms"] = worst_cpu.raster_ms;
        state.counters["worst_frame_driver_other_cpu_ms"] = worst_cpu.other_ms;
        state.counters["worst_frame_mesh_worker_cpu_ms"] = worst_cpu.mesh_workers_ms;
        state.counters["steady_frame_driver_other_cpu_ms"] = steady_other;
    }
    state.counters["worst_frame_driver_other_faults"] = worst_cpu.other_faults;
    state.counters["upload_driver_other_faults"] = upload_faults;
    state.counters["steady_frame_ms"] = steady;
    state.counters["frames"] = frames;
    state.counters["upload_ms"] = total;
}
BENCHMARK(BM_JoinUploadAtDistance8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A walk along z at 4.3 blocks a second while the look turns, 60 frames a
// second of game time, every mesh on the GPU before the first timed frame.
void BM_WalkingFramesAtDistance8(benchmark::State& state) {
    const Standin* s = standin(state);
    if (s == nullptr) return;
    const GameBlocks b(s->states);
    auto scene = Scene::make(state, *s, 8);
    if (!scene) return;
    scene->insert_join(b, 8);
    if (!scene->upload_everything(camera_at(8, 8, 0)))
        return (void)state.SkipWithError("frame failed");

    std::vector<double> times;
    // The first second warms the GPU layer's pooled command lists up to
    // their size; the frames after it are the steady ones.
    constexpr std::size_t warm_frames = 60;
    std::int64_t all_allocations = 0, steady_most = 0;
    double z = 8;
    float yaw = 0;
    const DriverCpu cpu0 = driver_cpu();
    const std::int64_t faults0 = minor_faults();
    for (auto _ : state) {
        z += 4.3 / 60;
        yaw += 0.5f;
        std::int64_t allocations = 0;
        const auto t0 = SteadyClock::now();
        if (!scene->frame(camera_at(8, z, yaw), &allocations))
            return (void)state.SkipWithError("frame failed");
        const double took = ms(SteadyClock::now() - t0);
        state.SetIterationTime(took / 1000.0);
        times.push_back(took);
        all_allocations += allocations;
        if (times.size() > warm_frames) steady_most = std::max(steady_most, allocations);
    }
    const DriverCpu cpu1 = driver_cpu();
    const auto frames = static_cast<double>(times.size());
    if (cpu0.cpu_counted && cpu1.cpu_counted) {
        state.counters["driver_raster_cpu_ms"] = (cpu1.raster_ms - cpu0.raster_ms) / frames;
        state.counters["driver_other_cpu_ms"] = (cpu1.other_ms - cpu0.other_ms) / frames;
    }
    state.counters["page_faults_per_frame"] =
        static_cast<double>(minor_faults() - faults0) / frames;
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p99_ms"] = percentile(times, 0.99);
    state.counters["median_fps"] = 1000.0 / percentile(times, 0.5);
    state.counters["world_pass_allocations_all_frames"] = static_cast<double>(all_allocations);
    state.counters["world_pass_allocations_steady_max"] = static_cast<double>(steady_most);
    state.counters["sections"] = scene->last.sections;
    state.counters["quads"] = static_cast<double>(scene->last.quads);
    state.counters["draw_calls"] = scene->last.draw_calls;
    state.counters["visible_sections"] = scene->last.visible_sections;
}
BENCHMARK(BM_WalkingFramesAtDistance8)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The frame's fixed cost: the pass, the sky and the wait for the GPU with
// no section to draw.
void BM_EmptyWorldFrame(benchmark::State& state) {
    const Standin* s = standin(state);
    if (s == nullptr) return;
    auto scene = Scene::make(state, *s, 8);
    if (!scene) return;
    for (auto _ : state) {
        const auto t0 = SteadyClock::now();
        if (!scene->frame(camera_at(8, 8, 0))) return (void)state.SkipWithError("frame failed");
        state.SetIterationTime(ms(SteadyClock::now() - t0) / 1000.0);
    }
}
BENCHMARK(BM_EmptyWorldFrame)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

std::int64_t peak_rss_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
    return -1;
}

// 25 x 25 columns meshed and uploaded; the process's peak resident memory,
// the bake included (run this one alone for the figure).
void BM_PeakMemoryAtDistance12(benchmark::State& state) {
    const Standin* s = standin(state);
    if (s == nullptr) return;
    const GameBlocks b(s->states);
    for (auto _ : state) {
        auto scene = Scene::make(state, *s, 12);
        if (!scene) return;
        scene->insert_join(b, 12);
        if (!scene->upload_everything(camera_at(8, 8, 0)))
            return (void)state.SkipWithError("frame failed");
        state.counters["vertex_MiB"] =
            static_cast<double>(scene->renderer->meshes().vertex_bytes()) / (1024.0 * 1024.0);
    }
    state.counters["peak_rss_MiB"] = static_cast<double>(peak_rss_kib()) / 1024.0;
}
BENCHMARK(BM_PeakMemoryAtDistance12)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
