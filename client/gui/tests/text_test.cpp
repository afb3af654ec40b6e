// Styled text: section codes, flattening of server texts, glyph layout with
// its bars and bounds, the quads of glyphs, measuring and texture keys.

#include "client/gui/glyph_layout.hpp"
#include "client/gui/styled_text.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/text_measure.hpp"
#include "client/gui/texture_key.hpp"

#include "platform/base/text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace client::gui {
namespace {

using testing::FixtureFonts;
namespace cn = client_net;

// Drops the styles, so that a test can compare the characters alone.
std::u32string chars_of(const std::vector<StyledChar>& chars) {
    std::u32string out;
    for (const auto& c : chars) out += c.ch;
    return out;
}

// Runs the change on the span part of a fresh TextStyle, so whatever the change does not set keeps
// its default.
SpanStyle style_with(auto&& change) {
    TextStyle t;
    change(t.span);
    return SpanStyle(std::move(t));
}

TEST(SectionCodes, ConsumeCodesAndChangeTheStyleOfWhatFollows) {
    struct Case {
        std::string text;
        std::u32string chars;
    };
    // The sign takes whichever character follows it, so x, g and the space vanish as well; a sign
    // at the very end vanishes alone.
    const Case cases[] = {
        {"abc", U"abc"},
        {"abc\u00A7", U"abc"},
        {"\u00A7xa\u00A7gb\u00A7 c", U"abc"},
        {"\u00A7\u015Fq", U"q"},  // the multi-byte character after the sign goes with it
        {"", U""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chars_of(apply_section_codes(spans_from_str(c.text))), c.chars) << c.text;

    // Capital letters work as codes too. The first b is bold, the a is green and no longer bold,
    // and the last b is italic and still green, because a format adds to the colour before it.
    auto out = apply_section_codes(spans_from_str("\u00A7Lb\u00A7Aa\u00A7ob"));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].style.bold());
    // A colour switches every format off, explicitly.
    EXPECT_EQ(out[1].style.span().colour, 0x55FF55u);
    EXPECT_EQ(out[1].style.span().bold, false);
    EXPECT_TRUE(out[2].style.italic());
    EXPECT_EQ(out[2].style.span().colour, 0x55FF55u);

    // Codes never cross spans; §r returns to the span's own style.
    const SpanStyle bold_red = style_with([](cn::SpanStyle& s) {
        s.bold = true;
        s.colour = 0xFF0000;
    });
    // The first span ends in a lone sign, and the c that opens the second must not be read as its
    // code. So c keeps bold red, n underlines y, and r gives z the bold red back.
    std::vector<StyledSpan> spans{{"x\u00A7", SpanStyle()}, {"c\u00A7ny\u00A7rz", bold_red}};
    auto crossed = apply_section_codes(spans);
    EXPECT_EQ(chars_of(crossed), U"xcyz");
    EXPECT_TRUE(crossed[1].style.same(bold_red));
    EXPECT_TRUE(crossed[2].style.underlined());
    EXPECT_TRUE(crossed[3].style.same(bold_red));
    // Characters share one style until a code changes it.
    auto shared = apply_section_codes(spans_from_str("ab"));
    EXPECT_TRUE(shared[0].style.same(shared[1].style));

    // The two ways of making spans differ on empty text: pushing it adds nothing, while
    // spans_from_str still returns one span.
    std::vector<StyledSpan> list;
    push_styled_span(list, "", SpanStyle());
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(spans_from_str("").size(), 1u);
    EXPECT_EQ(id_without_minecraft_prefix("minecraft:stone"), "stone");
    EXPECT_EQ(id_without_minecraft_prefix("minecraft:"), "");
    // The prefix is matched with its case and only at its full spelling; other namespaces are left
    // in place.
    EXPECT_EQ(id_without_minecraft_prefix("Minecraft:stone"), "Minecraft:stone");
    EXPECT_EQ(id_without_minecraft_prefix("custom:x"), "custom:x");
}

cn::RichText literal(std::string text) {
    return cn::RichText{cn::content::Literal{std::move(text)}, {}, {}};
}

// Ends each span with a bar, so the expected strings show where spans begin and end: "A| and |B|"
// is three spans.
std::string joined(const std::vector<StyledSpan>& spans) {
    std::string out;
    for (const auto& s : spans) out += s.text + "|";
    return out;
}

// A pack's 5 MiB title, a server's text of many siblings and a format that
// repeats an argument which repeats itself: each is cut while it is
// flattened, at a code point, to what a screen could show.
TEST(Flattening, LongTextsAreCutToTheDisplayLimit) {
    std::map<std::string, std::string, std::less<>> table{
        {"deathScreen.title", std::string(5 << 20, 'x')}};
    std::string repeat;
    for (int i = 0; i < 100; ++i) repeat += "%1$s";
    table["repeat"] = repeat;
    // The lookup returns a pointer into the table, or null for a missing key. The table is
    // captured by reference, so it has to outlive the context.
    const TextContext context{[&](std::string_view k) -> const std::string* {
                                  auto it = table.find(k);
                                  return it == table.end() ? nullptr : &it->second;
                              },
                              {}};
    // The limit applies to a whole flattened text, so the sizes of all its spans are added up.
    const auto bytes = [](const std::vector<StyledSpan>& spans) {
        std::size_t n = 0;
        for (const StyledSpan& s : spans) n += s.text.size();
        return n;
    };
    const auto translated = [](std::string key) {
        return cn::RichText{cn::content::Translatable{std::move(key), std::nullopt, {}}, {}, {}};
    };
    // Each x is one byte, so the cut can fall anywhere and the result has exactly the limit's
    // length.
    EXPECT_EQ(bytes(flatten_component(context, translated("deathScreen.title"))),
              max_display_text_bytes);

    cn::RichText many = literal("ö");  // two bytes: the cut falls between code points
    for (int i = 0; i < 20000; ++i) many.siblings.push_back(literal("aö"));
    const auto spans = flatten_component(context, many);
    // Uncut, this would be 2 + 20000 × 3 = 60002 bytes. As the cut may not split the two bytes of
    // an ö, the result can end just short of the limit, so the test allows a small range.
    EXPECT_LE(bytes(spans), max_display_text_bytes);
    EXPECT_GT(bytes(spans), max_display_text_bytes - 3);
    // The cut lies in the last span, so that is where half a character would show.
    EXPECT_TRUE(platform::text::is_valid_utf8(spans.back().text));

    // Ten levels of a hundred repeats would be 100^10 copies.
    cn::RichText nested = literal("ab");
    // Each round moves the text so far into the argument of a new one, so the tree itself stays
    // ten levels deep; only flattening multiplies it.
    for (int level = 0; level < 10; ++level) {
        cn::content::Translatable t{"repeat", std::nullopt, {}};
        t.args.emplace_back(cn::Box<cn::RichText>(std::move(nested)));
        nested = cn::RichText{std::move(t), {}, {}};
    }
    EXPECT_EQ(bytes(flatten_component(context, nested)), max_display_text_bytes);
}

TEST(Flattening, TranslationsArgumentsKeybindsAndDepth) {
    std::map<std::string, std::string, std::less<>> table{
        {"two", "%s and %s"},  {"swap", "%2$s then %1$s"},
        {"mix", "%s,%1$s,%s"}, {"pct", "100%% sure"},
        {"bad", "50%"},        {"badpos", "%1$%"},
        {"zero", "%0$s"},      {"far", "%3$s"},
        {"odd", "%d"},         {"key.jump", "Zıpla"},
    };
    TextContext context{[&](std::string_view k) -> const std::string* {
                            auto it = table.find(k);
                            return it == table.end() ? nullptr : &it->second;
                        },
                        {}};
    // Passes one plain string and one component, so the expected results cover both forms of
    // argument.
    auto translate = [&](std::string key, std::optional<std::string> fallback = std::nullopt) {
        cn::content::Translatable t{std::move(key), std::move(fallback), {}};
        t.args.emplace_back(std::string("A"));
        t.args.emplace_back(cn::Box<cn::RichText>(literal("B")));
        return joined(flatten_component(context, cn::RichText{std::move(t), {}, {}}));
    };
    EXPECT_EQ(translate("two"), "A| and |B|");
    EXPECT_EQ(translate("swap"), "B| then |A|");
    // A numbered argument does not advance the count of the plain ones: the last %s still takes
    // the second argument, B.
    EXPECT_EQ(translate("mix"), "A|,|A|,|B|");
    EXPECT_EQ(translate("pct"), "100% sure|");
    // A format that cannot be followed is shown whole and unchanged, in one span. The cases are a
    // percent sign at the end, a position without its s, position 0, position 3 with two
    // arguments, and a letter other than s.
    for (const char* literal_format : {"bad", "badpos", "zero", "far", "odd"})
        EXPECT_EQ(translate(literal_format), table[literal_format] + "|") << literal_format;
    // For a key that the table lacks, the fallback text is used, and without a fallback the key
    // itself.
    EXPECT_EQ(translate("missing", "yedek"), "yedek|");
    EXPECT_EQ(translate("missing"), "missing|");

    // Counting from 0, Q is name 9 and F is name 10; these are the names that the reload and use
    // bindings must show below.
    const std::vector<KeybindName> keys = keybind_translations(
        std::vector<std::string>{"W", "S", "A", "D", "Boşluk", "", "", "", "", "Q", "F"},
        std::vector<std::size_t>{0, 9, 10, 4});
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[1].translation_key, "key.drop");
    EXPECT_EQ(keys[2].translation_key, "key.drovstrike.reload");
    EXPECT_EQ(keys[2].key_name, "Q");
    context.keybinds = keys;
    auto keybind = [&](std::string id) {
        return joined(flatten_component(context, cn::RichText{cn::content::Keybind{id}, {}, {}}));
    };
    EXPECT_EQ(keybind("key.drovstrike.use"), "F|");
    // Without bindings the id is looked up as a translation, and if the table has none the id
    // itself is shown.
    context.keybinds = {};
    EXPECT_EQ(keybind("key.jump"), "Zıpla|");
    EXPECT_EQ(keybind("key.nothing"), "key.nothing|");

    // Bold set on a parent reaches its siblings' subtrees until one unsets it.
    cn::RichText root = literal("a");
    root.style.bold = true;
    root.siblings.push_back(literal("b"));
    cn::RichText off = literal("c");
    off.style.bold = false;
    off.siblings.push_back(literal("d"));
    root.siblings.push_back(off);
    auto spans = flatten_component(context, root);
    // The spans come depth first, as a, b, c, d. The d sets nothing itself and is not bold,
    // because it inherits from c and not from the root.
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_TRUE(spans[0].style.bold());
    EXPECT_TRUE(spans[1].style.same(spans[0].style));  // an empty style shares its parent's
    EXPECT_FALSE(spans[2].style.bold());
    EXPECT_FALSE(spans[3].style.bold());

    cn::RichText deep = literal("x");
    // Seventy parents around the first text make 71 levels, depths 0 to 70. The six deepest are
    // left out, which gives 65 spans.
    for (int i = 0; i < 70; ++i) {
        cn::RichText parent = literal("x");
        parent.siblings.push_back(std::move(deep));
        deep = std::move(parent);
    }
    EXPECT_EQ(flatten_component(context, deep).size(), 65u);  // depths 0 to 64

    cn::RichText head{cn::content::Object{cn::text_object::AtlasSprite{"a", "b"}, {}}, {}, {}};
    auto object = flatten_component(context, head);
    ASSERT_EQ(object.size(), 1u);
    // An object has no text of its own, so it takes up one character, U+FFFC, here in its three
    // UTF-8 bytes; the style carries what to draw.
    EXPECT_EQ(object[0].text, "\xEF\xBF\xBC");
    EXPECT_TRUE(object[0].style->object.has_value());
}

// The context points at fonts and random, so the random state carries over from one layout to the
// next within a test.
struct LayoutFixture : ::testing::Test {
    FixtureFonts fonts;
    std::uint32_t random = 1;
    FontContext context{&fonts, &random};

    // Every text starts at x 10, y 20; the positions expected below are measured from there.
    TextLayout layout(const std::vector<StyledChar>& chars, std::uint32_t colour = 0xFFFFFFFF,
                      bool shadow = false, bool blanks = false, std::uint32_t background = 0) {
        return layout_text_glyphs(context, chars, 10, 20, colour, shadow, blanks, background);
    }
};

TEST_F(LayoutFixture, EmptyTextBackgroundBlanksAndBars) {
    auto empty = layout({});
    EXPECT_TRUE(empty.glyphs.empty());
    EXPECT_FALSE(empty.bounds);
    // A background colour gives even an empty text a panel. It starts one pixel left of the text,
    // 10 - 1 = 9, ends at 20 + 9 = 29, and has a negative depth to lie behind the glyphs.
    auto panel = layout({}, 0xFFFFFFFF, false, false, 0x40000000);
    ASSERT_TRUE(panel.background);
    EXPECT_EQ(panel.background->x0, 9);
    EXPECT_EQ(panel.background->y1, 29);
    EXPECT_EQ(panel.background->depth, -0.01f);
    EXPECT_EQ(panel.bounds->x1, 10);

    const SpanStyle underlined = style_with([](cn::SpanStyle& s) { s.underlined = true; });
    std::vector<StyledChar> text{{U'a', underlined}, {U' ', underlined}, {U'b', underlined}};
    auto laid = layout(text);
    EXPECT_EQ(laid.glyphs.size(), 2u);  // the space draws nothing
    EXPECT_TRUE(laid.blanks.empty());
    ASSERT_EQ(laid.effects.size(), 3u);  // but has its bar
    EXPECT_EQ(laid.effects[0].x0, 9);    // the first bar starts one pixel left of the text
    EXPECT_EQ(laid.effects[0].x1, 16);
    EXPECT_EQ(laid.effects[1].x0, 16);  // the next starts where the last ended
    EXPECT_EQ(laid.effects[1].y0, 28);
    // The a advances by 6 and the space by 4, so the b stands at 10 + 6 + 4 = 20.
    EXPECT_EQ(laid.glyphs[1].x, 20);
    // Blanks are listed only when the caller asks for them; the layout above left the same space
    // out.
    auto with_blanks = layout(text, 0xFFFFFFFF, false, true);
    ASSERT_EQ(with_blanks.blanks.size(), 1u);
    EXPECT_EQ(with_blanks.blanks[0].width, 4);
}

TEST_F(LayoutFixture, BoldShadowAndStyleColours) {
    const SpanStyle bold = style_with([](cn::SpanStyle& s) { s.bold = true; });
    auto bold_layout = layout({{U'a', bold}, {U'a', SpanStyle()}});
    // Bold adds one pixel to the usual advance of 6, which moves the next glyph from 16 to 17.
    EXPECT_EQ(bold_layout.glyphs[0].advance, 7);
    EXPECT_EQ(bold_layout.glyphs[1].x, 17);
    EXPECT_EQ(bold_layout.glyphs[0].bold_offset, 1);
    // Bounds grow by 0.1 on each side of a bold glyph; no shadow growth.
    EXPECT_FLOAT_EQ(bold_layout.bounds->x0, 9.9f);
    EXPECT_FLOAT_EQ(bold_layout.bounds->y1, 28.1f);

    auto shadowed = layout({{U'a', SpanStyle()}}, 0xFF808080, true);
    // With no shadow colour in the style, the shadow is the text colour with each channel divided
    // by four, 0x80 to 0x20, and the alpha kept.
    EXPECT_EQ(shadowed.glyphs[0].shadow_colour, 0xFF202020u);
    EXPECT_EQ(shadowed.bounds->x1, 16);  // right edge 15 + 1 of the shadow
    EXPECT_EQ(layout({{U'a', SpanStyle()}}).glyphs[0].shadow_colour, 0u);

    const SpanStyle own = style_with([](cn::SpanStyle& s) {
        s.colour = 0x123456;
        s.shadow_colour = 0x80112233;
    });
    auto half = layout({{U'a', own}}, 0x80FFFFFF);
    // The style replaces red, green and blue, while the alpha still comes from the colour of the
    // whole text, so a fading text fades its coloured parts too.
    EXPECT_EQ(half.glyphs[0].colour, 0x80123456u);
    EXPECT_EQ(half.glyphs[0].shadow_colour, 0x40112233u);  // floor(128/255 × 128/255 × 255) = 64
    // A shadow colour in the style counts even though the shadow flag is off. At full alpha it
    // passes through unchanged.
    EXPECT_EQ(layout({{U'a', own}}, 0xFFFFFFFF).glyphs[0].shadow_colour, 0x80112233u);

    TextStyle sprite_style;
    sprite_style.object = cn::text_object::AtlasSprite{"minecraft:gui", "icon"};
    sprite_style.span.bold = true;
    // The object in the style is what turns the character U+FFFC into a sprite glyph.
    auto sprite = layout({{0xFFFC, SpanStyle(sprite_style)}});
    ASSERT_EQ(sprite.glyphs.size(), 1u);
    EXPECT_EQ(sprite.glyphs[0].advance, 9);
    EXPECT_TRUE(std::holds_alternative<SpriteGlyph>(sprite.glyphs[0].source));
    // The sprite reaches one pixel above the text's own y of 20.
    EXPECT_EQ(sprite.bounds->y0, 19);
    // The sprite's 9 and the 2.5 of the h make 11.5, and the width is rounded up to 12.
    EXPECT_EQ(styled_width(context, std::vector<StyledChar>{{0xFFFC, SpanStyle(sprite_style)},
                                                            {U'h', SpanStyle()}}),
              12);
}

TEST_F(LayoutFixture, ObfuscatedGlyphsChangeOnEveryLayoutButSpacesStay) {
    const SpanStyle magic = style_with([](cn::SpanStyle& s) { s.obfuscated = true; });
    std::vector<StyledChar> text{{U'a', magic}, {U' ', magic}};
    auto first = layout(text);
    EXPECT_TRUE(first.obfuscated);
    // The replacement is sought among glyphs of width 6, the advance of a, so the text around it
    // does not shift while the glyphs change.
    EXPECT_EQ(fonts.last_width, 6);
    auto second = layout(text);
    EXPECT_NE(first.glyphs[0].source.index(), 1u);
    // The same letter must land on another part of the texture, since each layout picks anew from
    // the random state that the last one left behind.
    EXPECT_NE(std::get<FontGlyph>(first.glyphs[0].source).u0,
              std::get<FontGlyph>(second.glyphs[0].source).u0);
    EXPECT_EQ(second.glyphs.size(), 1u);  // the space stayed a blank
    EXPECT_FALSE(layout({{U'a', SpanStyle()}}).obfuscated);
}

struct Quad {
    QuadCorners corners;
    float depth;
    std::uint32_t colour;
};

// Keeps the quads in the order they are emitted, because that order is part of what the tests
// check.
std::vector<Quad> quads_of(const GlyphQuad& glyph, bool flat) {
    std::vector<Quad> out;
    auto sink = [&](const QuadCorners& c, float d, std::uint32_t colour) {
        out.push_back({c, d, colour});
    };
    emit_glyph_quads(glyph, flat, sink);
    return out;
}

TEST(GlyphQuads, OrderDepthsItalicAndHeads) {
    FontGlyph shape{0, 1, 0, 1, 0, 5, 0, 8, 0};
    GlyphQuad plain{shape, SpanStyle(), 10, 20, 0xFFFFFFFF, 0, 0, 1, 6};
    EXPECT_EQ(quads_of(plain, false).size(), 1u);
    GlyphQuad shadowed = plain;
    shadowed.shadow_colour = 0xFF3F3F3F;
    auto two = quads_of(shadowed, false);
    // The shadow comes first, one pixel to the right at 10 + 1 = 11, and the text lies 0.03 in
    // front of it.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].colour, 0xFF3F3F3Fu);
    EXPECT_EQ(two[0].corners[0].x, 11);
    EXPECT_FLOAT_EQ(two[1].depth - two[0].depth, 0.03f);

    GlyphQuad bold = shadowed;
    bold.style = style_with([](cn::SpanStyle& s) { s.bold = true; });
    bold.bold_offset = 1;
    auto four = quads_of(bold, false);
    // Bold draws both shadow and text twice, shadows first. The second shadow starts at 10, plus 1
    // for the shadow, plus 1 for bold, less the 0.1 by which bold glyphs grow.
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[1].colour, shadowed.shadow_colour);
    EXPECT_FLOAT_EQ(four[1].corners[0].x, 12 - 0.1f);
    EXPECT_FLOAT_EQ(four[3].depth - four[2].depth, 0.001f);
    // Flat output gives up the depths, so only the order of the quads keeps the text above its
    // shadow.
    for (const Quad& q : quads_of(bold, true)) EXPECT_EQ(q.depth, 0);

    GlyphQuad italic = plain;
    italic.style = style_with([](cn::SpanStyle& s) { s.italic = true; });
    auto slanted = quads_of(italic, true)[0];
    auto upright = quads_of(plain, true)[0];
    // The edges move by the same amount in opposite directions, so the glyph leans while its
    // middle stays in place.
    EXPECT_EQ(slanted.corners[0].x - upright.corners[0].x, 1);   // top edge
    EXPECT_EQ(slanted.corners[1].x - upright.corners[1].x, -1);  // bottom edge

    TextStyle head;
    head.object = cn::text_object::Player{{}, false};
    GlyphQuad player{SpriteGlyph{}, SpanStyle(head), 0, 0, 0xFFFFFFFF, 0, 0, 1, 8};
    EXPECT_EQ(quads_of(player, true).size(), 1u);
    player.shadow_colour = 0xFF000000;
    EXPECT_EQ(quads_of(player, true).size(), 2u);
    head.object = cn::text_object::Player{{}, true};
    player.style = SpanStyle(head);
    auto hat = quads_of(player, true);
    // A face and a hat, each with a shadow. Index 1 already shows the hat's part of the texture,
    // so both shadows precede the face at index 2, which sits one pixel above the glyph's y of 0.
    ASSERT_EQ(hat.size(), 4u);
    EXPECT_EQ(hat[1].corners[0].u, 0.625f);
    EXPECT_EQ(hat[2].corners[0].y, -1);

    std::vector<GuiVertex> out;
    push_gui_vertices(Affine2{}, out, upright.corners, 0.5f, 7);
    // The default transform leaves positions alone. Corner 2 is the one where both texture
    // coordinates reach 1, opposite corner 0.
    EXPECT_EQ(out[2], (GuiVertex{upright.corners[2].x, upright.corners[2].y, 1, 1, 7}));
}

TEST(Measuring, WidthsAndFits) {
    FixtureFonts fonts;
    std::uint32_t random = 0;
    FontContext context{&fonts, &random};
    EXPECT_EQ(text_width(context, "\u00A7lhh"), 7);  // (2.5 + 1) × 2
    EXPECT_EQ(text_width(context, "\u00A7"), 0);
    // The 2.5 of the h rounds up to 3. Two of them give 5 and not 6, so the rounding is done once,
    // on the sum.
    EXPECT_EQ(text_width(context, "h\u00A7"), 3);
    EXPECT_EQ(text_width(context, "hh"), 5);
    EXPECT_EQ(text_width(context, ""), 0);
    const std::u32string s = U"abh";
    // The widths are 6, 6 and 2.5. Not even the a fits into 5, a negative width fits nothing, and
    // 14 holds the first two, which need 12, but not the whole 14.5.
    EXPECT_EQ(chars_fitting_width(context, s, 5), 0u);
    EXPECT_EQ(chars_fitting_width(context, s, -1), 0u);
    EXPECT_EQ(chars_fitting_width(context, s, 14), 2u);
    EXPECT_EQ(chars_fitting_width(context, s, 15), 3u);  // 14.5 fits exactly
    // Counted from the end, the h needs 2.5 and the b brings it to 8.5, so 8 holds one character
    // and 9 holds two.
    EXPECT_EQ(chars_fitting_width_from_end(context, s, 8), 1u);
    EXPECT_EQ(chars_fitting_width_from_end(context, s, 9), 2u);
    EXPECT_EQ(chars_fitting_width_from_end(context, s, 100), 3u);
    const auto three = spans_from_chars(s);
    EXPECT_TRUE(three[0].style.same(three[2].style));
    // No characters give no spans, unlike spans_from_str, which returns one for an empty string.
    EXPECT_TRUE(spans_from_chars({}).empty());
}

TEST(TextureKeys, OrderAndEquality) {
    const TextureKey none, page5 = TextureKey::font_page(5), gui0 = TextureKey::gui_page(0),
                           icons = TextureKey::item_icons(), skin = TextureKey::named("skin:x");
    EXPECT_TRUE(texture_key_less(none, TextureKey::font_page(0)));
    // A key is not less than itself, as sorting requires of a strict order.
    EXPECT_FALSE(texture_key_less(none, none));
    // The kind decides before the page number: font page 5 comes before GUI page 0.
    EXPECT_TRUE(texture_key_less(page5, gui0));
    EXPECT_TRUE(texture_key_less(gui0, icons));
    EXPECT_TRUE(texture_key_less(icons, skin));
    EXPECT_EQ(hash_layout_key(TextureKey::named("skin:x")), hash_layout_key(skin));
    EXPECT_EQ(skin, TextureKey::named(std::string("skin:x")));
    EXPECT_NE(skin, TextureKey::named("skin:y"));
    // Equal page numbers do not make keys equal when their kinds differ.
    EXPECT_NE(page5, TextureKey::gui_page(5));
    // SipHash-1-3 with key 0 over the single byte 0xFF.
    EXPECT_EQ(hash_layout_key(TextureKey::named(""))->value, 0x30406ea523c53defull);
}

}  // namespace
}  // namespace client::gui
