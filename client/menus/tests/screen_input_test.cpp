// What a click or a key does on the open widget screen's text.

#include "client/menus/screen_input.hpp"
#include "client/menus/tests/screen_fixture.hpp"

#include <gtest/gtest.h>

namespace client::menus {
namespace {

namespace cn = client_net;
using testing::literal;
using ScreenInput = testing::Screens;

TEST_F(ScreenInput, ATextBlockRunsTheClickOfTheCharacterUnderThePointer) {
    auto d = std::make_shared<cn::Dialog>();
    WidgetScreen s = new_widget_screen(screen_source::Dialog{d, std::nullopt});
    auto linked = [&](std::string t, std::string url) {
        cn::RichText r = literal(std::move(t));
        r.style.click = cn::click::OpenUrl{std::move(url)};
        return gui::text_runs(text, r);
    };
    // "xab" over "c": x and c plain, a and b linked.
    StyledLine top = gui::text_runs(text, literal("x"));
    // Appending the linked runs to x's own makes a single line with three stretches: no click, the
    // first address, the second address.
    for (const StyledLine& part : {linked("a", "https://a"), linked("b", "https://b")})
        top.insert(top.end(), part.begin(), part.end());
    s.widgets.emplace_back(widget::TextBlock{{top, gui::text_runs(text, literal("c"))}}, 100, 30);
    // Three outcomes stay apart: an empty string when activate_widget gives no response, the
    // address when the last request is an OpenUrl, and "?" for a response without one. A "?" met
    // in the sweep below is recorded like an address and fails the comparison.
    auto url_at = [&](std::optional<CursorPoint> at) -> std::string {
        const auto r = activate_widget(s, text, 0, at, false);
        if (!r) return "";
        const auto* open = r->requests.empty()
                               ? nullptr
                               : std::get_if<screen_request::OpenUrl>(&r->requests.back());
        return open != nullptr ? open->url : "?";
    };
    // Without a pointer (the keyboard), the first linked character's.
    EXPECT_EQ(url_at(std::nullopt), "https://a");
    std::vector<std::string> across_top, across_bottom;
    // Sweeping x pixel by pixel spares the test from knowing glyph widths. An address is recorded
    // only when it differs from the last one recorded: a, a, b, b leaves a, b, while a return from
    // b to a would add a third entry.
    for (std::int32_t x = -5; x < 105; ++x) {
        const std::string top_url = url_at(CursorPoint{x, 5});
        if (!top_url.empty() && (across_top.empty() || across_top.back() != top_url))
            across_top.push_back(top_url);
        // Repeats are not folded here, as a single hit on the second line is already a failure.
        if (std::string bottom = url_at(CursorPoint{x, 14}); !bottom.empty())
            across_bottom.push_back(bottom);
    }
    EXPECT_EQ(across_top, (std::vector<std::string>{"https://a", "https://b"}));
    EXPECT_TRUE(across_bottom.empty());
    EXPECT_EQ(url_at(CursorPoint{50, 40}), "");  // below both lines
}

}  // namespace
}  // namespace client::menus
