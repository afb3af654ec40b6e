/*
 * Compares the NBT written for components, styles, colours and events with hand-built compounds,
 * entry order included. Two tests also pass the written form through receive and read it again,
 * showing what survives the trip: a translation comes back equal, whereas a custom click event
 * without a payload returns with an empty one.
 */
#include "calyra-chat/to_nbt.hpp"

#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/style.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace calyra_chat {
namespace {

using namespace test;

// Both results are dereferenced unchecked, so c must be a compound that reads back as a component.
FormattedText convert_back(const nbt::NbtCompound& c) {
    auto r = receive(nbt::NbtValue::of<nbt::TagKind::Compound>(c));
    return *text_from_nbt_tag(r->root());
}

// Keeps the stored order, so a comparison catches entries that are present but misplaced.
std::vector<std::string> names(const nbt::NbtCompound& c) {
    std::vector<std::string> out;
    for (const auto& [name, value] : c.values) out.push_back(std::string(name.bytes()));
    return out;
}

TEST(TextToNbt, EntryOrder) {
    EXPECT_EQ(text_to_nbt(*text("a").as_text()), compound({{"text", S("a")}}));
    Style bold;
    bold.bold = true;
    // The nested sibling c must end up inside b's own extra list, not beside b.
    const FormattedText tree =
        with_siblings(styled("a", bold), {with_siblings(text("b"), {text("c")})});
    const nbt::NbtCompound c = formatted_text_to_nbt(tree);
    EXPECT_EQ(names(c), (std::vector<std::string>{"text", "bold", "extra"}));
    EXPECT_EQ(c.values[2].second,
              CL({compound({{"text", S("b")}, {"extra", CL({compound({{"text", S("c")}})})}})}));
}

TEST(SerializeTranslatable, WithFallbackAndSiblings) {
    // Without arguments, "with" is still written, as an empty list.
    EXPECT_EQ(serialize_translatable(new_translatable_component("k", std::nullopt, {})),
              compound({{"translate", S("k")}, {"with", CL({})}}));
    Style bold;
    bold.bold = true;
    FormattedText t =
        new_translatable_component("k", "fb %s", {std::string("s"), styled("c", bold)});
    t.style().italic = false;
    append_sibling(t, text("after"));
    const nbt::NbtCompound c = formatted_text_to_nbt(t);
    // The list holds one kind of element, so the string beside a component is wrapped in a
    // compound under an empty name. The italic flag is set but false, and is written as byte 0.
    EXPECT_EQ(c, compound({{"translate", S("k")},
                           {"fallback", S("fb %s")},
                           {"italic", B(0)},
                           {"with", CL({compound({{"", S("s")}}),
                                        compound({{"text", S("c")}, {"bold", B(1)}})})},
                           {"extra", CL({compound({{"text", S("after")}})})}}));
    // Read back, nothing is lost.
    auto back = convert_back(c);
    EXPECT_EQ(back, t);

    // Wrapping happens only when the list is built; here each argument keeps its own tag, with
    // bool becoming a byte.
    EXPECT_EQ(args_to_nbt_tags({std::string("a"), std::string("b")}),
              (std::vector<nbt::NbtValue>{S("a"), S("b")}));
    EXPECT_EQ(args_to_nbt_tags({false, std::int16_t{2}, std::int64_t{3}}),
              (std::vector<nbt::NbtValue>{B(0), nbt::NbtValue::of<nbt::TagKind::Short>(2), L(3)}));
}

TEST(StyleToNbt, FieldsInOrder) {
    Style italic;
    italic.italic = false;
    EXPECT_EQ(style_to_nbt(italic), compound({{"italic", B(0)}}));
    EXPECT_TRUE(style_to_nbt(Style{}).values.empty());

    Style all;
    all.color = parse_text_color("Red");
    // Above the int32 range, so the entry holds the same bits as -16777216.
    all.shadow_color = 0xFF000000u;
    all.bold = all.italic = all.underlined = all.strikethrough = all.obfuscated = true;
    all.click_event = ClickEvent{click::ShowDialog{}};
    all.hover_event = HoverEvent{hover::ShowItem{}};
    all.insertion = "i";
    all.font = "f";
    const nbt::NbtCompound c = style_to_nbt(all);
    EXPECT_EQ(names(c),
              (std::vector<std::string>{"color", "shadow_color", "bold", "italic", "underlined",
                                        "strikethrough", "obfuscated", "click_event", "hover_event",
                                        "insertion", "font"}));
    EXPECT_EQ(c.values[0].second, S("red"));
    EXPECT_EQ(c.values[1].second, I(static_cast<std::int32_t>(0xFF000000u)));
    EXPECT_EQ(c.values[7].second, C({{"action", S("show_dialog")}}));
    EXPECT_EQ(c.values[8].second, C({{"action", S("show_item")}}));
}

TEST(TextColorToNbt, NameOrHex) {
    // The presence of a name decides the form: the same 0xFF5555 is written as red or as #FF5555.
    // Six digits is a minimum, so 0x12 is padded and 0x1234567 keeps seven.
    EXPECT_EQ(text_color_to_nbt(*parse_text_color("red")), S("red"));
    EXPECT_EQ(text_color_to_nbt(*parse_text_color("#ff5555")), S("#FF5555"));
    EXPECT_EQ(text_color_to_nbt(formatting_color(FormattingCode::Red)), S("#FF5555"));
    EXPECT_EQ(text_color_to_nbt(TextColor{0x12, std::nullopt}), S("#000012"));
    EXPECT_EQ(text_color_to_nbt(TextColor{0x1234567, std::nullopt}), S("#1234567"));
}

TEST(EventsToNbt, ClickAndHover) {
    EXPECT_EQ(click_event_to_nbt(ClickEvent{click::ChangePage{4}}),
              compound({{"action", S("change_page")}, {"page", I(4)}}));
    EXPECT_EQ(click_event_to_nbt(ClickEvent{click::SuggestCommand{"/x"}}),
              compound({{"action", S("suggest_command")}, {"command", S("/x")}}));
    // A missing payload is written as an empty compound, since deserialize_click_event yields no
    // event for a custom action without one. The event read back therefore holds an empty BaseNbt,
    // not nullopt.
    const nbt::NbtCompound custom =
        click_event_to_nbt(ClickEvent{click::Custom{"id", std::nullopt}});
    EXPECT_EQ(custom, compound({{"action", S("custom")}, {"id", S("id")}, {"payload", C({})}}));
    auto r = receive(nbt::NbtValue::of<nbt::TagKind::Compound>(custom));
    EXPECT_EQ(deserialize_click_event(r->compound()),
              (ClickEvent{click::Custom{"id", nbt::BaseNbt{}}}));

    EXPECT_EQ(
        hover_event_to_nbt(HoverEvent{hover::ShowEntity{7, text("n")}}),
        compound({{"action", S("show_entity")}, {"id", I(7)}, {"name", C({{"text", S("n")}})}}));
    EXPECT_EQ(hover_event_to_nbt(HoverEvent{hover::ShowText{text("t")}}),
              compound({{"action", S("show_text")}, {"value", C({{"text", S("t")}})}}));
}

TEST(TextToNbt, ModifiedUtf8) {
    // The explicit length 3 keeps the zero byte, which modified UTF-8 encodes as C0 80.
    const nbt::NbtCompound c = text_to_nbt(*text(std::string("a\0b", 3)).as_text());
    // The expected literal is split because \x80b would be read as one longer hex escape.
    EXPECT_EQ(c.values[0].second.get_if<nbt::TagKind::String>()->bytes(),
              std::string_view("a\xC0\x80"
                               "b"));
    // U+1F600 takes four bytes in UTF-8 but is stored as a surrogate pair of three bytes each, six
    // in all.
    const nbt::NbtCompound emoji = text_to_nbt(*text("\xF0\x9F\x98\x80").as_text());
    EXPECT_EQ(emoji.values[0].second.get_if<nbt::TagKind::String>()->size(), 6u);
    EXPECT_EQ(nbt_name_from_str("plain").bytes(), "plain");
}

}  // namespace
}  // namespace calyra_chat
