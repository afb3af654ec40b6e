#pragma once
// A whole game frame drawn off the screen, as the window shell draws it:
// the stand-in jar's landscape around the player, three other players with
// their name tags, a zombie and a text display in front of the camera, the
// held weapon in first person and the HUD, through update_frame, an
// offscreen surface texture, render_frame and present. The pack beside the
// jar gives what the jar lacks: the text shaders of the world's name tags
// and a weapon for the diamond sword in the first hotbar slot; without its
// shaders, the GUI and the name tags draw with the client's own.

#include "client-net/messages.hpp"
#include "client/resources/image_loader.hpp"
#include "client/shell/game_state.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace client::shell::testing {

struct FrameSceneOptions {
    std::int32_t radius = 2;  // columns around the player's, each way
    std::uint32_t width = 1280, height = 720;
    bool pack_shaders = true;  // the pack's GUI and text shaders, else the client's own
    // More weapons in the pack that nothing holds, each on a weapon texture
    // of 256² of its own: the weapon's uploads take that many frames more.
    std::uint32_t weapons = 0;
    std::FILE* err = stderr;  // the game's warnings
    // The displays the window may be shown on (GameGpu::displays).
    std::vector<menus::DisplaySize> displays;
    // More files of the pack, by path.
    std::vector<std::pair<std::string, std::string>> pack_files;
};

class FrameScene {
public:
    // Fails with the reason when the jar is missing or a part cannot be
    // made; `dir` takes the pack.
    static tl::expected<std::unique_ptr<FrameScene>, std::string> make(
        const std::filesystem::path& dir, FrameSceneOptions options = {});
    ~FrameScene();

    // One frame at the next 60th of a second, the look turned by `turn`
    // degrees. Fails with the frame's error or the GPU's.
    tl::expected<void, std::string> frame(float turn = 0.5f);
    // One frame that the window shell measures as taking `took`, with what
    // the shell does after frames that stay slow.
    tl::expected<void, std::string> frame_taking(Clock::duration took);
    // Frames until every section is meshed and on the GPU, and the weapon
    // data loaded.
    tl::expected<void, std::string> frames_until_uploaded();
    // Four seconds of frames: the frame's lists grow to their size and make
    // the GPU objects that last, the HUD's hearts stop blinking after the
    // health the scene set and the held item's name fades, so every frame
    // after them draws the same.
    tl::expected<void, std::string> frames_until_steady();
    // Waits for the GPU work submitted so far.
    tl::expected<void, std::string> finish();
    // The last frame's pixels (BGRA8, rows top first), once the GPU is done
    // with it.
    tl::expected<std::vector<std::uint8_t>, std::string> pixels();
    // A message from the network thread, taken at the scene's time.
    void apply(client_net::NetEvent event);
    // From now on the game's image loads of `path` wait until release_loads(),
    // whatever the machine's load; the others go on to the loader's workers,
    // handed over as each frame begins and ends. For a test that needs one
    // image to arrive late every time.
    void hold_loads(std::string path);
    // Hands the loads held to the workers, which take every load from then on.
    void release_loads();
    std::size_t held_loads() const { return held_.size(); }  // waiting now
    // The window resized, as the window shell reconfigures for it: the
    // frames after it draw at the new size.
    tl::expected<void, std::string> resize(std::uint32_t width, std::uint32_t height);

    GameState& game() { return *game_; }
    platform::gpu::Device& device() { return *game_->device; }
    const platform::gpu::Texture& target() const { return target_; }

private:
    FrameScene() = default;
    // The loads asked for since the last call, to the workers or held.
    void pass_loads();

    platform::gpu::Instance instance_;
    platform::gpu::Adapter adapter_;
    std::shared_ptr<platform::gpu::ErrorSlot> errors_;
    std::unique_ptr<client_net::NetEnds> net_;
    std::unique_ptr<client_net::GameEnds> ends_;
    std::unique_ptr<GameState> game_;
    platform::gpu::Texture target_;
    std::optional<platform::gpu::TextureView> target_view_;
    Clock::time_point now_;
    std::FILE* err_ = stderr;
    // While loads are held, the game's loader stands here and the game's
    // side hands its loads over on `jobs_`.
    std::optional<resources::ImageLoader> workers_;
    std::optional<platform::rt::Receiver<resources::ImageJob>> jobs_;
    std::string held_path_;
    std::vector<resources::ImageJob> held_;
};

}  // namespace client::shell::testing
