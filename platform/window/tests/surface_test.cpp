// A GPU surface on a real window (Xvfb and the software Vulkan driver in
// the tests): configured in each present mode offered, acquired, cleared
// and presented, and brought back after the window's size changed.

#include "platform/gpu/gpu.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"
#include "platform/window/tests/loop_fixture.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace platform::window {
namespace {

using namespace platform::gpu;
using testing::with_window;

// Members are destroyed in reverse order of declaration: the device first, then the adapter, the
// surface and the instance, so each goes before the objects it was made from. The braced return in
// open_gpu also fills them by position, so the order here and there must match.
struct Gpu {
    Instance instance;
    Surface surface;
    Adapter adapter;
    Device device;
};

// A failed step throws from value(), so the test never goes on with a half-built set.
Gpu open_gpu(const std::shared_ptr<Window>& window) {
    auto native = window->native_window().value();
    Instance instance = gpu::testing::validated_instance();
    Surface surface = instance.create_surface(native, window).value();
    // The surface has to exist before this request, which names it so that the adapter found can
    // present to this window.
    Adapter adapter = instance.request_adapter({.compatible_surface = &surface}).value();
    Device device = adapter.request_device({"quenk", Limits{}}).value();
    return {std::move(instance), std::move(surface), std::move(adapter), std::move(device)};
}

// Clears the texture and, when asked, reads its first pixel back.
std::optional<std::array<std::uint8_t, 4>> clear(Device& device, const SurfaceTexture& frame,
                                                 Color color, bool read) {
    TextureView view = frame.texture().create_view().value();
    CommandEncoder encoder = device.create_command_encoder("kare").value();
    {
        // The pass records no draw; its Clear load operation alone fills the texture. The inner
        // block ends the pass at its brace, before the encoder records the copy or is finished.
        RenderPass pass =
            encoder.begin_render_pass({"kare", {{&view, LoadOp::Clear, color}}, std::nullopt});
    }
    std::optional<Buffer> out;
    if (read) {
        out =
            device.create_buffer({"okuma", 4, BufferUsage::MapRead | BufferUsage::CopyDst}).value();
        // Copies the single texel at the origin, whose four bytes fill the buffer exactly. The
        // texture needs CopySrc usage for this, so callers may ask for a read only when the
        // surface was configured with it.
        encoder.copy_texture_to_buffer(frame.texture(), 0, {}, {1, 1, 1}, *out, {0, 4, 1});
    }
    EXPECT_TRUE(device.queue().submit({encoder.finish().value()}));
    if (!out) return std::nullopt;
    // The read has to follow the submit, because the copy is only recorded until then.
    auto bytes = out->read(0, 4).value();
    return std::array<std::uint8_t, 4>{
        std::to_integer<std::uint8_t>(bytes[0]), std::to_integer<std::uint8_t>(bytes[1]),
        std::to_integer<std::uint8_t>(bytes[2]), std::to_integer<std::uint8_t>(bytes[3])};
}

TEST(Surface, PresentsInEveryOfferedModeAndComesBackAfterAResize) {
    // The body runs inside the loop's callback. A failed ASSERT returns from this lambda only, and
    // with_window then still asks the loop to exit.
    with_window({"deneme", 256, 192}, [](ActiveEventLoop&, std::shared_ptr<Window> window) {
        Gpu gpu = open_gpu(window);
        // Installed before the surface is first used, so that the check at the end, which expects
        // the slot to be empty, covers everything in between.
        auto slot = gpu.device.install_error_slot();

        SurfaceCapabilities caps = gpu.surface.capabilities(gpu.adapter);
        ASSERT_FALSE(caps.formats.empty());
        ASSERT_NE(
            std::find(caps.present_modes.begin(), caps.present_modes.end(), PresentMode::Fifo),
            caps.present_modes.end());
        // Prefers a plain 8-bit format, whose bytes can be compared directly, and falls back to
        // the first one offered. With Bgra8UnormSrgb and Rgba8Unorm on offer, the loop finds no
        // Bgra8Unorm and settles on Rgba8Unorm.
        TextureFormat format = caps.formats.front();
        for (TextureFormat f : {TextureFormat::Bgra8Unorm, TextureFormat::Rgba8Unorm}) {
            if (std::find(caps.formats.begin(), caps.formats.end(), f) != caps.formats.end()) {
                format = f;
                break;
            }
        }
        // A surface need not offer CopySrc. Without it the frames are still cleared and presented,
        // and only the pixel check is left out.
        bool readable = has(caps.usages, TextureUsage::CopySrc);
        TextureUsage usage = TextureUsage::RenderAttachment |
                             (readable ? TextureUsage::CopySrc : TextureUsage::None);

        // Before any configuration there are no images to hand out, so the acquire must fail, and
        // with Other rather than Outdated or Lost.
        auto unconfigured = gpu.surface.get_current_texture();
        ASSERT_FALSE(unconfigured);
        EXPECT_EQ(unconfigured.error().status, AcquireStatus::Other);

        Size size = window->inner_size();
        SurfaceConfiguration config{usage, format, size.width, size.height, PresentMode::Fifo};
        // A zero width must be refused with an error. The attempt uses a temporary, so config
        // keeps the real size for the loop below.
        EXPECT_FALSE(gpu.surface.configure(gpu.device, {usage, format, 0, size.height}));

        // Modes that are not offered are skipped. Fifo was asserted above, so at least one mode is
        // tested.
        for (PresentMode mode : {PresentMode::Fifo, PresentMode::Immediate, PresentMode::Mailbox}) {
            if (std::find(caps.present_modes.begin(), caps.present_modes.end(), mode) ==
                caps.present_modes.end())
                continue;
            config.present_mode = mode;
            ASSERT_TRUE(gpu.surface.configure(gpu.device, config)) << present_mode_name(mode);
            for (int frame = 0; frame < 3; ++frame) {
                auto texture = gpu.surface.get_current_texture();
                ASSERT_TRUE(texture) << present_mode_name(mode) << " "
                                     << acquire_status_name(texture.error().status);
                EXPECT_EQ(texture->texture().descriptor().size.width, size.width);
                // Only the third frame of each mode is read back. The green value 0.5 is 127.5 of
                // 255 and is expected as 128; the bytes are 255, 128, 0, 255 in RGBA order and 0,
                // 128, 255, 255 in BGRA order.
                auto pixel = clear(gpu.device, *texture, {1, 0.5, 0, 1}, readable && frame == 2);
                if (pixel) {
                    bool bgra = format == TextureFormat::Bgra8Unorm ||
                                format == TextureFormat::Bgra8UnormSrgb;
                    std::array<std::uint8_t, 4> orange =
                        bgra ? std::array<std::uint8_t, 4>{0, 128, 255, 255}
                             : std::array<std::uint8_t, 4>{255, 128, 0, 255};
                    // An sRGB format encodes the colour on writing, so 0.5 would be stored as
                    // about 188 and not match.
                    if (!is_srgb(format)) {
                        EXPECT_EQ(*pixel, orange) << present_mode_name(mode);
                    }
                }
                texture->present();
            }
        }

        // The window grows: the surface reports it (suboptimal or outdated)
        // or simply hands out the old size until configured again.
        SDL_SetWindowSize(SDL_GetWindowFromID(window->id()), 300, 200);
        // This callback holds up the loop, so events are pumped by hand until the new width shows,
        // for at most 20 waits of 10 ms.
        for (int i = 0; i < 20 && window->inner_size().width != 300; ++i) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(window->inner_size().width, 300u);
        auto after = gpu.surface.get_current_texture();
        // Either outcome is allowed, but an image that was acquired must be presented to give it
        // back before the surface is configured again.
        if (after) {
            after->present();
        } else {
            EXPECT_TRUE(after.error().status == AcquireStatus::Outdated ||
                        after.error().status == AcquireStatus::Lost)
                << acquire_status_name(after.error().status);
        }
        config.width = 300;
        config.height = 200;
        config.present_mode = PresentMode::Fifo;
        ASSERT_TRUE(gpu.surface.configure(gpu.device, config));
        auto resized = gpu.surface.get_current_texture();
        ASSERT_TRUE(resized) << acquire_status_name(resized.error().status);
        // After configuring with the window's real size, the surface must match it fully, with
        // nothing left over from the old size.
        EXPECT_FALSE(resized->suboptimal());
        EXPECT_EQ(resized->texture().descriptor().size.width, 300u);
        EXPECT_EQ(resized->texture().descriptor().size.height, 200u);
        clear(gpu.device, *resized, {0, 0, 1, 1}, false);
        resized->present();

        // Presenting without drawing gives the image back unchanged.
        auto undrawn = gpu.surface.get_current_texture();
        ASSERT_TRUE(undrawn);
        undrawn->present();
        ASSERT_TRUE(gpu.device.poll(true));
        EXPECT_EQ(slot->take(), std::nullopt);
    });
}

// Each image is the same texture at every acquire, so one view per image
// serves every frame; after the surface is configured again, a view of an
// old image fails the pass instead of drawing into a freed image.
TEST(Surface, ImagesKeepTheirTexturesUntilTheNextConfiguration) {
    with_window({"deneme", 128, 96}, [](ActiveEventLoop&, std::shared_ptr<Window> window) {
        Gpu gpu = open_gpu(window);
        auto slot = gpu.device.install_error_slot();
        SurfaceCapabilities caps = gpu.surface.capabilities(gpu.adapter);
        ASSERT_FALSE(caps.formats.empty());
        Size size = window->inner_size();
        SurfaceConfiguration config{TextureUsage::RenderAttachment, caps.formats.front(),
                                    size.width, size.height, PresentMode::Fifo};
        ASSERT_TRUE(gpu.surface.configure(gpu.device, config));

        // Indexed by image, with empty entries because images can come in any order: if image 2
        // comes first, the list grows to three and entries 0 and 1 stay empty.
        std::vector<std::optional<TextureView>> views;
        // Addresses kept for comparison only; they own nothing and are never dereferenced.
        std::vector<const void*> textures;
        // Returns a value, so failures use EXPECT with an explicit return; ASSERT needs a function
        // returning void.
        const auto frame = [&]() -> std::uint32_t {
            auto texture = gpu.surface.get_current_texture();
            EXPECT_TRUE(texture);
            if (!texture) return 0;
            const std::uint32_t image = texture->image_index();
            if (views.size() <= image) {
                views.resize(image + 1);
                textures.resize(image + 1);
            }
            if (!views[image]) {
                views[image] = texture->texture().create_view().value();
                textures[image] = texture->texture().core.get();
            }
            EXPECT_EQ(texture->texture().core.get(), textures[image]);
            CommandEncoder encoder = gpu.device.create_command_encoder("kare").value();
            {
                RenderPass pass = encoder.begin_render_pass(
                    {"kare", {{&*views[image], LoadOp::Clear, {0, 1, 0, 1}}}, std::nullopt});
            }
            EXPECT_TRUE(gpu.device.queue().submit({encoder.finish().value()}));
            texture->present();
            return image;
        };
        // The first four frames let the images appear and get their views. The next eight must
        // leave the creation counts unchanged; an image first seen among them would still create a
        // view.
        for (int i = 0; i < 4; ++i) frame();
        const CreatedObjects steady = gpu.device.created_objects();
        for (int i = 0; i < 8; ++i) frame();
        EXPECT_EQ(gpu.device.created_objects(), steady);

        // The settings are the same, yet configuring again must retire the old images. The views
        // list still holds views of them.
        ASSERT_TRUE(gpu.surface.configure(gpu.device, config));
        auto texture = gpu.surface.get_current_texture();
        ASSERT_TRUE(texture);
        const std::uint32_t image = texture->image_index();
        // The new image's index must be one seen before, otherwise there is no old view to try.
        ASSERT_LT(image, views.size());
        ASSERT_TRUE(views[image]);
        CommandEncoder encoder = gpu.device.create_command_encoder("eski").value();
        {
            RenderPass pass = encoder.begin_render_pass(
                {"eski", {{&*views[image], LoadOp::Clear, {0, 1, 0, 1}}}, std::nullopt});
        }
        // The stale view is reported here, when the encoder is finished, and not through the error
        // slot, which must still be empty at the end.
        EXPECT_FALSE(encoder.finish());
        texture->present();
        ASSERT_TRUE(gpu.device.poll(true));
        EXPECT_EQ(slot->take(), std::nullopt);
    });
}

}  // namespace
}  // namespace platform::window
