#pragma once
// The fonts and text state the widget screen tests lay out and measure
// with, and their literal texts.

#include "client/menus/widget_screen.hpp"

#include "client/gui/tests/fixture_fonts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace client::menus::testing {

inline client_net::RichText literal(std::string t) {
    return client_net::RichText{client_net::content::Literal{std::move(t)}, {}, {}};
}

struct Screens : ::testing::Test {
    gui::testing::FixtureFonts fonts;
    gui::GuiTextState text;
    Screens() { text.fonts = &fonts; }

    std::uint64_t widget_of(const WidgetScreen& s, auto pred) {
        for (std::uint64_t i = 0; i < s.widgets.size(); ++i)
            if (pred(s.widgets[i])) return i;
        return s.widgets.size();
    }
};

}  // namespace client::menus::testing
