/*
 * Turns HUD state into sprites, items and texts appended to a GuiDrawList: hotbar, hearts, food,
 * boss bars, action bar and title. draw_status_bars takes its positions from hotbar_layout and
 * hands them to the helpers, while the other draw functions work theirs out from the w × h passed
 * in. Order of recording matters: frames come before the items in them, containers before hearts,
 * and bars before their notches. Nothing is kept between calls, so fading and blinking have to
 * arrive ready in the arguments.
 */
#include "client/gui/hud_draw.hpp"
#include "client/gui/hud_math.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "client/render/game_random.hpp"

#include <fmt/format.h>
#include <array>
#include <cmath>

namespace client::gui {

namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr auto sprite_kind = GuiPipeline::Textured;

std::int32_t width_of(ImageSize size) {
    return static_cast<std::int32_t>(size.width);
}
std::int32_t height_of(ImageSize size) {
    return static_cast<std::int32_t>(size.height);
}

// At its layout size (sprite_sizes.hpp), which the atlas and the texture
// registry keep its texels for.
void sprite(GuiDrawList& list, std::string_view id, std::int32_t x, std::int32_t y,
            ImageSize size) {
    list.sprite(sprite_kind, id, x, y, width_of(size), height_of(size), white);
}

// A text drawn with its centre at x.
void centred_text(GuiDrawList& list, GuiTextState& text, const HudText& component, std::int32_t x,
                  std::int32_t y, std::uint32_t colour) {
    const std::vector<StyledChar> chars = text_runs(text, component);
    // Measured from the same runs that are drawn. An odd width leaves the extra pixel right of x:
    // width 51 starts at x - 25.
    const std::int32_t width = styled_width(text.font_context(), chars);
    list.text(chars, x - width / 2, y, colour, true);
}

void draw_hotbar(GuiDrawList& list, const StatusSnapshot& s, const HotbarLayout& l) {
    sprite(list, "hud/hotbar", l.left, l.top, hud_size::hotbar);
    const std::int32_t selected = std::min<std::int32_t>(s.selected_slot, 8);
    sprite(list, "hud/hotbar_selection", l.selection_left(selected), l.frame_top,
           hud_size::hotbar_selection);
    // Entries 0 to 8 of items are the hotbar and entry 9 is the offhand, whose frame is drawn only
    // when it holds something.
    const auto& offhand = s.items[9];
    if (offhand)
        sprite(list, "hud/hotbar_offhand_left", l.offhand_left, l.frame_top,
               hud_size::hotbar_offhand);
    // An item without an icon still gets its count and bar.
    auto item = [&](const SlotDecoration& d, std::int32_t x, std::int32_t y) {
        if (d.icon) list.item(*d.icon, x, y);
        list.item_decorations(d.count, d.bar, x, y);
    };
    for (std::int32_t k = 0; k < 9; ++k)
        if (const auto& d = s.items[static_cast<std::size_t>(k)])
            item(*d, l.item_left(k), l.item_top);
    if (offhand) item(*offhand, l.offhand_item_left(), l.item_top);
}

void draw_hearts(GuiDrawList& list, const StatusSnapshot& s, const HotbarLayout& l) {
    // Health counts half hearts. The larger of the two values, at least 20, sizes the grid: 45
    // gives 22.5 hearts, so 23 containers in 3 rows, 9 pixels apart. More rows move closer
    // together, down to 3 pixels.
    const float most = static_cast<float>(std::max({s.health, s.display_health, 20}));
    const float hearts = most * 0.5f;
    const std::int32_t rows = std::max(1, static_cast<std::int32_t>(std::ceil(hearts / 10.0f)));
    const std::int32_t step = std::max(12 - rows, 3);
    const auto all = static_cast<std::int32_t>(std::ceil(hearts));
    // The health comes from the server and may be huge: rows wholly above
    // the screen are skipped, the shake's random state stepped past them so
    // that the rows on screen shake as they would otherwise.
    const std::int32_t first_row_bottom = l.icons_top + height_of(hud_size::icon);
    // Rows stack upwards, so the height above the first row's bottom limits how many can show: 240
    // at a step of 3 gives 81 rows, or at most 810 hearts.
    const std::int32_t rows_on_screen = std::max(first_row_bottom / step + 1, 1);
    const std::int32_t n =
        static_cast<std::int32_t>(std::min<std::int64_t>(all, std::int64_t{rows_on_screen} * 10));
    const bool shaking = s.kind == StatusKind::Shaking;
    render::GameRandom random(static_cast<std::int64_t>(s.heart_seed * 312871u));
    // The loop starts at the highest heart and takes one random value for each, so the hearts left
    // out own the first all - n values of the sequence.
    if (shaking) random.skip(static_cast<std::uint64_t>(all - n));
    // Runs downwards so that lower rows are painted over upper ones where the step is smaller than
    // the icon.
    for (std::int32_t i = n - 1; i >= 0; --i) {
        const std::int32_t x = l.heart_left(i % 10);
        std::int32_t y = l.icons_top - (i / 10) * step;
        if (shaking) {
            y += random.next(1);
        }
        // Heart i covers half hearts 2i + 1 and 2i + 2. With health 5, hearts 0 and 1 are full,
        // heart 2 is half because 4 + 1 equals 5, and heart 3 gets no health sprite. The product
        // is taken in 64 bits to avoid overflow.
        const std::int64_t twice = 2 * std::int64_t{i};
        sprite(list, s.blinking ? "hud/heart/container_blinking" : "hud/heart/container", x, y,
               hud_size::icon);
        // Recorded beneath the health sprite, so it stays uncovered where display_health is
        // larger: with health 5 and display_health 8, heart 3 shows only the full blinking sprite.
        if (s.blinking && twice < s.display_health)
            sprite(list,
                   twice + 1 == s.display_health ? "hud/heart/half_blinking"
                                                 : "hud/heart/full_blinking",
                   x, y, hud_size::icon);
        if (twice < s.health)
            sprite(list, twice + 1 == s.health ? "hud/heart/half" : "hud/heart/full", x, y,
                   hud_size::icon);
    }
}

void draw_food(GuiDrawList& list, const StatusSnapshot& s, const HotbarLayout& l) {
    for (std::int32_t k = 0; k < 10; ++k) {
        const std::int32_t x = l.food_left(k), y = l.icons_top;
        sprite(list, "hud/food_empty", x, y, hud_size::icon);
        // Food 7 fills icons 0 to 2, where j is 1, 3 and 5, halves icon 3, where j is 7, and
        // leaves the other six empty.
        const std::int32_t j = 2 * k + 1;
        if (j < s.food)
            sprite(list, "hud/food_full", x, y, hud_size::icon);
        else if (j == s.food)
            sprite(list, "hud/food_half", x, y, hud_size::icon);
    }
}

}  // namespace

void draw_status_bars(GuiDrawList& list, GuiTextState& text, const StatusSnapshot& s,
                      std::int32_t w, std::int32_t h) {
    const HotbarLayout layout = hotbar_layout(w, h);
    if (s.show_hotbar) draw_hotbar(list, s, layout);
    if (s.kind != StatusKind::Hidden) {
        draw_hearts(list, s, layout);
        draw_food(list, s, layout);
        sprite(list, "hud/experience_bar_background", layout.bar_left, layout.bar_top,
               hud_size::bar);
    }
    if (s.held_name) {
        HudText name = literal_text(*s.held_name);
        // Has to be set before the runs are built, since both the width and the drawn text come
        // from them.
        if (s.custom_name) name.style.italic = true;
        const std::vector<StyledChar> chars = text_runs(text, name);
        const std::int32_t width = styled_width(text.font_context(), chars);
        const std::int32_t y =
            s.kind == StatusKind::Hidden ? layout.bare_name_top : layout.name_top;
        // Keeps the value within the top byte; the shift would drop the higher bits of a larger
        // one.
        const auto alpha = static_cast<std::uint32_t>(std::clamp(s.name_alpha, 0, 255));
        list.text(chars, (w - width) / 2, y, (alpha << 24) | 0xFFFFFFu, true);
    }
}

std::string_view boss_bar_colour_name(std::uint8_t colour) {
    static constexpr std::array<std::string_view, 7> names{"pink",   "blue",   "red",  "green",
                                                           "yellow", "purple", "white"};
    // A number past the table falls back to the last name, white.
    return colour < names.size() ? names[colour] : names.back();
}

std::optional<std::string_view> boss_bar_overlay_name(std::uint8_t overlay) {
    static constexpr std::array<std::string_view, 4> names{"notched_6", "notched_10", "notched_12",
                                                           "notched_20"};
    // 0 means no overlay, 1 to 4 pick notched_6 to notched_20, and larger values also give none.
    if (overlay == 0 || overlay > names.size()) return std::nullopt;
    return names[overlay - 1];
}

void draw_boss_bar_sprites(GuiDrawList& list, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::string_view colour, std::string_view kind,
                           std::optional<std::string_view> overlay) {
    const std::int32_t w = width_of(hud_size::bar), h = height_of(hud_size::bar);
    list.sprite_region(sprite_kind, fmt::format("boss_bar/{}_{}", colour, kind), w, h, 0, 0, x, y,
                       width, h, white);
    // Takes the same kind and width as the bar, so the notches of the progress part end where the
    // progress ends.
    if (overlay)
        list.sprite_region(sprite_kind, fmt::format("boss_bar/{}_{}", *overlay, kind), w, h, 0, 0,
                           x, y, width, h, white);
}

void draw_boss_bar_list(const HudState& state, GuiDrawList& list, GuiTextState& text,
                        std::span<const std::int32_t> widths, std::int32_t w, std::int32_t h) {
    list.new_batch();
    const std::int32_t cx = w / 2;
    const std::int32_t x = cx - width_of(hud_size::bar) / 2;
    std::int32_t y = 12;
    // Stops at the shorter of the two lists, so a bar without a width of its own is not drawn.
    const std::size_t n = std::min(state.boss_bars.size(), widths.size());
    for (std::size_t i = 0; i < n; ++i) {
        const HudBossBar& bar = state.boss_bars[i];
        const std::string_view colour = boss_bar_colour_name(bar.colour);
        const auto overlay = boss_bar_overlay_name(bar.overlay);
        draw_boss_bar_sprites(list, x, y, width_of(hud_size::bar), colour, "background", overlay);
        if (widths[i] > 0)
            draw_boss_bar_sprites(list, x, y, widths[i], colour, "progress", overlay);
        centred_text(list, text, bar.name, cx, y - 9, white);
        y += 19;
        // Tested after drawing, so the first bar appears even in a low window. With h 270 the
        // limit is 90: bars go at 12, 31, 50, 69 and 88, and 107 ends the loop.
        if (y >= h / 3) break;
    }
}

void draw_action_bar(const HudState& state, GuiDrawList& list, GuiTextState& text,
                     std::int32_t alpha, std::int32_t w, std::int32_t h) {
    if (!state.action_bar) return;
    list.new_batch();
    list.push_transform();
    list.translate(static_cast<float>(w / 2), static_cast<float>(h - 68));
    // alpha must lie in 0 to 255, here and in draw_title, because it is shifted into the top byte
    // without a clamp.
    centred_text(list, text, *state.action_bar, 0, -4,
                 (static_cast<std::uint32_t>(alpha) << 24) | 0xFFFFFFu);
    list.pop_transform();
}

void draw_title(const HudState& state, GuiDrawList& list, GuiTextState& text, std::int32_t alpha,
                std::int32_t w, std::int32_t h) {
    if (!state.title) return;
    const std::uint32_t colour = (static_cast<std::uint32_t>(alpha) << 24) | 0xFFFFFFu;
    list.new_batch();
    list.push_transform();
    list.translate(static_cast<float>(w / 2), static_cast<float>(h / 2));
    list.push_transform();
    // The scale also multiplies the offset: with h 270, the title's y of -10 lands 40 pixels above
    // the middle, at 95. Popping it before the subtitle keeps the two scales from multiplying, so
    // the subtitle's 5 lands 10 below the middle, at 145.
    list.scale(4);
    centred_text(list, text, *state.title, 0, -10, colour);
    list.pop_transform();
    if (state.subtitle) {
        list.push_transform();
        list.scale(2);
        centred_text(list, text, *state.subtitle, 0, 5, colour);
        list.pop_transform();
    }
    list.pop_transform();
}

}  // namespace client::gui
