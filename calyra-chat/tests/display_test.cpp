/*
 * Checks how components become plain text. The helper plain wraps a template in a translatable
 * component and renders it, which the template and argument tests use to compare final strings.
 * Other tests look at the component tree that translation gives, at the order in which nested
 * parts are written, and at a sink that runs out of room.
 */
#include "calyra-chat/display.hpp"

#include "calyra-chat/language.hpp"
#include "calyra-chat/style.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace calyra_chat {
namespace {

using namespace test;
using P = PrimitiveOrComponent;

// Keys below are not in the built-in table, so the fallback or the key
// itself is the template.
std::string plain(std::string tmpl, std::vector<P> args, bool as_fallback = true) {
    // The two forms differ when the template is malformed: "%1x" as a fallback shows the absent
    // key, but as the key itself it shows "%1x".
    const FormattedText t =
        as_fallback
            ? new_translatable_component("quenk.test.absent", std::move(tmpl), std::move(args))
            : new_translatable_component(std::move(tmpl), std::nullopt, std::move(args));
    return formatted_text_to_string(t);
}

TEST(Translate, Templates) {
    const std::string a = "a", b = "b";
    // A missing argument gives nothing, and a positional placeholder does not advance the plain %s
    // counter, so "%2$s %s" gives "b a". A position is one digit: %9$s is merely out of range,
    // while %10$s below is malformed. In "x\xC2\xA7%s" the sign is dropped before the argument is
    // put in, so the "a" of "ay" is not taken as a code.
    const std::tuple<std::string, std::vector<P>, std::string> cases[] = {
        {"Hello %s", {std::string("Bob")}, "Hello Bob"},
        {"", {}, ""},
        {"100%%", {}, "100%"},
        {"100%", {}, "100%"},
        {"%d", {}, "%d"},
        {"%%%", {}, "%%"},
        {"%s and %s", {a}, "a and "},
        {"%2$s %1$s", {a, b}, "b a"},
        {"%1$s %1$s", {a, b}, "a a"},
        {"[%0$s%9$s]", {a, b}, "[]"},
        {"%2$s %s", {a, b}, "b a"},
        {"%s%s", {a, b}, "ab"},
        {"\xC2\xA7"
         "cred \xC2\xA7lbold",
         {},
         "red bold"},
        {"x\xC2\xA7%s", {std::string("ay")}, "xay"},
        {"%1$s",
         {std::string("\xC2\xA7"
                      "ab")},
         "b"},
        {"caf\xC3\xA9 %\xC3\xA9", {}, "caf\xC3\xA9 %\xC3\xA9"},
    };
    for (const auto& [tmpl, args, want] : cases) EXPECT_EQ(plain(tmpl, args), want) << tmpl;
    // A malformed positional placeholder shows the key.
    for (std::string bad : {"%1", "%1$", "%1x", "%10$s"})
        EXPECT_EQ(plain(bad, {a}), "quenk.test.absent") << bad;
    // Without a fallback the key is the template, placeholders filled.
    EXPECT_EQ(plain("a%sb", {std::int32_t{5}}, false), "a5b");
    EXPECT_EQ(plain("%1x", {}, false), "%1x");
}

TEST(Translate, ComponentShape) {
    const auto t = new_translatable_component("quenk.test.absent", "x%sy", {std::string("A")});
    const auto c = translate_component(t);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text, "");
    // The literal runs and the arguments become siblings in template order, under an empty root.
    EXPECT_EQ(c->base.siblings, (std::vector<FormattedText>{text("x"), text("A"), text("y")}));
    EXPECT_EQ(translate_component(new_translatable_component("quenk.test.absent", "plain", {})),
              *text("plain").as_text());
    // The three empty texts are the run before the placeholder, the missing argument and the run
    // after it.
    EXPECT_EQ(translate_component(new_translatable_component("quenk.test.absent", "%s", {}))
                  ->base.siblings,
              (std::vector<FormattedText>{text(""), text(""), text("")}));
    // A malformed template gives no component at all, and the display then falls back to the key.
    EXPECT_FALSE(translate_component(new_translatable_component("quenk.test.absent", "%1", {})));
}

TEST(Translate, ArgumentTexts) {
    Style red;
    red.color = parse_text_color("red");
    // Numbers are written with the fewest digits that identify them and without an exponent. So
    // 0.1f stays "0.1", 3.0f loses its fraction and 1e20 is written out in full, while negative
    // zero keeps its sign.
    const std::pair<P, std::string> cases[] = {
        {P{true}, "true"},
        {P{std::int16_t{-5}}, "-5"},
        {P{std::int32_t{0}}, "0"},
        {P{std::int64_t{42}}, "42"},
        {P{1.5f}, "1.5"},
        {P{3.0f}, "3"},
        {P{0.1f}, "0.1"},
        {P{150.0}, "150"},
        {P{1e20}, "100000000000000000000"},
        {P{0.001}, "0.001"},
        {P{0.05}, "0.05"},
        {P{-0.0}, "-0"},
        {P{std::numeric_limits<float>::infinity()}, "inf"},
        {P{-std::numeric_limits<double>::infinity()}, "-inf"},
        {P{std::numeric_limits<float>::quiet_NaN()}, "NaN"},
        {P{with_siblings(styled("r", red), {text("s")})}, "rs"},
    };
    for (const auto& [arg, want] : cases) {
        EXPECT_EQ(plain("%s", {arg}), want) << want;
        EXPECT_EQ(plain("%1$s", {arg}), want) << want;
        // Direct conversion must agree with both placeholder forms.
        EXPECT_EQ(translation_arg_to_text(arg).text, want);
    }
}

TEST(Display, WalksTheTreeInReadingOrder) {
    EXPECT_EQ(formatted_text_to_string(with_siblings(text(""), {text("a"), text("b"), text("c")})),
              "abc");
    // The malformed fallback makes this component show its key, quenk.bad.
    const FormattedText broken = new_translatable_component("quenk.bad", "%1x", {});
    EXPECT_EQ(formatted_text_to_string(with_siblings(text(""), {text("a"), broken, text("b")})),
              "aquenk.badb");
    // The argument is written with its own siblings inside the angle brackets; the siblings of the
    // translation itself come after the closing one.
    FormattedText t = new_translatable_component("quenk.test.absent", "<%s>",
                                                 {with_siblings(text("x"), {broken})});
    append_sibling(t, with_siblings(text("!"), {text("?")}));
    EXPECT_EQ(formatted_text_to_string(t), "<xquenk.bad>!?");
    // A key in the built-in table gives its text, arguments ignored.
    EXPECT_EQ(formatted_text_to_string(
                  new_translatable_component("menu.quit", std::nullopt, {std::string("x")})),
              std::string(*get_translation("menu.quit")));
}

TEST(Display, RefusedPieceStopsTheWriting) {
    const FormattedText t = with_siblings(text("ab"), {text("cd"), text("ef")});
    std::string out;
    // The limit is five bytes. "ab" and "cd" use four, and "ef" would make six, so it is refused
    // whole, nothing of it is written and the display reports failure.
    calyra_core::BoundedSink sink(out, 5);
    EXPECT_FALSE(formatted_text_display(t, sink));
    EXPECT_EQ(out, "abcd");
}

}  // namespace
}  // namespace calyra_chat
