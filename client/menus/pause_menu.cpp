/*
 * Builds and draws the pause list from a MenuState it only reads. Button places come from
 * pause_layout, which the hit test uses too, so what is seen and what can be clicked agree. A
 * dialog's label is turned into runs and trimmed before it is measured and drawn; the fixed labels
 * skip those two steps.
 */
#include "client/menus/pause_menu.hpp"

#include "client/fonts/font_store.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "client/menus/texts.hpp"

#include "client-net/text/helpers.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::menus {

namespace {

bool white(char32_t cp) {
    return client_net::text::is_unicode_white_space(cp);
}

// Rounds up once, after adding: two advances of 5.5 make 11, where rounding each would make 12.
std::int32_t run_width(const gui::MenuFont& font, std::span<const char32_t> chars) {
    float sum = -0.0f;
    for (char32_t cp : chars) sum += gui::menu_glyph(font, cp).advance;
    return platform::saturating_cast<std::int32_t>(std::ceil(sum));
}

}  // namespace

std::vector<MenuRun> menu_runs_from_parts(const gui::MenuFont& font,
                                          std::span<const MenuTextPart> parts) {
    std::vector<MenuRun> runs;
    for (const MenuTextPart& part : parts) {
        MenuRun run{{}, part.argb};
        for (char32_t cp : fonts::code_points_of(part.text))
            if (gui::glyph_index(font, cp) != gui::no_menu_glyph) run.chars.push_back(cp);
        if (!run.chars.empty()) runs.push_back(std::move(run));
    }
    return runs;
}

// A run left empty is removed so that trimming goes on into its neighbour: " ", " Go", "! " ends
// as "Go", "!". A label of nothing but white space leaves no runs.
void trim_menu_runs(std::vector<MenuRun>& runs) {
    while (!runs.empty()) {
        auto& c = runs.front().chars;
        c.erase(c.begin(), std::find_if_not(c.begin(), c.end(), white));
        if (!c.empty()) break;
        runs.erase(runs.begin());
    }
    while (!runs.empty()) {
        auto& c = runs.back().chars;
        while (!c.empty() && white(c.back())) c.pop_back();
        if (!c.empty()) break;
        runs.pop_back();
    }
}

std::vector<PauseButton> pause_buttons(const MenuState& s) {
    const GuiMetrics m = menu_gui_metrics(s);
    const PauseLayout p = pause_layout(m.width, m.height, pause_entry_count(s));
    std::vector<PauseButton> out;
    for (std::size_t i = 0; i < p.entries; ++i) {
        PauseButton b;
        b.x = p.left + 4;
        b.y = p.top + 24 * static_cast<std::int32_t>(i);
        // Hover and key selection are separate, so two buttons can be highlighted at once.
        b.highlighted = (s.pause_hovered && *s.pause_hovered == i) ||
                        (s.pause_selected && *s.pause_selected == i);
        out.push_back(b);
    }
    return out;
}

// Drawn back to front: background, title, then each button's sprite under its label. A null sprite
// is left out and the text still appears.
void draw_pause_menu(const MenuState& s, gui::MenuTextBatch& batch, const gui::MenuFont& font,
                     const PauseSprites& sprites) {
    const GuiMetrics m = menu_gui_metrics(s);
    if (sprites.background != nullptr) {
        constexpr gui::ImageSize tile = gui::menu_size::background_tile;
        fonts::gui_blit_tiled(batch, *sprites.background, 0, 0, m.width, m.height,
                              static_cast<std::int32_t>(tile.width),
                              static_cast<std::int32_t>(tile.height), 0xFFFFFFFFu);
    }
    const PauseLayout p = pause_layout(m.width, m.height, pause_entry_count(s));
    const std::int32_t title_width = gui::menu_str_width(font, texts::pause_title);
    gui::draw_menu_text(batch, font, texts::pause_title, m.width / 2 - title_width / 2, p.title_top,
                        0xFFFFFFFFu, true);

    const std::vector<PauseButton> buttons = pause_buttons(s);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const PauseButton& b = buttons[i];
        const fonts::GuiAtlasSprite* sprite =
            b.highlighted ? sprites.button_highlighted : sprites.button;
        if (sprite != nullptr)
            fonts::gui_blit_sprite(batch, *sprite, b.x, b.y, b.width, b.height, 0xFFFFFFFFu);

        std::vector<MenuRun> runs;
        const bool dialog_entry = s.pause_has_dialog_entry && i == 1;
        if (dialog_entry) {
            if (s.pause_dialog) runs = menu_runs_from_parts(font, s.pause_dialog->label);
            trim_menu_runs(runs);
        } else {
            // With the dialog button present, positions 2 and 3 use texts 1 and 2, while position
            // 0 keeps its own.
            const std::size_t fixed = s.pause_has_dialog_entry && i > 1 ? i - 1 : i;
            runs.push_back(
                {fonts::code_points_of(texts::pause_entries[std::min<std::size_t>(fixed, 2)]),
                 0xFFFFFFFFu});
        }
        // All runs are measured together, so a label of several colours is centred as one.
        float sum = -0.0f;
        for (const MenuRun& run : runs)
            for (char32_t cp : run.chars) sum += gui::menu_glyph(font, cp).advance;
        const std::int32_t lw = platform::saturating_cast<std::int32_t>(std::ceil(sum));
        const std::int32_t half = lw / 2;
        // Centres on left + 106, the button's middle: a width of 100 starts at left + 56. The
        // outer max wins for labels too wide to fit, so a width of 240 starts at left + 6 and runs
        // over on the right.
        std::int32_t x =
            std::max(p.left + 6 + half, std::min(p.left + 106, p.left + 206 - half)) - half;
        // For a button at y 46 this gives 103 / 2 + 1 = 52, 6 below its top.
        const std::int32_t ty = (2 * b.y + 11) / 2 + 1;
        for (const MenuRun& run : runs) {
            gui::draw_menu_text_range(batch, font, run.chars, x, ty, run.argb, true);
            // Each run begins where the one before it ended, by its width rounded up to a whole
            // pixel.
            x += run_width(font, run.chars);
        }
    }
}

}  // namespace client::menus
