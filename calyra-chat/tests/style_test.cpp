/*
 * Exercises the ways a Style or its parts are produced: colour text, JSON values, received NBT,
 * one style laid over another, and formatting codes applied in turn or read from bytes. The JSON
 * and NBT tests share a theme: a field of the wrong kind is left unset while its neighbours are
 * still read. Colours are compared by value and name, since a hex colour carries no name even when
 * its value matches a named one.
 */
#include "calyra-chat/style.hpp"

#include "calyra-buf/cursor.hpp"
#include "fixtures.hpp"
#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

namespace calyra_chat {
namespace {

using namespace test;

// The text must be valid JSON, since the parse result is dereferenced without looking at its
// error.
platform::json::Value json(std::string_view text) {
    return *platform::json::parse(text);
}

TEST(ParseTextColor, Table) {
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> value;
        std::optional<std::string_view> name;
    };
    // A plus sign may precede the digits, but # or #+ alone is no number. The limit is on the
    // value, not the length: #000000001 has nine digits and gives 1, while #100000000 needs 33
    // bits and fails. Values above 24 bits, such as 0x1234567, are kept whole. Names match in
    // either case and come back in lower case.
    const Case cases[] = {
        {"#", {}, {}},
        {"#+", {}, {}},
        {"#+ff", 0xFF, {}},
        {"#-1", {}, {}},
        {"#FfAa00", 0xFFAA00, {}},
        {"#100000000", {}, {}},
        {"#000000001", 1, {}},
        {"#1234567", 0x1234567, {}},
        {"Red", 0xFF5555, "red"},
        {"RED", 0xFF5555, "red"},
        {"Dark_Red", 0xAA0000, "dark_red"},
        {"grey", {}, {}},
        {"reset", {}, {}},
        {"", {}, {}},
        {"#ff 00", {}, {}},
    };
    for (const auto& c : cases) {
        const auto got = parse_text_color(c.text);
        // Asserted rather than expected, because the lines below dereference c.value whenever got
        // holds a colour.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->value, *c.value) << c.text;
        EXPECT_EQ(got->name.has_value(), c.name.has_value()) << c.text;
        if (c.name) {
            EXPECT_EQ(*got->name, *c.name);
        }
    }
}

TEST(StyleFromValue, ReadsWhatItCanAndNeverFails) {
    for (auto text : {"\"red\"", "5", "[1]", "null"})
        EXPECT_TRUE(style_from_value(json(text)).is_empty()) << text;
    EXPECT_FALSE(style_from_value(json(R"({"bold": 1})")).bold);
    EXPECT_FALSE(style_from_value(json(R"({"shadow_color": -1})")).shadow_color);
    EXPECT_FALSE(style_from_value(json(R"({"shadow_color": 1.0})")).shadow_color);
    // 4294967297 is 2^32 + 1, and only its low 32 bits are kept, giving 1; -1 and 1.0 are refused
    // instead.
    EXPECT_EQ(style_from_value(json(R"({"shadow_color": 4294967297})")).shadow_color, 1u);
    const Style s = style_from_value(json(
        R"({"color": "nope", "bold": true, "italic": false, "insertion": "ins", "font": "minecraft:uniform",
            "click_event": {"action": "open_url", "url": "x"}, "hover_event": {"action": "show_item"}})"));
    EXPECT_FALSE(s.color);
    EXPECT_EQ(s.bold, true);
    EXPECT_EQ(s.italic, false);
    EXPECT_EQ(s.insertion, "ins");
    EXPECT_EQ(s.font, "minecraft:uniform");
    EXPECT_FALSE(s.click_event);
    EXPECT_FALSE(s.hover_event);
}

TEST(StyleFromNbt, KindsAndClickEvents) {
    // Flags need a byte: int 1 leaves bold unset, byte 2 counts as true, and byte 0 is a set
    // false. The int -1 becomes 0xFFFFFFFF, the same 32 bits read as unsigned.
    auto r =
        receive(C({{"bold", I(1)},
                   {"italic", B(2)},
                   {"underlined", B(0)},
                   {"shadow_color", I(-1)},
                   {"color", S("#ff5555")},
                   {"insertion", S("ins")},
                   {"hover_event", C({{"action", S("show_item")}})},
                   {"click_event", C({{"action", S("run_command")}, {"command", S("/say hi")}})}}));
    const Style s = style_from_nbt(r->compound());
    EXPECT_FALSE(s.bold);
    EXPECT_EQ(s.italic, true);
    EXPECT_EQ(s.underlined, false);
    EXPECT_EQ(s.shadow_color, 0xFFFFFFFFu);
    EXPECT_EQ(s.color, (TextColor{0xFF5555, std::nullopt}));
    EXPECT_EQ(s.insertion, "ins");
    EXPECT_FALSE(s.hover_event);
    ASSERT_TRUE(s.click_event);
    EXPECT_EQ(*s.click_event, ClickEvent{click::RunCommand{"/say hi"}});

    EXPECT_FALSE(style_from_nbt(receive(C({{"shadow_color", L(1)}}))->compound()).shadow_color);
    // A string that is not modified UTF-8 reads as the empty text.
    nbt::NbtCompound bad;
    // The byte 0xFF occurs in no modified UTF-8 text. The field must end up set to an empty
    // string, not unset.
    bad.values.emplace_back(
        nbt::to_mutf8("insertion"),
        nbt::NbtValue::of<nbt::TagKind::String>(nbt::Mutf8String::from_bytes(std::string("\xFF"))));
    EXPECT_EQ(style_from_nbt(receive(nbt::NbtValue::of<nbt::TagKind::Compound>(bad))->compound())
                  .insertion,
              "");
}

TEST(DeserializeClickEvent, Table) {
    using R = tl::expected<std::optional<ClickEvent>, ChatError>;
    // Three outcomes are told apart: an event, an empty optional when a needed entry is missing or
    // of the wrong kind, and an error when action is a string naming no known kind. With action
    // given twice the first counts. A custom payload that is not a compound is wrapped in one
    // under the empty name, so int 7 becomes {"": 7}.
    const std::vector<std::pair<nbt::NbtValue, R>> cases = {
        {C({{"action", S("change_page")}, {"page", L(3)}}), std::optional<ClickEvent>{}},
        {C({{"action", S("change_page")}, {"page", I(3)}}), ClickEvent{click::ChangePage{3}}},
        {C({{"action", S("open_url")}}), std::optional<ClickEvent>{}},
        {C({{"action", S("open_url")}, {"url", S("https://example.invalid")}}),
         ClickEvent{click::OpenUrl{"https://example.invalid"}}},
        {C({{"action", S("open_file")}, {"path", S("/etc/passwd")}}),
         ClickEvent{click::OpenFile{"/etc/passwd"}}},
        {C({{"action", S("show_dialog")}}), ClickEvent{click::ShowDialog{}}},
        {C({{"action", S("copy_to_clipboard")}, {"value", S("v")}}),
         ClickEvent{click::CopyToClipboard{"v"}}},
        {C({{"action", S("hover")}}), tl::unexpected(ChatError::unknown_click_action("hover"))},
        {C({{"action", S("")}}), tl::unexpected(ChatError::unknown_click_action(""))},
        {C({{"action", I(1)}}), std::optional<ClickEvent>{}},
        {C({{"action", S("show_dialog")}, {"action", S("nope")}}), ClickEvent{click::ShowDialog{}}},
        {C({{"action", S("custom")}, {"id", S("x")}}), std::optional<ClickEvent>{}},
        {C({{"action", S("custom")}, {"id", S("x")}, {"payload", I(7)}}),
         ClickEvent{click::Custom{"x", nbt::BaseNbt{{}, compound({{"", I(7)}})}}}},
        {C({{"action", S("custom")}, {"id", S("x")}, {"payload", C({})}}),
         ClickEvent{click::Custom{"x", nbt::BaseNbt{{}, {}}}}},
    };
    for (const auto& [value, want] : cases) {
        auto r = receive(value);
        EXPECT_EQ(deserialize_click_event(r->compound()), want) << nbt::debug(value);
    }
}

// A false flag and a zero shadow colour count as set, so they replace true and 5; only the unset
// colour falls through to base.
TEST(OverlayStyle, OverlayWinsWhereItSetsAField) {
    Style base;
    base.bold = true;
    base.color = parse_text_color("red");
    base.shadow_color = 5;
    Style overlay;
    overlay.bold = false;
    overlay.shadow_color = 0;
    const Style s = overlay_style(base, overlay);
    EXPECT_EQ(s.bold, false);
    EXPECT_EQ(s.color, base.color);
    EXPECT_EQ(s.shadow_color, 0u);
    EXPECT_EQ(base.bold, true);
}

TEST(ApplyFormatting, ResetKeepsShadowInsertionAndClick) {
    Style s;
    s.shadow_color = 1;
    s.insertion = "i";
    s.click_event = ClickEvent{click::ShowDialog{}};
    apply_formatting(s, FormattingCode::Gold);
    apply_formatting(s, FormattingCode::Bold);
    // Bold leaves the earlier gold in place, and a colour from a formatting code carries no name.
    EXPECT_EQ(s.color, (TextColor{0xFFAA00, std::nullopt}));
    apply_formatting(s, FormattingCode::Reset);
    EXPECT_FALSE(s.color);
    EXPECT_FALSE(s.bold);
    EXPECT_EQ(s.shadow_color, 1u);
    EXPECT_EQ(s.insertion, "i");
    EXPECT_TRUE(s.click_event);
}

TEST(ReadFormattingCode, OutOfRangeIsBlackAndEndOfDataFails) {
    // Codes are varints. 0x15 (21) is still Reset, but 0x16 (22) falls back to Black, as does the
    // five-byte 0xFFFFFFFF. The fallback consumes the whole varint, which at_end confirms.
    const std::pair<std::vector<std::uint8_t>, FormattingCode> cases[] = {
        {{0x16}, FormattingCode::Black},
        {{0x15}, FormattingCode::Reset},
        {{0x01}, FormattingCode::DarkBlue},
        {{0x00}, FormattingCode::Black},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, FormattingCode::Black},
    };
    for (const auto& [bytes, want] : cases) {
        calyra_buf::Cursor c(bytes);
        EXPECT_EQ(read_formatting_code(c), want);
        EXPECT_TRUE(c.at_end());
    }
    // The high bit of 0x80 announces another byte that is not there; the read fails but has
    // already consumed the first one.
    const std::vector<std::uint8_t> cut{0x80};
    calyra_buf::Cursor c(cut);
    auto r = read_formatting_code(c);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "failed to fill whole buffer");
    EXPECT_TRUE(c.at_end());
}

}  // namespace
}  // namespace calyra_chat
