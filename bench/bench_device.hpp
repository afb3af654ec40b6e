#pragma once
// The machine's Vulkan device for the render benchmarks, none when it has
// no driver, and the end of a frame's GPU work outside the measured time.

#include "platform/gpu/gpu.hpp"

#include <optional>

namespace bench_gpu {

struct BenchDevice {
    std::optional<platform::gpu::Device> device;
    BenchDevice() {
        auto instance = platform::gpu::Instance::create({});
        if (!instance) return;
        auto adapter = instance->request_adapter({});
        if (!adapter) return;
        auto d = adapter->request_device({"bench", platform::gpu::Limits{}});
        if (d) device = std::move(*d);
    }
    // Submits what the frame staged and waits for the GPU, as a frame's
    // submit and present would.
    void finish_frame() {
        (void)device->queue().submit({});
        (void)device->poll(true);
    }
};

}  // namespace bench_gpu
