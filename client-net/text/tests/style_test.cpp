/*
 * Feeds small SNBT snippets to the readers of text styles and click events and checks what comes
 * back. Two helpers do the parsing, so a case is just its text and the expected result: style()
 * turns the outcome into a short string for comparison, click() hands back the optional event
 * itself. The recurring rule is that a value of the wrong type or form is dropped without an
 * error, leaving an empty description or no event.
 */
#include "client-net/text/convert.hpp"
#include "client-net/text/dialog.hpp"

#include "client-net/text/tests/describe.hpp"
#include "client-net/text/tests/snbt.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net;
using client_net::testing::describe_style;
using client_net::testing::snbt;

// Reads at nesting depth 0. A style with nothing set is described as an empty string, so "" in the
// table means the input was ignored.
std::string style(std::string_view s) {
    return describe_style(read_span_style(snbt(s), 0));
}

TEST(TextStyleTest, EachKeyOnItsOwn) {
    struct Case {
        const char* snbt;
        const char* expected;
    };
    // Colour digits after # are read as a hexadecimal number, not as web shorthand: #f00 is
    // 0x000F00, and #1000000 is one past the largest value. A float list for shadow_color is red,
    // green, blue, alpha but prints alpha first, and 0.5 * 255 = 127.5 is cut to 7F. A long keeps
    // its low 32 bits, so 4294967297 (2^32 + 1) becomes 1. Flags take numbers of different types,
    // nonzero being true, but no strings. Of two equal keys the first wins.
    const Case cases[] = {
        {"{color:'#00FF00'}", "{#00FF00}"},
        {"{color:'#00ff00'}", "{#00FF00}"},
        {"{color:'#f00'}", "{#000F00}"},
        {"{color:'#+12'}", "{#000012}"},
        {"{color:'#1000000'}", ""},
        {"{color:'#'}", ""},
        {"{color:'#+'}", ""},
        {"{color:'#-1'}", ""},
        {"{color:'#GG0000'}", ""},
        {"{color:'#FFFFFFFFF'}", ""},
        {"{color:''}", ""},
        {"{color:5}", ""},
        {"{color:'dark_purple'}", "{#AA00AA}"},
        {"{color:'grey'}", ""},
        {"{color:'Red'}", ""},
        {"{shadow_color:-16777216}", "{shadow=FF000000}"},
        {"{shadow_color:[1.0f, 0.5f, 0.0f, 1.0f]}", "{shadow=FFFF7F00}"},
        {"{shadow_color:[1.0f, 0.0f, 0.0f]}", ""},
        {"{shadow_color:[{'':1.0f}, 0.0f, 0.0f, 1.0f]}", "{shadow=FFFF0000}"},
        {"{shadow_color:[1.0f, 'x', 0.0f, 1.0f]}", ""},
        {"{shadow_color:2.9d}", "{shadow=00000002}"},
        {"{shadow_color:4294967297L}", "{shadow=00000001}"},
        {"{shadow_color:1e30d}", "{shadow=FFFFFFFF}"},
        {"{shadow_color:'red'}", ""},
        {"{bold:1b}", "{bold=1}"},
        {"{bold:0b}", "{bold=0}"},
        {"{bold:'true'}", ""},
        {"{italic:0.0d, underlined:2, strikethrough:0s, obfuscated:-1L}",
         "{italic=0,underlined=1,strikethrough=0,obfuscated=1}"},
        {"{hover_event:{action:'show_text', value:'hi'}}", "{hover='hi'}"},
        {"{hover_event:{action:'show_item', id:'stone'}}", "{hover=other}"},
        {"{hover_event:{action:'show_text'}}", ""},
        {"{hover_event:{value:'hi'}}", ""},
        {"{hover_event:{}}", ""},
        {"{font:'x:y'}", "{font=x:y}"},
        {"{font:'uniform'}", "{font=minecraft:uniform}"},
        {"{insertion:''}", "{insertion=}"},
        {"{color:'red', color:'blue'}", "{#FF5555}"},
        {"'bare'", ""},
        {"['a']", ""},
        {"{}", ""},
    };
    // EXPECT lets the remaining cases run after a failure, and the streamed SNBT names the one
    // that failed.
    for (const Case& c : cases) EXPECT_EQ(style(c.snbt), c.expected) << c.snbt;
}

std::optional<SpanClickEvent> click(std::string_view s, std::uint32_t depth = 0) {
    return read_click_event(snbt(s), depth);
}

// Text arguments come back verbatim: a URL that does not parse as one and a command with its slash
// are both kept. Action names are case-sensitive, and open_file gives no event at all.
TEST(TextStyleTest, ClickEventsAreDataAndLocalFilesAreRefused) {
    auto page = click("{action:'change_page', page:3.7d}");
    ASSERT_TRUE(page);
    // A fractional page is cut, 3.7 to 3, while the string '3' is refused.
    EXPECT_EQ(std::get<click::ChangePage>(*page).page, 3);
    EXPECT_FALSE(click("{action:'change_page', page:'3'}"));
    auto url = click("{action:'open_url', url:'not a url'}");
    ASSERT_TRUE(url);
    EXPECT_EQ(std::get<click::OpenUrl>(*url).url, "not a url");
    auto run = click("{action:'run_command', command:'/kill @e'}");
    ASSERT_TRUE(run);
    EXPECT_EQ(std::get<click::RunCommand>(*run).command, "/kill @e");
    EXPECT_EQ(
        std::get<click::SuggestCommand>(*click("{action:'suggest_command', command:'/a'}")).command,
        "/a");
    EXPECT_EQ(
        std::get<click::CopyToClipboard>(*click("{action:'copy_to_clipboard', value:'v'}")).value,
        "v");
    EXPECT_FALSE(click("{action:'open_file', path:'/etc/passwd'}"));
    EXPECT_FALSE(click("{action:'open_url', url:5}"));
    EXPECT_FALSE(click("{action:'OPEN_URL', url:'u'}"));
    EXPECT_FALSE(click("{url:'u'}"));
    EXPECT_FALSE(click("{}"));
    EXPECT_FALSE(click("'open_url'"));

    // An id without a namespace gets minecraft:, and a missing payload leaves the event valid with
    // an empty payload.
    auto custom = click("{action:'custom', id:'menu'}");
    ASSERT_TRUE(custom);
    EXPECT_EQ(std::get<click::Custom>(*custom).id, "minecraft:menu");
    EXPECT_FALSE(std::get<click::Custom>(*custom).payload);
    auto with_payload = click("{action:'custom', id:'a:b', payload:{x:1}}");
    ASSERT_TRUE(with_payload);
    const auto& payload = std::get<click::Custom>(*with_payload).payload;
    ASSERT_TRUE(payload);
    const auto x = client_net::NbtRef(*payload).get("x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->as<std::int32_t>(), 1);
}

TEST(TextStyleTest, ShowDialogNeedsAnInlineDialogWithinTheDepth) {
    // A dialog given by name yields no event; the same action with the dialog written out as a
    // compound does.
    EXPECT_FALSE(click("{action:'show_dialog', dialog:'minecraft:some_dialog'}"));
    const char* inline_dialog = "{action:'show_dialog', dialog:{type:'notice', title:'T'}}";
    auto shown = click(inline_dialog);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(std::get<click::ShowDialog>(*shown).dialog);
    // The same input on both sides of the limit: depth 15 is the last one accepted.
    EXPECT_TRUE(click(inline_dialog, 15));
    EXPECT_FALSE(click(inline_dialog, 16));
}

}  // namespace
