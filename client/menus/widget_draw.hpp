#pragma once
// Drawing the open widget screen into the GUI draw list: the background,
// every widget by its kind and state, scroll panels with their members and
// bar, labels that glide when too wide, and the free-standing texts.

#include "client/gui/draw_list.hpp"
#include "client/gui/text_textures.hpp"
#include "client/menus/widget_screen.hpp"

#include <cstdint>
#include <vector>

namespace client::menus {

struct WidgetDrawContext {
    std::span<const std::uint8_t> hover_flags;
    double time = 0;  // GUI clock, seconds
    bool caret_on = false;
    // Where the background texture is registered; without one its quad
    // samples nothing and is left out.
    gui::TextureRegistry* textures = nullptr;
};

// A copy, grey where the text has no colour of its own.
client_net::RichText dimmed_text(const client_net::RichText& text);
client_net::RichText option_button_label(const WidgetScreen& screen, std::uint64_t input);
client_net::RichText slider_label(const WidgetScreen& screen, std::uint64_t input);

// `scrolling` collects the overflow of every label that glides.
void draw_scrolling_label(gui::GuiDrawList& list, gui::GuiTextState& text,
                          const client_net::RichText& label, std::int32_t x, std::int32_t y,
                          std::int32_t w, std::int32_t h, double time,
                          std::vector<std::int32_t>& scrolling);
void draw_widget(gui::GuiDrawList& list, gui::GuiTextState& text, const WidgetScreen& screen,
                 std::uint64_t index, const WidgetDrawContext& context,
                 std::vector<std::int32_t>& scrolling);
void draw_widget_screen(gui::GuiDrawList& list, gui::GuiTextState& text, const WidgetScreen& screen,
                        const WidgetDrawContext& context, std::vector<std::int32_t>& scrolling);

}  // namespace client::menus
