/*
 * Holds the chat as wrapped lines, picks the rows to show and draws them upwards from the lower
 * left. New messages and re-wrapping both go through add_chat_message; draw_chat_element re-wraps
 * if asked, selects rows into chat.visible and has draw_chat_lines fill the layer. Storing the
 * message in chat.messages is left to the caller, and a message absent there loses its lines at
 * the next rewrap. chat_style_at repeats the drawing geometry for hit tests, so positions must
 * change in both places.
 */
#include "client/gui/hud_chat.hpp"

#include "client/gui/change_stamp.hpp"

#include <algorithm>
#include <cmath>

namespace client::gui {

HudChat::HudChat() = default;
HudChat::HudChat(const HudChat&) = default;
HudChat& HudChat::operator=(const HudChat&) = default;
HudChat::HudChat(HudChat&&) noexcept = default;
HudChat& HudChat::operator=(HudChat&&) noexcept = default;
HudChat::~HudChat() = default;

namespace {

constexpr std::int32_t open_rows = 20;
constexpr std::int32_t closed_rows = 10;

std::uint32_t alpha_byte(double v) {
    // Clamped before the cast, because converting a double outside the target's range is
    // undefined. 127.5 becomes 127.
    return static_cast<std::uint32_t>(std::clamp(std::floor(v), 0.0, 255.0));
}

void fill(GuiDrawList& list, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
          std::uint32_t colour) {
    list.quad(GuiPipeline::Plain, x1, y1, x0, y0, colour, colour);
}

}  // namespace

void add_chat_message(HudChat& chat, GuiTextState& text, const HudText& message, std::uint64_t tick,
                      bool keep_scroll) {
    const std::vector<StyledSpan> spans = flatten_component(text.text_context(), message);
    const FontContext fonts = text.font_context();
    auto advance = [&](const SpanStyle& style, char32_t cp) {
        return glyph_advance(fonts, style, cp);
    };
    for (StyledLine& line : wrap_spans_indented(spans, chat_wrap_width, advance)) {
        ChatScroll& s = chat.scroll;
        // Each new line pushes the shown ones back by one, so the offset grows with it, up to 20
        // less than the line count before the push. With 60 lines, offset 5 becomes 6 and offset
        // 40 stays 40; with 15 lines the cap is negative, so the chat returns to the newest line
        // and the mark is cleared.
        if (keep_scroll && s.offset > 0) {
            s.second = 1;
            const std::int64_t most = static_cast<std::int64_t>(chat.lines.size()) - 20;
            std::int64_t scrolled = std::min<std::int64_t>(std::int64_t{s.offset} + 1, most);
            if (scrolled <= 0) {
                scrolled = 0;
                s.second = 0;
            }
            s.offset = static_cast<std::int32_t>(scrolled);
        }
        chat.lines.push_front({std::move(line), tick});
    }
    while (chat.lines.size() > chat_history_limit) chat.lines.pop_back();
    chat.scroll.limit = static_cast<std::int32_t>(chat.lines.size());
}

void rewrap_chat(HudChat& chat, GuiTextState& text) {
    chat.lines.clear();
    // add_chat_message puts lines in front, so starting from the oldest message leaves the newest
    // first. Passing false keeps the offset untouched.
    for (auto it = chat.messages.rbegin(); it != chat.messages.rend(); ++it)
        add_chat_message(chat, text, it->text, it->tick, false);
    chat.scroll.limit = static_cast<std::int32_t>(chat.lines.size());
    chat.needs_rewrap = false;
}

void select_chat_lines(HudChat& chat, bool open, std::uint64_t tick_count) {
    const std::int64_t n = static_cast<std::int64_t>(chat.lines.size());
    // Counts the lines from the offset to the oldest: 25 lines at offset 10 give 15 rows open and
    // 10 closed. An offset past the end gives none.
    const std::int64_t k =
        std::clamp<std::int64_t>(n - chat.scroll.offset, 0, open ? open_rows : closed_rows);
    chat.visible.clear();
    visible_chat_lines(
        {chat.lines.size(), chat.scroll.offset, open, tick_count},
        [&](std::size_t i) { return chat.lines[i].tick; }, 0, static_cast<std::int32_t>(k),
        chat.visible);
}

void draw_chat_element(HudChat& chat, std::uint64_t& chat_stamp, GuiTextState& text,
                       HudLayers& layers, bool open, float opacity, std::uint64_t tick_count) {
    if (chat.needs_rewrap) {
        // The new stamp makes both caches miss, since the same line indices may now stand for
        // different text.
        chat_stamp = change_stamp();
        rewrap_chat(chat, text);
    }
    select_chat_lines(chat, open, tick_count);
    std::optional<ChatCache>& cache = chat.caches[open ? 1 : 0];
    const bool unchanged = cache && cache->stamp == chat_stamp && cache->opacity == opacity &&
                           cache->visible == chat.visible;
    if (!unchanged) cache = ChatCache{chat_stamp, opacity, chat.visible};
    const std::int32_t height = layers.gui_height;
    hud_layer(layers, open ? chat_open_slot : 6, unchanged,
              [&](GuiDrawList& list) { draw_chat_lines(chat, list, height, open, opacity); });
}

void draw_chat_lines(const HudChat& chat, GuiDrawList& list, std::int32_t gui_height, bool open,
                     float opacity) {
    if (chat.lines.empty()) return;
    const std::int32_t b = gui_height - 40;
    list.push_transform();
    list.translate(4, 0);
    for (const VisibleChatLine& v : chat.visible) {
        // Row 0 is the lowest. At a GUI height of 270, b is 230, so row 0 spans 221 to 230 and row
        // 2 spans 203 to 212.
        const std::int32_t y = b - 9 * v.row;
        fill(list, -4, y - 9, 328, y, alpha_byte(v.opacity * 0.5 * 255) << 24);
    }
    for (const VisibleChatLine& v : chat.visible) {
        if (v.index >= chat.lines.size()) continue;
        // The opacity is mapped to a range from a tenth to full: at 0.5 an unfaded line gets 0.55
        // × 255, floored to 140.
        const std::uint32_t t =
            alpha_byte(static_cast<double>(v.opacity) * (opacity * 0.9 + 0.1) * 255);
        if (t == 0) continue;
        const std::int32_t y = b - 9 * v.row;
        list.text(chat.lines[v.index].chars, 0, y - 8, (t << 24) | 0xFFFFFFu, true);
        fill(list, -4, y - 9, -2, y, (t << 24) | 0xD0D0D0u);
    }
    const auto n = static_cast<std::int64_t>(chat.lines.size());
    const auto v = static_cast<std::int64_t>(chat.visible.size());
    if (open && n > 0 && n != v) {
        // s is the negated y of the bar's bottom. With 50 lines, 20 shown, offset 10 and b 230,
        // the bar is 180 × 180 / 450 = 72 high and s is 36 - 230 = -194, so it runs from 122 to
        // 194.
        const std::int64_t s = (9 * v * chat.scroll.offset) / n - b;
        const std::int64_t height = (9 * v) * (9 * v) / (9 * n);
        const std::uint32_t alpha = s > 0 ? 0xAA : 0x60;
        const std::uint32_t colour = chat.scroll.second != 0 ? 0xCC3333u : 0x3333AAu;
        const auto top =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(-s - height, INT32_MIN, INT32_MAX));
        const auto bottom =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(-s, INT32_MIN, INT32_MAX));
        fill(list, 324, top, 326, bottom, (alpha << 24) | colour);
        fill(list, 325, top, 326, bottom, (alpha << 24) | 0xCCCCCCu);
    }
    list.pop_transform();
}

const SpanStyle* chat_style_at(HudChat& chat, GuiTextState& text, std::int32_t gui_height,
                               std::int32_t x, std::int32_t y) {
    const std::int64_t n = static_cast<std::int64_t>(chat.lines.size());
    const std::int64_t k = std::clamp<std::int64_t>(n - chat.scroll.offset, 0, open_rows);
    const SpanStyle* found = nullptr;
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    for (std::int64_t row = k - 1; row >= 0; --row) {
        const std::int64_t index = chat.scroll.offset + row;
        if (index < 0 || index >= n) continue;
        // Equals the text position y - 8 in draw_chat_lines, where b is gui_height - 40; the x of
        // 4 below matches its translation.
        const float line_y = static_cast<float>(gui_height - 48 - 9 * row);
        const TextLayout layout = layout_text_glyphs(
            text.font_context(), chat.lines[static_cast<std::size_t>(index)].chars, 4, line_y,
            0xFFFFFFFFu, false, true, 0);
        auto hit = [&](const SpanStyle& style, float gx, float gy, float width) {
            if (px >= gx && px < gx + width && py >= gy && py < gy + 9) {
                // Copied into the chat because layout ends with this row. The returned pointer
                // therefore refers to storage that a later hit overwrites.
                chat.style_under_point = style;
                found = &chat.style_under_point;
            }
        };
        for (const GlyphQuad& glyph : layout.glyphs)
            hit(glyph.style, glyph.x, glyph.y, glyph.advance);
        for (const BlankBox& blank : layout.blanks) hit(blank.style, blank.x, blank.y, blank.width);
    }
    return found;
}

}  // namespace client::gui
