#pragma once
// The menus' text: one bitmap font, no styles, one colour per call and an
// optional drop shadow, drawn as rectangles of the GUI atlas into a batch
// of rectangle instances; widths in that font, and breaking a string into
// lines for the chat log.

#include "client/gui/rect_pipeline.hpp"
#include "platform/base/function_ref.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::gui {

// One glyph: its rectangle in the GUI atlas (texels) and its metrics in
// GUI pixels.
struct MenuGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float width = 0, height = 0;
    float y_offset = 0;  // added to the line's y for the glyph's top edge
    float advance = 0;
};

inline constexpr std::uint16_t no_menu_glyph = 0xFFFF;

// The menu font's glyph table: code points below 0x10000 through pages of
// 256 entries, others through a map.
struct MenuFont {
    std::vector<MenuGlyph> glyphs;
    MenuGlyph fallback;                    // for every index not below the glyph count
    std::array<std::uint16_t, 256> pages;  // page number -> slot in page_slots, or none
    std::vector<std::array<std::uint16_t, 256>> page_slots;
    std::unordered_map<char32_t, std::uint16_t> high_glyphs;

    MenuFont() { pages.fill(no_menu_glyph); }
};

std::uint16_t glyph_index(const MenuFont& font, char32_t code_point);
const MenuGlyph& menu_glyph(const MenuFont& font, char32_t code_point);

struct ScissorRect {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// Where menu drawing goes: rectangle instances over a surface.
struct MenuTextBatch {
    float surface_width = 1, surface_height = 1;
    std::vector<GuiRectInstance>* instances = nullptr;
    float twice_scale = 2;  // twice the GUI scale
    std::optional<ScissorRect> scissor;
    // A zero-size texel rectangle (u0, v0, u1, v1) inside the atlas's white
    // patch, which solid fills sample.
    std::array<float, 4> solid_uv{1, 1, 1, 1};
};

// One rectangle in GUI pixels with its atlas rectangle; nothing for an
// invisible colour or an empty rectangle; cut to the scissor (the texture
// rectangle in proportion).
void gui_push_quad_clipped(MenuTextBatch& batch, float x0, float y0, float x1, float y1,
                           std::array<float, 4> texels_u0v0u1v1, std::uint32_t argb);

// Code point 0xFFFFFFFF stands for no character.
void draw_menu_glyph(MenuTextBatch& batch, const MenuFont& font, char32_t code_point,
                     std::int32_t x, std::int32_t y, std::uint32_t colour, bool shadow);
void draw_menu_text_range(MenuTextBatch& batch, const MenuFont& font,
                          std::span<const char32_t> code_points, std::int32_t x, std::int32_t y,
                          std::uint32_t colour, bool shadow);
void draw_menu_text(MenuTextBatch& batch, const MenuFont& font, std::string_view text,
                    std::int32_t x, std::int32_t y, std::uint32_t colour, bool shadow);

std::int32_t menu_str_width(const MenuFont& font, std::string_view text);
std::int32_t menu_chain_width(const MenuFont& font, std::optional<std::span<const char32_t>> head,
                              std::optional<std::span<const std::vector<char32_t>>> segments,
                              std::optional<std::span<const char32_t>> tail);
// The code points the font has a glyph for, in order.
std::vector<char32_t> menu_glyph_chars(const MenuFont& font, std::string_view text);

// Splits the text into lines at byte offsets, handing each line to the
// sink with whether it continues the line before (a break inside a line
// rather than at a newline).
using MenuLineSink = platform::FunctionRef<void(std::string_view line, bool continued)>;
void wrap_menu_text(const MenuFont& font, std::string_view text, std::int32_t width,
                    MenuLineSink sink);

}  // namespace client::gui
