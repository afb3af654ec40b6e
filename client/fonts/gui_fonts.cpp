/*
 * Joins one pair of glyph and texture stores to the GUI. Attaching points the game GUI's frame
 * builder at both stores and makes this object the state's upload source, so it must outlive its
 * use there. Each take then moves arrived pixels to the renderer and stamps the frame builder when
 * something new came in.
 */
#include "client/fonts/gui_fonts.hpp"

namespace client::fonts {

GuiFonts::GuiFonts(const ResourceReader& reader, std::uint32_t device_side,
                   resources::ImageLoader* loader, std::uint32_t max_gui_scale)
    : glyphs_(reader, loader, max_gui_scale),
      textures_(reader, device_side, loader, max_gui_scale) {}
GuiFonts::~GuiFonts() = default;

// The upload source is set even without a game GUI; only the frame builder's hookup is skipped
// then, and frame_ keeps its value.
void GuiFonts::attach(gui::GuiState& state) {
    state.uploads = this;
    if (!state.game_gui) return;
    gui::GuiFrameBuilder& frame = state.game_gui->frame;
    frame_ = &frame;
    frame.set_fonts(&glyphs_);
    frame.set_sprites(&textures_);
    frame.set_registry(&textures_);
}

void GuiFonts::take(gui::GuiRenderer& renderer) {
    // The texts laid out before a page or a texture arrived are built again
    // with it.
    const bool pages = take_font_pages(glyphs_.store());
    glyphs_.take_uploads(renderer.pending_glyphs);
    // Kept in its own variable because a call inside the || below would be skipped whenever pages
    // arrived, leaving the textures queued.
    const bool textures = textures_.take_uploads(renderer.pending_textures);
    if ((pages || textures) && frame_ != nullptr) frame_->take_texture_stamp();
    if (pages && pages_arrived_) pages_arrived_();
}

void GuiFonts::add_texel_losses(std::uint32_t scale, std::vector<gui::TexelLoss>& out) const {
    add_glyph_page_losses(glyphs_.store(), scale, out);
    gui::add_texel_losses(textures_.registry().kept, scale, out);
}

void GuiFonts::set_player_skin(gui::GuiState& state, std::string_view key,
                               std::span<const std::uint8_t> pixels) {
    // The skin is registered first, so it is kept even when there is no game GUI to redraw.
    if (textures_.set_player_skin(key, pixels) && state.game_gui)
        state.game_gui->frame.take_texture_stamp();
}

}  // namespace client::fonts
