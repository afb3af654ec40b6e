/*
 * Lays out the name tags and text displays of a frame, uploads their quads and records them into
 * the world's pass. init_world_text has to run once first; without the state it creates, preparing
 * a frame does nothing and still succeeds. Each frame, prepare_world_text_frame turns what the
 * entity pass found into one list of quads in the shared WorldTextState. WorldOverlay then only
 * records draws from that state, so preparation has to come before the pass. It also forwards the
 * entity pass's own draws, and a null entity pass or text simply adds none.
 */
#include "client/shell/world_text_frame.hpp"

#include "client/gui/world_text_renderer.hpp"
#include "client/pack_shaders/preprocess.hpp"
#include "client/render/math.hpp"
#include "client/shell/game_state.hpp"
#include "client/shell/shell_hud.hpp"

namespace client::shell {

std::uint32_t WorldOverlay::record_objects(platform::gpu::RenderPass& pass) {
    return entities_ != nullptr ? entities_->record_objects(pass) : 0;
}

// The entities are recorded before the text, and the result is the sum of both counts.
std::uint32_t WorldOverlay::record_in_world(platform::gpu::RenderPass& pass) {
    std::uint32_t n = entities_ != nullptr ? entities_->record_in_world(pass) : 0;
    if (text_ != nullptr) n += gui::record_gui_batch_draws(*text_, pass);
    return n;
}

bool WorldOverlay::has_arm() const {
    return entities_ != nullptr && entities_->has_arm();
}

std::uint32_t WorldOverlay::record_arm(platform::gpu::RenderPass& pass) {
    return entities_ != nullptr ? entities_->record_arm(pass) : 0;
}

void init_world_text(GameState& g, platform::gpu::TextureFormat format, std::FILE* err) {
    if (!g.device || !g.game_gui || !g.game_gui->layers) return;
    const shaders::ResourceReader& reader = *g.game_gui->layers;
    auto text = std::make_unique<gui::WorldTextState>();
    text->renderer =
        gui::create_world_text_renderer(*g.device, g.device->queue(), format,
                                        platform::gpu::TextureFormat::Depth32Float, reader, err);
    // The state is kept whatever the creation returned, which is why prepare_world_text_frame
    // tests the renderer as well as the state.
    g.world_text = std::move(text);
}

// Takes degrees and returns the quaternion as x, y, z, w. A yaw of 180 with pitch 0 makes both
// angles about zero, so the label is not turned; a yaw of 90 turns it a quarter about y.
std::array<float, 4> camera_facing_rotation(float yaw, float pitch) {
    constexpr float pi = 3.1415927f;
    const render::Quaternion q =
        render::axis_turn_y(pi - yaw * pi / 180.0f) * render::axis_turn_x(-pitch * pi / 180.0f);
    return {q.x, q.y, q.z, q.w};
}

tl::expected<void, ClientError> prepare_world_text_frame(GameState& g,
                                                         const render::FrameView& view) {
    if (!g.world_text || !g.world_text->renderer || !g.entities || !g.device || !g.gui_state ||
        !g.gui_state->game_gui || !g.game_gui || !g.game_gui->game || !g.game_gui->fonts)
        return {};
    gui::WorldTextState& world = *g.world_text;
    gui::GuiRenderer& renderer = *g.gui_state->game_gui;
    gui::GuiTextState& text = renderer.frame.text_state();
    const gui::HudScoreboard& board = g.game_gui->game->hud().state().scoreboard;
    gui::TextureRegistry* registry = &g.game_gui->fonts->textures();

    gui::prepare_gui_frame(world, renderer.frame, board,
                           camera_facing_rotation(view.camera.yaw, view.camera.pitch),
                           g.gui.local_name);
    for (const render::NameTagRequest& tag : g.entities->name_tags()) {
        // The tag's text is the player's skin name, so a request without a player has nothing to
        // show.
        if (tag.player == nullptr) continue;
        const gui::NameTagRequest request{tag.player->skin.name,
                                          {tag.anchor.x, tag.anchor.y, tag.anchor.z},
                                          tag.distance_squared,
                                          tag.crouching,
                                          tag.see_through};
        // A player in no team shows a name tag, as in the game itself.
        gui::cached_text_layout(world.name_tags, {text, board, registry}, request, true);
    }
    // This list and the quads live in the world state and are cleared, not rebuilt, so their
    // storage is reused from frame to frame.
    std::vector<gui::TextDisplayRequest>& displays = world.requests;
    displays.clear();
    for (const render::TextDisplayItem& item : g.entities->text_displays()) {
        if (item.text == nullptr) continue;
        gui::TextDisplayRequest r;
        // Only a pointer is stored, so the entity pass's text has to stay alive at least until the
        // displays are built below.
        r.text = &item.text->text.get();
        r.transform = item.transform;
        r.line_width = item.text->line_width;
        r.background = item.background;
        r.text_opacity = static_cast<std::uint8_t>(item.opacity);
        r.flags = item.text->style_flags;
        displays.push_back(std::move(r));
    }
    std::vector<gui::WorldQuad>& quads = world.quads;
    quads.clear();
    gui::name_tag_world_quads(world.name_tags, quads);
    world.displays.build(text, registry, displays, quads);
    platform::gpu::Device& device = *g.device;
    // The glyph pages these texts placed reach the GPU before the world's pass.
    TRY(renderer.upload_pending(device, device.queue(), &g.uploads));
    // Uses the same camera as the tags' rotation above. A failed glyph upload returns before this
    // point, so the quads are then not uploaded.
    TRY(world.renderer->upload(device, device.queue(), quads,
                               render::frame_view_projection(view.camera), &renderer.gpu_side()));
    return {};
}

}  // namespace client::shell
