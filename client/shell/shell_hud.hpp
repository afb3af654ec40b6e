#pragma once
// The client's GUI as it is set up over the resource layers: the GUI atlas
// with the packs' menu font, the game GUI (HUD, chat, titles, boss bars,
// tab list and the game's screens) drawn with the packs' fonts and GUI
// shaders, and the menus' rectangle layers: the pause menu, the chat line,
// the settings pages, the inventory window and the debug overlay's lines.

#include "client/fonts/glyph_fit.hpp"
#include "client/fonts/gui_fonts.hpp"
#include "client/gui/game_gui.hpp"
#include "client/gui/gui_state.hpp"
#include "client/gui/menu_text.hpp"
#include "client/menus/menu_layers.hpp"
#include "client/resources/layers.hpp"
#include "client/shell/client_error.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace client::shell {

// What one frame of the client's own layers shows.
struct HudFrame {
    std::uint32_t width = 1, height = 1;  // window pixels
    std::uint32_t gui_scale_setting = 0;
    std::uint8_t selected_slot = 0;
    menus::MenuState* menu = nullptr;
    bool game_gui_active = false;  // the game GUI draws the crosshair and the chat log
    std::chrono::steady_clock::time_point now{};
    const std::vector<std::string>* overlay_left = nullptr;
    const std::vector<std::string>* overlay_right = nullptr;
    fonts::ItemIconCache* icons = nullptr;
    gui::GuiAtlas* icon_area = nullptr;
};

// Letters a menu font lacks that have a plain Latin look-alike in it are
// drawn as that letter (a pack whose font has only the ASCII page still
// reads "Bolum" for "Bölüm" rather than gaps).
void add_folded_letters(gui::MenuFont& font);

class ShellHud final : public gui::MenuLayers {
public:
    // `pages` are those the font was built with (fonts::create_menu_font()).
    ShellHud(gui::MenuFont font, std::vector<fonts::KeptGlyphPage> pages,
             const gui::GuiSpriteTable& sprites);

    void set_frame(const HudFrame& frame) { frame_ = frame; }
    void draw(gui::RectLayers& layers, std::array<bool, gui::rect_layer_count>& changed) override;
    // The menus' slots as the game GUI's hotbar reads them, current after
    // the last draw.
    std::span<const gui::SlotView> slots() const override { return slot_views_; }
    std::uint8_t selected_slot() const override { return frame_.selected_slot; }
    std::uint8_t menu_kind() const override {
        return frame_.menu ? static_cast<std::uint8_t>(frame_.menu->mode) : 0;
    }
    std::uint32_t gui_scale_setting() const override { return frame_.gui_scale_setting; }

    const gui::MenuFont& font() const { return font_; }
    std::span<const fonts::KeptGlyphPage> font_pages() const { return font_pages_; }

private:
    gui::MenuFont font_;
    std::vector<fonts::KeptGlyphPage> font_pages_;
    HudFrame frame_;
    std::array<fonts::GuiAtlasSprite, gui::gui_sprite_count> atlas_sprites_;
    fonts::LegacyHudSprites legacy_;
    menus::MenuSprites sprites_;
    menus::MenuLayerCache cache_;
    std::vector<gui::SlotView> slot_views_;
    std::uint32_t icon_scale_ = 0;
};

// One slot of the menus as the HUD reads it; the name only when asked for
// (the hotbar's, whose held item shows it).
gui::SlotView hud_slot_view(const fonts::ItemSlotView& slot, fonts::ItemIconCache* icons,
                            bool with_name);

// The game GUI's parts that the GUI state points into: the layers the
// fonts and shaders read, the fonts, and the routing of HUD events and
// input to the HUD and its screens.
struct GameGuiParts {
    std::unique_ptr<resources::ResourceLayers> layers;
    std::unique_ptr<fonts::GuiFonts> fonts;
    std::unique_ptr<gui::GameGui> game;  // its HUD is owned by the frame builder
};

struct ShellGuiGpu {
    std::unique_ptr<ShellHud> hud;
    std::unique_ptr<gui::GuiState> state;
    std::unique_ptr<GameGuiParts> game;  // absent when the game GUI could not be made
};

// What the GUI keeps of its images that the screens of GUI scale `scale`
// draw with fewer texels than they could show, each file once: of the GUI
// atlas's sprites and the menu font's pages, and of the game GUI's (where
// there is one) what has arrived.
std::vector<gui::TexelLoss> gui_texel_losses(const gui::GuiState& state, const ShellHud& hud,
                                             const GameGuiParts* game, std::uint32_t scale);

// The GUI atlas with the menu font and the sprites, its pipeline, the game
// GUI over the same layers and the HUD that draws with them. A game GUI
// that cannot be made leaves the rectangle layers alone, with a warning.
// The sprites and both fonts' pages are kept for the window's largest GUI
// scale, `max_gui_scale`.
tl::expected<ShellGuiGpu, ClientError> build_shell_gui(const platform::gpu::Device& device,
                                                       platform::gpu::TextureFormat format,
                                                       resources::ResourceLayers layers,
                                                       std::FILE* warnings,
                                                       resources::ImageLoader* images = nullptr,
                                                       std::uint32_t max_gui_scale = 1);

}  // namespace client::shell
