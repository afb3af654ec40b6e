// The chat's lines: wrapping, scrolling with the open chat, the kept
// messages and the fading of closed chat lines.

#include "client/gui/hud_draw.hpp"
#include "client/gui/tests/hud_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace client::gui {
namespace {

namespace cn = client_net;
namespace proxy = cn::proxy;
namespace hud = proxy::hud;
using testing::HudFixture;

// Lists the colour of each plain fill in drawing order. Only the first vertex is read, which is
// enough for fills of a single colour.
std::vector<std::int32_t> fill_colours(const DrawListState& store) {
    std::vector<std::int32_t> out;
    for (const DrawLayer& layer : store.layers)
        for (const DrawItem& item : layer.items)
            if (item.pipeline == GuiPipeline::Plain)
                out.push_back(static_cast<std::int32_t>(item.vertices[0].colour));
    return out;
}

// Follows a wrapped message into a chat that is scrolled up: the view must stay on the lines being
// read, and the arrival must be marked.
TEST_F(HudFixture, ChatLinesScrollWithTheOpenChat) {
    for (int i = 0; i < 30; ++i) event(hud::ChatLine{literal_text("m" + std::to_string(i)), {}});
    EXPECT_EQ(state.chat.lines.size(), 30u);
    // Five lines up from the newest. The next message wraps to three lines, so the offset must
    // become 5 + 3 = 8 to keep the same lines in view.
    state.chat.scroll.offset = 5;
    // 150 characters of 6 pixels: lines of 53, 53 and 44.
    event(hud::ChatLine{literal_text(std::string(150, 'x')), {}}, {}, true);
    EXPECT_EQ(state.chat.lines.size(), 33u);
    EXPECT_EQ(state.chat.scroll.offset, 8);
    // Set when a message arrives while the chat is scrolled up; at the bottom it stays 0, as the
    // end of this test checks.
    EXPECT_EQ(state.chat.scroll.second, 1);
    // Lines are stored newest first, so index 0 is the message's last piece: 150 - 53 - 53 = 44
    // characters and a leading space. Its first piece, at index 2, has no indent.
    EXPECT_EQ(state.chat.lines[0].chars.size(), 45u);  // the last line, indented
    EXPECT_EQ(state.chat.lines[0].chars[0].ch, U' ');
    EXPECT_EQ(state.chat.lines[2].chars.size(), 53u);

    std::uint32_t random = 0;
    DrawListState store;
    GuiDrawList list(store, {&fonts, &random}, nullptr, 427, 240);
    // Must run before draw_chat_lines, which draws what this call leaves in chat.visible: 20 of
    // the 33 lines here.
    select_chat_lines(state.chat, true, state.tick_count);
    EXPECT_EQ(state.chat.visible.size(), 20u);
    draw_chat_lines(state.chat, list, 240, true, 1.0f);
    const auto colours = fill_colours(store);
    EXPECT_NE(std::find(colours.begin(), colours.end(), std::int32_t(0x60CC3333u)), colours.end());

    // Scrolled to the bottom a new message neither scrolls nor marks.
    state.chat.scroll = {0, 0, state.chat.scroll.limit};
    event(hud::ChatLine{literal_text("son"), {}}, {}, true);
    EXPECT_EQ(state.chat.scroll.offset, 0);
    EXPECT_EQ(state.chat.scroll.second, 0);
}

// Messages and lines are limited separately. The first message wraps to three lines, so 101
// messages make 103 lines, and both lists are cut to 100 from the oldest end.
TEST_F(HudFixture, ChatKeepsAHundredMessagesAndLines) {
    for (int i = 0; i < 101; ++i)
        event(hud::ChatLine{literal_text(i == 0 ? std::string(150, 'y') : "m"), {}});
    EXPECT_EQ(state.chat.messages.size(), 100u);
    EXPECT_EQ(state.chat.lines.size(), 100u);
    // The rewrap rebuilds from the 100 messages kept: the long one is gone.
    state.chat.needs_rewrap = true;
    // A local copy, so that the stamp raised by the redraw can be compared with the one still in
    // the state.
    std::uint64_t stamp = state.chat_stamp;
    HudLayers layers;
    layers.gui_height = 240;
    draw_chat_element(state.chat, stamp, text, layers, false, 1.0f, state.tick_count);
    EXPECT_GT(stamp, state.chat_stamp);
    EXPECT_FALSE(state.chat.needs_rewrap);
    EXPECT_EQ(state.chat.lines.size(), 100u);
    for (const ChatLine& l : state.chat.lines) EXPECT_EQ(l.chars.size(), 1u);
}

TEST_F(HudFixture, ClosedChatLinesFadeAfterNineSeconds) {
    event(hud::ChatLine{literal_text("a"), {}});
    // Ticks a copy of the state, so each age is counted from the same fresh message. A line that
    // is no longer selected counts as opacity 0.
    const auto alpha_at = [&](int age) {
        HudState copy = state;
        for (int i = 0; i < age; ++i) tick_hud(copy, std::nullopt);
        select_chat_lines(copy.chat, false, copy.tick_count);
        return copy.chat.visible.empty() ? 0.0f : copy.chat.visible[0].opacity;
    };
    EXPECT_EQ(alpha_at(0), 1.0f);
    EXPECT_EQ(alpha_at(180), 1.0f);
    // Fading runs from tick 180 to 200. Halfway through, the opacity is 0.25, the square of the
    // half that is left, and not 0.5.
    EXPECT_FLOAT_EQ(alpha_at(190), 0.25f);
    EXPECT_EQ(alpha_at(200), 0.0f);
    // Open, with at most 20 lines and no scroll: every line, no bar.
    for (int i = 0; i < 19; ++i) event(hud::ChatLine{literal_text("b"), {}});
    // 500 ticks is far beyond the 200 after which a closed chat hides a line; an open chat ignores
    // age.
    select_chat_lines(state.chat, true, state.tick_count + 500);
    EXPECT_EQ(state.chat.visible.size(), 20u);
    std::uint32_t random = 0;
    DrawListState store;
    GuiDrawList list(store, {&fonts, &random}, nullptr, 427, 240);
    draw_chat_lines(state.chat, list, 240, true, 1.0f);
    for (std::int32_t c : fill_colours(store)) {
        // The mask drops the alpha byte, so a bar of these colours would be caught at any opacity.
        EXPECT_NE(static_cast<std::uint32_t>(c) & 0xFFFFFF, 0x3333AAu);
        EXPECT_NE(static_cast<std::uint32_t>(c) & 0xFFFFFF, 0xCCCCCCu);
    }
}

}  // namespace
}  // namespace client::gui
