/*
 * Checks both routes by which a server text becomes a RichText: proxy_nbt_text_convert from NBT,
 * and rich_text_from_formatted from the chat library's components. Results are mostly compared as
 * the short strings describe() makes of a tree. The last test sends the same components down both
 * routes and expects equal trees, so a change to one converter has to be matched in the other.
 * Player ids and the text form of floats have tests of their own.
 */
#include "client-net/text/convert.hpp"
#include "calyra-chat/to_nbt.hpp"

#include "client-net/text/tests/describe.hpp"
#include "client-net/text/tests/snbt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace client_net;
using client_net::testing::describe;
using client_net::testing::snbt;

// Converts from depth 0. In the expected strings "none" means no text at all, unlike '', which is
// a text with nothing in it.
std::string convert(std::string_view s) {
    return describe(proxy_nbt_text_convert(snbt(s), 0));
}

// A list makes its first element the parent and appends the rest after that element's own extra:
// [{text:'a', extra:['x']}, 'b'] gives 'a' with the siblings 'x' and 'b'. One bad element spoils a
// whole list, so ['a', 5] is none, while a bad element inside extra is merely skipped. A string is
// taken literally, even when it looks like JSON.
TEST(TextConvertTest, ServerTextsInTheirForms) {
    struct Case {
        const char* snbt;
        const char* expected;
    };
    // A known type picks the content, so type 'translatable' wins over a text field beside it. An
    // unknown or non-string type is ignored and the fields present decide, with text ahead of
    // translate. Among the arguments, numbers become strings, an array is dropped and {'':'w'}
    // counts as the plain string w. A score with a name of the wrong kind keeps an empty name, but
    // one with no name is none.
    const Case cases[] = {
        {"'Hello'", "'Hello'"},
        {R"('{"text":"x"}')", R"('{"text":"x"}')"},
        {"'\xC2\xA7"
         "cred'",
         "'\xC2\xA7"
         "cred'"},
        {"['a', {text:'b', color:'red'}, 'c']", "'a'+('b'{#FF5555},'c')"},
        {"['a', 5]", "none"},
        {"[]", "none"},
        {"[{text:'a', extra:['x']}, 'b']", "'a'+('x','b')"},
        {"{text:'x', extra:['y', 5, 'z']}", "'x'+('y','z')"},
        {"{type:'text'}", "''"},
        {"{type:'foo', text:'x'}", "'x'"},
        {"{type:'foo'}", "none"},
        {"{type:7, translate:'k'}", "tr(k)[]"},
        {"{translate:'k', text:'t'}", "'t'"},
        {"{text:'t', type:'translatable', translate:'k'}", "tr(k)[]"},
        {"{translate:'k', with:[1, 2.5d, -0.0d, 's', {text:'c'}, [B;1,2], 7b]}",
         "tr(k)[\"1\",\"2.5\",\"-0.0\",\"s\",'c',\"7\"]"},
        {"{translate:'k', with:[1.5f, -3L, {'':'w'}]}", "tr(k)[\"1.5\",\"-3\",\"w\"]"},
        {"{translate:'k', fallback:5}", "tr(k)[]"},
        {"{translate:'k', fallback:'f'}", "tr(k|f)[]"},
        {"{translate:5}", "none"},
        {"{keybind:'key.jump'}", "kb(key.jump)"},
        {"{keybind:1}", "none"},
        {"{score:{name:'Steve', objective:'kills', value:'9'}}", "score(Steve,kills)"},
        {"{score:{objective:'o'}}", "none"},
        {"{score:{name:3, objective:'o'}}", "score(,o)"},
        {"{score:{}}", "none"},
        {"{selector:'all players', separator:{text:', '}}", "sel(all players;', ')"},
        {"{selector:'@a', separator:5}", "sel(@a)"},
        {"{separator:', '}", "none"},
        {"{nbt:'Items[0]', entity:'Steve', interpret:1b}", "nbt(Items[0])"},
        {"{object:'atlas', sprite:'item/apple'}", "atlas(minecraft:blocks,minecraft:item/apple)"},
        {"{sprite:'x:y', atlas:'z'}", "atlas(minecraft:z,x:y)"},
        {"{sprite:'s', atlas:4}", "atlas(minecraft:blocks,minecraft:s)"},
        {"{object:'atlas'}", "none"},
        {"{object:'other', sprite:'s'}", "none"},
        {"{player:'Steve'}", "player(Steve,hat)"},
        {"{player:{id:[I;1,2,3,4]}, hat:0b}", "player(,00000001000000020000000300000004)"},
        {"{player:{name:'A'}, hat:'no'}", "player(A,hat)"},
        {"{player:5}", "none"},
        {"{sprite:'s', fallback:'f'}", "atlas(minecraft:blocks,minecraft:s)|'f'"},
        {"{'':'x'}", "'x'"},
        {"{'':{'':'x'}}", "none"},
        {"5", "none"},
        {"{}", "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(convert(c.snbt), c.expected) << c.snbt;
}

// Hyphens are ignored wherever they stand, and both letter cases are accepted. The 32 digits are
// counted without the hyphens, so 31, 33 or a letter such as g give no id.
TEST(TextConvertTest, PlayerIdTextNeedsExactlyThirtyTwoDigits) {
    const std::string hex = "0000000100000002000000030000000a";
    auto id_of = [](const std::string& id) {
        // The profile itself must be read in every case; a bad id only leaves the id unset.
        auto p = read_text_player_profile(snbt("{id:'" + id + "'}"));
        EXPECT_TRUE(p) << id;
        // Each 64-bit half is padded to 16 digits, so leading zeros take part in the comparison.
        return p && p->id ? fmt::format("{:016x}{:016x}", p->id->most_significant(),
                                        p->id->least_significant())
                          : "none";
    };
    EXPECT_EQ(id_of(hex), hex);
    EXPECT_EQ(id_of("00000001-0000-0002-0000-00030000000A"), hex);
    EXPECT_EQ(id_of("-0-0000001000000020000000300000--00a-"), hex);
    EXPECT_EQ(id_of(hex.substr(1)), "none");
    EXPECT_EQ(id_of(hex + "0"), "none");
    EXPECT_EQ(id_of("g" + hex.substr(1)), "none");
}

TEST(TextConvertTest, NestingStopsBelowOneHundredTwentyEightLevels) {
    // Each "extra" level is one deeper; the top node is at depth 0.
    auto chain = [](int levels) {
        std::string s = "{text:'0'";
        // chain(2) gives {text:'0', extra:[{text:'1', extra:[{text:'2'}]}]}; the second loop
        // closes one object and one list per level.
        for (int i = 1; i <= levels; ++i) s += ", extra:[{text:'" + std::to_string(i) + "'";
        for (int i = 1; i <= levels; ++i) s += "}]";
        return s + "}";
    };
    // Counts the steps down the first siblings. The text must be present, since it is dereferenced
    // without a check.
    auto deepest = [](const std::optional<RichText>& t) {
        int n = 0;
        for (const RichText* p = &*t; !p->siblings.empty(); p = &p->siblings.front()) ++n;
        return n;
    };
    EXPECT_EQ(deepest(proxy_nbt_text_convert(snbt(chain(128)), 0)), 128);
    // The node at depth 129 is dropped and its parent at 128 stays, so this chain ends as deep as
    // the one before.
    EXPECT_EQ(deepest(proxy_nbt_text_convert(snbt(chain(129)), 0)), 128);
    EXPECT_FALSE(proxy_nbt_text_convert(snbt("'x'"), 129));
}

// Values from 0.001 up to but not including 10^7 are written plainly, others with one digit before
// the point and an exponent: 9999999 stays plain, 1.0e7 becomes "1.0E7". At least one digit
// follows the point, and negative zero keeps its sign. The digits are the shortest for the type,
// so 0.1f gives "0.1" and not the longer digits of its value as a double.
TEST(TextConvertTest, GameFloatText) {
    struct F {
        float x;
        const char* text;
    };
    for (const F& c : {F{1.0f, "1.0"}, F{-0.0f, "-0.0"}, F{0.5f, "0.5"}, F{0.1f, "0.1"},
                       F{0.001f, "0.001"}, F{9999999.0f, "9999999.0"}, F{1.0e7f, "1.0E7"},
                       F{0.0001f, "1.0E-4"}, F{1.5e-5f, "1.5E-5"}, F{0.000999f, "9.99E-4"},
                       F{std::numeric_limits<float>::quiet_NaN(), "NaN"},
                       F{std::numeric_limits<float>::infinity(), "Infinity"},
                       F{-std::numeric_limits<float>::infinity(), "-Infinity"}})
        EXPECT_EQ(game_float_text(c.x), c.text) << c.text;
    struct D {
        double x;
        const char* text;
    };
    // 1e300 and -2.5e-300 lie outside the range of float, so these cases fail if the double form
    // narrows its argument.
    for (const D& c :
         {D{1.0, "1.0"}, D{0.1, "0.1"}, D{123456789.0, "1.23456789E8"}, D{1.0e7, "1.0E7"},
          D{0.000999, "9.99E-4"}, D{-2.5e-300, "-2.5E-300"}, D{1e300, "1.0E300"}})
        EXPECT_EQ(game_float_text(c.x), c.text) << c.text;
}

}  // namespace

namespace {

namespace chat = calyra_chat;

chat::FormattedText plain(std::string s) {
    return chat::FormattedText(chat::new_text_component(std::move(s)));
}
chat::FormattedText with_click(chat::ClickEvent::Variant click) {
    chat::FormattedText t = plain("c");
    t.style().click_event = chat::ClickEvent{std::move(click)};
    return t;
}

// The session core's texts reach the game thread as the same tree their NBT
// form converts to.
TEST(FormattedTextConversion, GivesWhatTheNbtFormConvertsTo) {
    // The second text carries section codes, which neither route strips.
    std::vector<chat::FormattedText> cases{plain("düz"), plain("\xC2\xA7"
                                                               "ckırmızı \xC2\xA7lkalın")};
    {
        chat::FormattedText t = plain("styled");
        auto& s = t.style();
        s.color = chat::TextColor{0x123456, std::nullopt};
        s.shadow_color = 0x80FF0000u;
        s.bold = true;
        // False is a value of its own here: left unset, the field would inherit from the parent
        // instead.
        s.italic = false;
        s.obfuscated = false;
        s.hover_event = chat::HoverEvent{chat::hover::ShowText{plain("ipucu")}};
        s.insertion = "ek";
        s.font = "uniform";
        chat::append_sibling(t, plain("child"));
        cases.push_back(std::move(t));
    }
    {
        chat::FormattedText t = plain("named, wide");
        t.style().color = chat::TextColor{0xFF5555, std::string("red")};
        chat::FormattedText wide = plain("wide");
        // One above the largest 24-bit colour, so both routes must leave the colour out. The
        // ShowItem hover below must become hover::Other on both.
        wide.style().color = chat::TextColor{0x1000000, std::nullopt};
        wide.style().hover_event = chat::HoverEvent{chat::hover::ShowItem{}};
        chat::append_sibling(t, std::move(wide));
        cases.push_back(std::move(t));
    }
    // Covers each way an argument turns into a string. 1 << 40 is 1099511627776, which shows that
    // a long is not cut to an int, and the last argument stays a text.
    cases.push_back(
        chat::new_translatable_component("k", "yedek",
                                         {true, std::int16_t{-3}, 7, std::int64_t{1} << 40, 1.5f,
                                          0.25, std::string("s"), plain("c")}));
    cases.push_back(chat::new_translatable_component("k", std::nullopt, {}));
    nbt::BaseNbt payload;
    payload.tag.append("x", nbt::NbtValue{std::int32_t{1}});
    // OpenFile and ShowDialog must come out with no click. The id "menu" gains the default
    // namespace while "a:b" is kept, and the missing payload must match an empty compound.
    for (chat::ClickEvent::Variant click :
         {chat::ClickEvent::Variant{chat::click::OpenUrl{"https://a.b"}},
          chat::ClickEvent::Variant{chat::click::OpenFile{"/etc/passwd"}},
          chat::ClickEvent::Variant{chat::click::RunCommand{"/spawn"}},
          chat::ClickEvent::Variant{chat::click::SuggestCommand{"/msg "}},
          chat::ClickEvent::Variant{chat::click::ShowDialog{}},
          chat::ClickEvent::Variant{chat::click::ChangePage{3}},
          chat::ClickEvent::Variant{chat::click::CopyToClipboard{"kopya"}},
          chat::ClickEvent::Variant{chat::click::Custom{"menu", payload}},
          chat::ClickEvent::Variant{chat::click::Custom{"a:b", std::nullopt}}})
        cases.push_back(with_click(std::move(click)));

    for (const chat::FormattedText& c : cases) {
        const nbt::NbtCompound written = chat::formatted_text_to_nbt(c);
        const auto direct = rich_text_from_formatted(c);
        const auto through_nbt = proxy_nbt_text_convert(written, 0);
        EXPECT_EQ(describe(direct), describe(through_nbt));
        // Two missing texts would also compare equal above, so both must be present before they
        // are dereferenced.
        ASSERT_TRUE(direct && through_nbt);
        if (const auto* custom =
                direct->style.click ? std::get_if<click::Custom>(&*direct->style.click) : nullptr) {
            // The id and payload are compared as values, not through describe(). std::get throws
            // if the other click is of another kind, which fails the test.
            const auto& other = std::get<click::Custom>(*through_nbt->style.click);
            EXPECT_EQ(custom->id, other.id);
            EXPECT_EQ(custom->payload, other.payload);
        }
    }
}

}  // namespace
