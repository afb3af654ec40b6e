#pragma once
// The pause menu as the Menu layer shows it: the in-world background, the
// title and a column of three or four buttons.

#include "client/fonts/menu_draw.hpp"
#include "client/menus/menu_state.hpp"

#include <span>
#include <vector>

namespace client::menus {

struct PauseSprites {
    const fonts::GuiAtlasSprite* background = nullptr;
    const fonts::GuiAtlasSprite* button = nullptr;
    const fonts::GuiAtlasSprite* button_highlighted = nullptr;
};

// Code points of one colour.
struct MenuRun {
    std::vector<char32_t> chars;
    std::uint32_t argb = 0xFFFFFFFF;
};
// The parts as runs of the glyphs the font has, empty runs left out.
std::vector<MenuRun> menu_runs_from_parts(const gui::MenuFont& font,
                                          std::span<const MenuTextPart> parts);
// White space taken off the start of the first runs and the end of the
// last, across run boundaries.
void trim_menu_runs(std::vector<MenuRun>& runs);

struct PauseButton {
    std::int32_t x = 0, y = 0, width = 204, height = 20;
    bool highlighted = false;
};
// Where the pause list's buttons are, top to bottom.
std::vector<PauseButton> pause_buttons(const MenuState& state);

void draw_pause_menu(const MenuState& state, gui::MenuTextBatch& batch, const gui::MenuFont& font,
                     const PauseSprites& sprites);

}  // namespace client::menus
