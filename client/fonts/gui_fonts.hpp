#pragma once
// The fonts and GUI textures of one set of resource layers joined to the
// GUI: the game GUI looks its glyphs, sprites and text textures up here,
// and each frame takes what they placed since the last one.

#include "client/fonts/font_glyphs.hpp"
#include "client/fonts/gui_textures.hpp"
#include "client/gui/gui_state.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace client::fonts {

class GuiFonts final : public gui::GuiUploads {
public:
    // The reader and the loader (none: each image is loaded at once) must
    // outlive the fonts; `device_side` is the longest side of a texture the
    // device takes, `max_gui_scale` the window's largest GUI scale, which
    // both the glyphs and the textures keep what they show at.
    GuiFonts(const ResourceReader& reader, std::uint32_t device_side,
             resources::ImageLoader* loader = nullptr, std::uint32_t max_gui_scale = 1);
    GuiFonts(const GuiFonts&) = delete;
    GuiFonts& operator=(const GuiFonts&) = delete;
    ~GuiFonts() override;

    // Makes the state's game GUI (when it has one) draw with these and hand
    // their uploads over each frame.
    void attach(gui::GuiState& state);
    void take(gui::GuiRenderer& renderer) override;
    // A downloaded skin, decoded (64 x 64 RGBA8): registered, and the GUI
    // drawn again.
    void set_player_skin(gui::GuiState& state, std::string_view key,
                         std::span<const std::uint8_t> pixels);

    // Called once a frame's take brought font pages: what keeps text
    // measured beyond the frame's own caches (the chat's wrapped lines)
    // measures it again.
    void on_pages_arrived(std::function<void()> call) { pages_arrived_ = std::move(call); }

    // Appends to `out` what the screens of GUI scale `scale` lose texels of
    // in the glyph pages and sprites arrived so far.
    void add_texel_losses(std::uint32_t scale, std::vector<gui::TexelLoss>& out) const;

    FontGlyphs& glyphs() { return glyphs_; }
    GuiTextures& textures() { return textures_; }

private:
    FontGlyphs glyphs_;
    GuiTextures textures_;
    gui::GuiFrameBuilder* frame_ = nullptr;  // the attached game GUI's
    std::function<void()> pages_arrived_;
};

}  // namespace client::fonts
