#pragma once
// The GUI's GPU tests' fixture: a device on the real driver, render
// targets, a cleared frame read back, and its pixels; and the jar's GUI
// sprites that their frames draw.

#include "client/gui/tests/fixture_resources.hpp"
#include "client/gui/tests/pack_shaders.hpp"
#include "client/gui/tests/stand_in_shaders.hpp"
#include "client/resources/resource_error.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace client::gui::testing {

namespace gpu_api = platform::gpu;
using gpu_api::testing::must_ok;
using Rgba = std::array<std::uint8_t, 4>;
using resources::ResourceError;

template <class T, class E>
T must(tl::expected<T, E> r) {
    if (!r) {
        ADD_FAILURE() << r.error().display();
        std::abort();
    }
    if constexpr (!std::is_void_v<T>) return std::move(*r);
}

struct GuiGpuFixture : gpu_api::testing::GpuFixture {
    static constexpr std::uint32_t width = 854, height = 480;  // GUI scale 2: 427 × 240

    gpu_api::Texture target(gpu_api::TextureFormat format = gpu_api::TextureFormat::Rgba8Unorm,
                            std::uint32_t w = width, std::uint32_t h = height) {
        return must_ok(device.create_texture(
            {"target",
             {w, h, 1},
             1,
             format,
             gpu_api::TextureUsage::RenderAttachment | gpu_api::TextureUsage::CopySrc}));
    }

    // Clears the target, lets `record` draw over it, and reads it back.
    std::vector<std::uint8_t> frame(const gpu_api::Texture& texture, auto&& record,
                                    gpu_api::Color clear = {0.25, 0.25, 0.25, 1}) {
        const gpu_api::TextureView view = must_ok(texture.create_view());
        gpu_api::CommandEncoder encoder = must_ok(device.create_command_encoder("frame"));
        encoder.begin_render_pass({"clear", {{&view, gpu_api::LoadOp::Clear, clear}}, std::nullopt})
            .end();
        record(encoder, view);
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        return read_pixels(texture);
    }

    static Rgba pixel(const std::vector<std::uint8_t>& p, std::uint32_t w, std::uint32_t x,
                      std::uint32_t y) {
        const std::uint8_t* q = &p[(std::size_t{y} * w + x) * 4];
        return {q[0], q[1], q[2], q[3]};
    }
};

MATCHER_P(NearRgba, expected, "") {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(arg[i]) - int(expected[i])) > 2) return false;
    return true;
}

// The jar's GUI sprites with a crosshair and a green hotbar.
// A 15 × 15 image: a white plus on transparent texels.
inline std::string crosshair_png() {
    std::string rgba(15 * 15 * 4, '\0');
    for (int i = 0; i < 15; ++i)
        for (int at : {7 * 15 + i, i * 15 + 7})
            rgba.replace(std::size_t(at) * 4, 4, "\xFF\xFF\xFF\xFF");
    return resources::testing::write_png(15, 15, rgba);
}

inline FakeResources jar_with_crosshair() {
    FakeResources r = all_sprites();
    r.put("assets/minecraft/textures/gui/sprites/hud/crosshair.png", crosshair_png());
    r.put("assets/minecraft/textures/gui/sprites/hud/hotbar.png",
          resources::testing::solid_png(182, 22, 10, 200, 30, 255));
    return r;
}

// The stand-in for the packs' GUI shaders.
inline StandInStages pack_shaders() {
    namespace s = client_gui_test_shaders;
    return {s::pack_textured_vert, s::pack_textured_frag, s::pack_colour_vert, s::pack_colour_frag};
}

}  // namespace client::gui::testing
