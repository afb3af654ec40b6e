#pragma once
// The client's own HUD in the GUI's rectangle layers, until the menus and
// the game GUI draw theirs: the crosshair (inverting what lies under it),
// the hotbar with its selection, the chat line, the pause menu's curtain
// and the debug overlay's lines, in a font cut from the ASCII glyph page.

#include "client/gui/gui_state.hpp"
#include "client/gui/menu_text.hpp"
#include "client/resources/layers.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace client::shell {

using resources::ClientError;

// What one frame of the HUD shows.
struct HudFrame {
    std::uint32_t width = 1, height = 1;  // window pixels
    std::uint32_t gui_scale_setting = 0;
    std::uint8_t selected_slot = 0;
    std::uint8_t menu_kind = 0;
    bool hud_hidden = false;
    bool overlay_shown = false;
    const std::vector<std::string>* overlay_left = nullptr;
    const std::vector<std::string>* overlay_right = nullptr;
    const std::string* chat_draft = nullptr;
};

// The ASCII glyph page (16 x 16 cells) as a menu font, with the Turkish
// letters and a few signs drawn as their nearest ASCII glyph. Empty cells
// draw nothing; the space advances 4 pixels.
gui::MenuFont menu_font_from_page(std::uint32_t page_x, std::uint32_t page_y,
                                  const resources::RgbaImage& page);

class ShellHud final : public gui::MenuLayers {
public:
    ShellHud(gui::MenuFont font, const gui::GuiSpriteTable& sprites);

    void set_frame(const HudFrame& frame) { frame_ = frame; }
    void draw(gui::RectLayers& layers, std::array<bool, gui::rect_layer_count>& changed) override;
    std::span<const gui::SlotView> slots() const override { return {}; }
    std::uint8_t selected_slot() const override { return frame_.selected_slot; }
    std::uint8_t menu_kind() const override { return frame_.menu_kind; }
    std::uint32_t gui_scale_setting() const override { return frame_.gui_scale_setting; }

    const gui::MenuFont& font() const { return font_; }

private:
    gui::MenuFont font_;
    gui::AtlasRect crosshair_, hotbar_, selection_;
    HudFrame frame_;
    std::optional<HudFrame> drawn_;  // the last frame whose fixed layers were drawn
};

struct ShellGuiGpu {
    std::unique_ptr<ShellHud> hud;
    std::unique_ptr<gui::GuiState> state;
};

// The GUI atlas with the font page and the sprites, its pipeline and the
// HUD that draws with them.
tl::expected<ShellGuiGpu, ClientError> build_shell_gui(const platform::gpu::Device& device,
                                                       platform::gpu::TextureFormat format,
                                                       const resources::ResourceLayers& layers,
                                                       std::FILE* warnings);

}  // namespace client::shell
