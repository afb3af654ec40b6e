/*
 * Checks how components are flattened, copied, split on legacy formatting codes and described as
 * text. Expected trees are put together by hand with the shared fixtures and compared with what
 * the component functions give. The legacy code test runs a table of inputs against lists of
 * Piece, and the description test pins exact output strings. No state passes from one test to
 * another.
 */
#include "calyra-chat/component.hpp"
#include "calyra-chat/style.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace calyra_chat {
namespace {

using namespace test;

// Reduces each part to one string, the text or the translation key. A part that is not text must
// be translatable, because as_translatable is dereferenced without a check.
std::vector<std::string> texts(const std::vector<FormattedText>& parts) {
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.push_back(p.as_text() ? p.as_text()->text : p.as_translatable()->key);
    return out;
}

TEST(TextFlatten, PreOrderKeepsOwnSiblingLists) {
    EXPECT_EQ(texts(text_flatten(text("A"))), std::vector<std::string>{"A"});
    // A holds B and C, and B holds D, so a parent comes before its children and D comes before C.
    const FormattedText a =
        with_siblings(text("A"), {with_siblings(text("B"), {text("D")}), text("C")});
    const auto flat = text_flatten(a);
    EXPECT_EQ(texts(flat), (std::vector<std::string>{"A", "B", "D", "C"}));
    // Flattening does not strip the parts: A still lists its two siblings and B its one.
    EXPECT_EQ(flat[0].siblings().size(), 2u);
    EXPECT_EQ(flat[1].siblings().size(), 1u);
}

TEST(Component, CopiesAreIndependent) {
    Style bold;
    bold.bold = true;
    FormattedText a = with_siblings(styled("A", bold), {text("B")});
    // The copy must be deep. The style is reached through a pointer-like member, so sharing it
    // would let the changes to b below show up in a.
    FormattedText b = a;
    b.style().bold = false;
    b.siblings()[0].style().italic = true;
    append_sibling(b, text("C"));
    EXPECT_EQ(a.style().bold, true);
    EXPECT_FALSE(a.siblings()[0].style().italic);
    EXPECT_EQ(a.siblings().size(), 1u);

    // Siblings and translation arguments are separate lists; appending to one must leave the other
    // at its length.
    FormattedText t =
        new_translatable_component("k", std::nullopt, {PrimitiveOrComponent{std::string("x")}});
    append_sibling(t, text("s"));
    EXPECT_EQ(t.siblings().size(), 1u);
    EXPECT_EQ(t.as_translatable()->args.size(), 1u);
}

// One expected piece of a split text. The defaults let a table row name only the text when no
// colour or bold is wanted.
struct Piece {
    Piece(std::string t, std::optional<std::uint32_t> c = {}, bool b = false)
        : text(std::move(t)), color(c), bold(b) {}
    std::string text;
    std::optional<std::uint32_t> color;
    bool bold;
};

// The bytes C2 A7 are the section sign in UTF-8. Literals are split after it when a hex digit
// follows, because the digit would otherwise be read as part of the escape.
TEST(LegacyCodes, Table) {
    // A sign with an unknown letter, an uppercase letter or nothing after it is dropped and splits
    // nothing. A colour code keeps bold, so in the sixth row B is blue and still bold. A hash
    // takes six characters even when they are no colour: F00Hello loses F00Hel and leaves an
    // uncoloured "lo".
    const std::vector<std::pair<std::string, std::vector<Piece>>> cases = {
        {"\xC2\xA7"
         "cHello",
         {{"Hello", 0xFF5555}}},
        {"\xC2\xA7"
         "c",
         {{"", 0xFF5555}}},
        {"A\xC2\xA7", {{"A", {}}}},
        {"A\xC2\xA7zB", {{"AB", {}}}},
        {"A\xC2\xA7"
         "CB",
         {{"AB", {}}}},
        {"\xC2\xA7"
         "c\xC2\xA7lA\xC2\xA7"
         "9B",
         {{"A", 0xFF5555, true}, {"B", 0x5555FF, true}}},
        {"\xC2\xA7rA", {{"", {}}, {"A", {}}}},
        {"\xC2\xA7#FF0000Hi", {{"Hi", 0xFF0000}}},
        {"\xC2\xA7#F00Hello", {{"lo", {}}}},
        {"\xC2\xA7", {{"", {}}}},
        {"\xC3\xA9\xC2\xA7"
         "a\xE2\x82\xAC",
         {{"\xC3\xA9", {}}, {"\xE2\x82\xAC", 0x55FF55}}},
    };
    for (const auto& [input, want] : cases) {
        const TextComponent c = new_text_component(input);
        // Once a section sign is present the root stays empty and unstyled, and all the text moves
        // into siblings.
        EXPECT_EQ(c.text, "") << input;
        EXPECT_TRUE(c.base.style->is_empty());
        // A wrong count must stop the test here, because the loop indexes siblings by the length
        // of want.
        ASSERT_EQ(c.base.siblings.size(), want.size()) << input;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const auto& part = c.base.siblings[i];
            ASSERT_TRUE(part.as_text());
            EXPECT_EQ(part.as_text()->text, want[i].text) << input;
            EXPECT_TRUE(part.siblings().empty());
            const Style& s = part.style();
            EXPECT_EQ(s.color.has_value(), want[i].color.has_value()) << input;
            // EXPECT does not stop the test, so both optionals are checked again before they are
            // read.
            if (s.color && want[i].color) {
                EXPECT_EQ(s.color->value, *want[i].color) << input;
                EXPECT_FALSE(s.color->name) << input;
            }
            EXPECT_EQ(s.bold.value_or(false), want[i].bold) << input;
        }
    }
    // Without a section sign the text stays on the component itself and no siblings are made.
    for (std::string plain : {"", "Hello"}) {
        const TextComponent c = new_text_component(plain);
        EXPECT_EQ(c.text, plain);
        EXPECT_TRUE(c.base.siblings.empty());
    }
}

TEST(Describe, TextComponents) {
    EXPECT_EQ(calyra_core::description(text("gold")),
              "Text(TextComponent { base: BaseComponent { siblings: [], style: Style { color: "
              "None, shadow_color: None, "
              "bold: None, italic: None, underlined: None, strikethrough: None, obfuscated: None, "
              "click_event: None, "
              "hover_event: None, insertion: None, font: None } }, text: \"gold\" })");
    // 16733525 is 0xFF5555. A colour parsed by name keeps the name, while the same colour taken
    // from a formatting code has none.
    EXPECT_EQ(calyra_core::description(parse_text_color("red")),
              "Some(TextColor { value: 16733525, name: Some(\"red\") })");
    EXPECT_EQ(calyra_core::description(formatting_color(FormattingCode::Red)),
              "TextColor { value: 16733525, name: None }");
    // A value without fields is described by its bare name, with no braces.
    EXPECT_EQ(calyra_core::description(ClickEvent{click::ShowDialog{}}), "ShowDialog");
    EXPECT_EQ(calyra_core::description(ClickEvent{click::ChangePage{3}}), "ChangePage { page: 3 }");
    EXPECT_EQ(
        calyra_core::description(ClickEvent{click::Custom{"minecraft:default", std::nullopt}}),
        "Custom { id: \"minecraft:default\", payload: None }");
    EXPECT_EQ(calyra_core::description(HoverEvent{hover::ShowItem{}}), "ShowItem");
    // The C++ type of each literal picks the variant, so the casts matter: a plain 5 and an
    // int16_t 5 would be described differently.
    const std::vector<PrimitiveOrComponent> args = {std::string("red"), std::int32_t{5},
                                                    std::int16_t{-1}, 1.0f, true};
    EXPECT_EQ(calyra_core::description(args),
              "[String(\"red\"), Integer(5), Short(-1), Float(1.0), Boolean(true)]");

    Style s;
    s.hover_event = HoverEvent{hover::ShowText{text("tip")}};
    const std::string d = calyra_core::description(s);
    EXPECT_NE(d.find("hover_event: Some(ShowText { value: Text(TextComponent { base: BaseComponent "
                     "{ siblings: [], "),
              std::string::npos)
        << d;
    const FormattedText t = new_translatable_component("chat.type.text", std::nullopt, {});
    EXPECT_NE(
        calyra_core::description(t).find(", key: \"chat.type.text\", fallback: None, args: [] })"),
        std::string::npos);
    // The second argument asks for the form with line breaks and four spaces per level; only the
    // beginning of the output is compared.
    const std::string prefix =
        "Text(\n    TextComponent {\n        base: BaseComponent {\n            siblings: [],\n";
    EXPECT_EQ(calyra_core::description(text("a"), true).substr(0, prefix.size()), prefix);
}

}  // namespace
}  // namespace calyra_chat
