#pragma once
// A device on the machine's Vulkan driver (Mesa's software rasteriser in
// the tests) and a read-back of a texture's pixels.

#include "platform/gpu/gpu.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace platform::gpu::testing {

template <class T>
T must_ok(Result<T> result) {
    if (!result) {
        ADD_FAILURE() << result.error().display();
        std::abort();
    }
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

inline std::span<const std::byte> bytes_of(const auto& values) {
    return std::as_bytes(std::span(values));
}

// An instance under the driver's validation layer, where it is installed,
// with its check of the hazards between GPU commands: the tests fail on what
// it reports through the device's error handler.
inline Instance validated_instance() {
    setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 0);
    return must_ok(
        Instance::create(with_env_overrides({.flags = {.validation = true}}, std::getenv)));
}

struct GpuFixture : ::testing::Test {
    Instance instance = validated_instance();
    Adapter adapter = must_ok(instance.request_adapter({}));
    Device device = must_ok(adapter.request_device({"test", Limits{}}));
    std::shared_ptr<ErrorSlot> driver_errors = device.install_error_slot();

    void TearDown() override {
        must_ok(device.poll(true));
        EXPECT_EQ(driver_errors->take(), std::nullopt);
    }

    // The RGBA8 pixels of one level of a texture, rows top first.
    std::vector<std::uint8_t> read_pixels(const Texture& texture) {
        auto [w, h, layers] = texture.descriptor().size;
        std::uint32_t row = w * 4;
        Buffer buffer = must_ok(device.create_buffer(
            {"read-back", std::uint64_t{row} * h, BufferUsage::MapRead | BufferUsage::CopyDst}));
        CommandEncoder encoder = must_ok(device.create_command_encoder("read-back"));
        encoder.copy_texture_to_buffer(texture, 0, {}, {w, h, 1}, buffer, {0, row, h});
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        auto bytes = must_ok(buffer.read(0, buffer.size()));
        std::vector<std::uint8_t> out(bytes.size());
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }
};

}  // namespace platform::gpu::testing
