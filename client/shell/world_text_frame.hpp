#pragma once
// Text standing in the world as a frame draws it: the players' name tags
// and the text displays the entity pass found, laid out with the game GUI's
// fonts and team styles and drawn inside the world's pass after the
// translucent blocks and the particles.

#include "client/render/entities/frame_view.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/render/world/entity_pass.hpp"
#include "client/shell/client_error.hpp"

#include <tl/expected.hpp>

#include <cstdio>

namespace client::gui {
struct WorldTextState;
}

namespace client::shell {

struct GameState;
// What the world pass draws besides the blocks: the entity pass's objects,
// its arm, and the world text.
class WorldOverlay final : public render::WorldPassOverlay {
public:
    WorldOverlay(render::EntityPass* entities, const gui::WorldTextState* text)
        : entities_(entities), text_(text) {}
    std::uint32_t record_objects(platform::gpu::RenderPass& pass) override;
    std::uint32_t record_in_world(platform::gpu::RenderPass& pass) override;
    bool has_arm() const override;
    std::uint32_t record_arm(platform::gpu::RenderPass& pass) override;

private:
    render::EntityPass* entities_;
    const gui::WorldTextState* text_;
};

// The world-text renderer over the game GUI's layers, when the game GUI
// exists; a pack whose text shaders do not build leaves it out with one
// warning.
void init_world_text(GameState& game, platform::gpu::TextureFormat format, std::FILE* err);

// The billboard turn that makes a label face the camera.
std::array<float, 4> camera_facing_rotation(float yaw, float pitch);

// The frame's name tags and text displays laid out and uploaded; nothing
// without a world-text renderer or an entity pass.
[[nodiscard]] tl::expected<void, ClientError> prepare_world_text_frame(
    GameState& game, const render::FrameView& view);

}  // namespace client::shell
