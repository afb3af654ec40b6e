/*
 * Checks the conversion of NBT into components, from raw bytes and from a parsed tag. The helper
 * read goes through the cursor reader and keeps its error. The helper convert sends a built value
 * through the writer and parser and gives only an optional, so the reason for a refusal is checked
 * through captured log records. A capture has to exist before the conversion whose records it
 * should hold.
 */
#include "calyra-chat/from_nbt.hpp"

#include "calyra-chat/display.hpp"
#include "calyra-chat/style.hpp"
#include "fixtures.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

namespace calyra_chat {
namespace {

using namespace test;
using platform::log::Level;

std::optional<FormattedText> convert(const nbt::NbtValue& v) {
    // r owns the bytes behind the tag and is destroyed on return, so the component handed back
    // must not refer to them.
    auto r = receive(v);
    return text_from_nbt_tag(r->root());
}

calyra_buf::BufResult<FormattedText> read(const std::vector<std::uint8_t>& bytes) {
    calyra_buf::Cursor c(bytes);
    return read_formatted_text_nbt(c);
}

TEST(ReadFormattedTextNbt, EndTagIsEmptyTextAndFailuresAreReadErrors) {
    // A lone zero byte is the End tag, which stands for no value.
    auto empty = read({0x00});
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, FormattedText{});

    // A translate that is no string converts to none.
    auto none = read(network_bytes(C({{"translate", I(1)}})));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().display(), "couldn't convert nbt to chat message");
    EXPECT_TRUE(none.error().is<calyra_buf::buf_error::Custom>());
    // A list of compounds with no first element has nothing to serve as the parent, so it fails
    // instead of giving the empty text.
    EXPECT_FALSE(read(network_bytes(CL({}))));

    // The bytes open a compound, announce a string entry and then stop. This fails while the NBT
    // is parsed, so the error kind is Nbt and not the Custom one above.
    auto bad = read({0x0A, 0x08});
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().is<calyra_buf::buf_error::Nbt>());

    // The cursor ends right after the tag.
    std::vector<std::uint8_t> two = network_bytes(S("hi"));
    // The extra byte belongs to whatever follows and must be left unread.
    two.push_back(0x2A);
    calyra_buf::Cursor c(two);
    ASSERT_TRUE(read_formatted_text_nbt(c));
    EXPECT_EQ(c.position(), two.size() - 1);
}

TEST(TextFromNbt, ContentKinds) {
    EXPECT_EQ(convert(S("hi")), text("hi"));
    // A bare number, or a "text" that is not a string, gives the empty text and not a failure.
    EXPECT_EQ(convert(I(5)), text(""));
    EXPECT_EQ(convert(C({{"text", I(1)}})), text(""));
    EXPECT_EQ(convert(C({{"text", S("a")}, {"translate", S("k")}})), text("a"));
    // A wrapped value is read from the empty-named entry; its style is not.
    EXPECT_EQ(convert(C({{"", S("x")}, {"bold", B(1)}})), text("x"));
    // Modified UTF-8 that does not decode gives the empty text.
    nbt::NbtCompound bad;
    // from_bytes stores the raw bytes, without the conversion that S makes. FF occurs in no valid
    // encoding, so decoding has to fail.
    bad.values.emplace_back(nbt::to_mutf8("text"),
                            nbt::NbtValue::of<nbt::TagKind::String>(
                                nbt::Mutf8String::from_bytes(std::string("a\xFF"))));
    EXPECT_EQ(convert(nbt::NbtValue::of<nbt::TagKind::Compound>(bad)), text(""));
    // Legacy codes inside NBT strings are honoured.
    EXPECT_EQ(formatted_text_to_string(*convert(S("\xC2\xA7"
                                                  "cRed"))),
              "Red");

    Style red;
    red.color = parse_text_color("red");
    // The first compound becomes the parent and the others its siblings, each with its own style;
    // lists of strings below follow the same rule.
    EXPECT_EQ(convert(CL({compound({{"text", S("a")}}),
                          compound({{"text", S("b")}, {"color", S("red")}})})),
              with_siblings(text("a"), {styled("b", red)}));
    EXPECT_EQ(convert(SL({"a", "b"})), with_siblings(text("a"), {text("b")}));
}

TEST(TextFromNbt, Translations) {
    // The fallback is read from NBT as from JSON.
    auto t = convert(C({{"translate", S("k")}, {"fallback", S("x")}}));
    ASSERT_TRUE(t && t->as_translatable());
    EXPECT_EQ(t->as_translatable()->key, "k");
    EXPECT_EQ(t->as_translatable()->fallback, "x");
    // A fallback of the wrong type is ignored and the translation survives, whereas the JSON
    // conversion reports an error for it.
    EXPECT_FALSE(
        convert(C({{"translate", S("k")}, {"fallback", I(1)}}))->as_translatable()->fallback);

    Style bold;
    bold.bold = true;
    // A compound with an empty-named entry is unwrapped to its primitive, so the byte 1 becomes
    // true. A text without style is reduced to a plain string, and only the bold "u" stays a
    // component.
    auto args = convert(C({{"translate", S("k")},
                           {"with", CL({compound({{"", B(1)}}), compound({{"", S("s")}}),
                                        compound({{"text", S("t")}}),
                                        compound({{"text", S("u")}, {"bold", B(1)}})})}}));
    ASSERT_TRUE(args);
    EXPECT_EQ(args->as_translatable()->args,
              (std::vector<PrimitiveOrComponent>{true, std::string("s"), std::string("t"),
                                                 styled("u", bold)}));

    using L = std::vector<PrimitiveOrComponent>;
    EXPECT_EQ(
        convert(C({{"translate", S("k")}, {"with", SL({"a", "b"})}}))->as_translatable()->args,
        (L{std::string("a"), std::string("b")}));
    // Numbers in a typed list keep their width: ints stay 32-bit here and longs 64-bit below.
    EXPECT_EQ(convert(C({{"translate", S("k")},
                         {"with", list(nbt::NbtList::of<nbt::TagKind::Int>({1, -2}))}}))
                  ->as_translatable()
                  ->args,
              (L{std::int32_t{1}, std::int32_t{-2}}));
    EXPECT_EQ(convert(C({{"translate", S("k")},
                         {"with", list(nbt::NbtList::of<nbt::TagKind::Long>({7}))}}))
                  ->as_translatable()
                  ->args,
              (L{std::int64_t{7}}));
    // An empty list means no arguments and is no reason to refuse.
    EXPECT_TRUE(convert(C({{"translate", S("k")}, {"with", EmptyList()}}))
                    ->as_translatable()
                    ->args.empty());

    platform::log::ScopedCapture capture;
    // A list kind that is not accepted refuses the whole component, as does a "with" that is no
    // list.
    EXPECT_FALSE(convert(
        C({{"translate", S("k")}, {"with", list(nbt::NbtList::of<nbt::TagKind::Float>({1.0f}))}})));
    EXPECT_TRUE(
        capture.contains(Level::Warn, kComponentLogTarget, "because it's not a list of compounds"));
    EXPECT_FALSE(convert(C({{"translate", S("k")}, {"with", S("x")}})));

    // Drops the earlier warning, so the checks below can be met only by new records.
    capture.clear();
    auto q =
        convert(C({{"translate", S("k")},
                   {"with", CL({compound({{"", nbt::NbtValue::of<nbt::TagKind::IntArray>({1})}}),
                                compound({{"selector", S("@a")}})})}}));
    ASSERT_TRUE(q);
    // A bad element costs only itself: each is replaced by "?" and the component is kept.
    EXPECT_EQ(q->as_translatable()->args, (L{std::string("?"), std::string("?")}));
    EXPECT_TRUE(capture.contains(Level::Warn, kComponentLogTarget,
                                 "because it has a disallowed primitive"));
    EXPECT_TRUE(capture.contains(Level::Warn, kComponentLogTarget,
                                 "couldn't parse NbtCompound { values: [(m\"selector\""));
}

TEST(TextFromNbt, Extra) {
    platform::log::ScopedCapture capture;
    // An empty "extra" is logged as a warning, but the text is still returned.
    EXPECT_EQ(convert(C({{"text", S("a")}, {"extra", EmptyList()}})), text("a"));
    EXPECT_TRUE(
        capture.contains(Level::Warn, kComponentLogTarget, "not a list of compounds or strings"));
    EXPECT_EQ(convert(C({{"text", S("a")}, {"extra", S("b")}})),
              with_siblings(text("a"), {text("b")}));
    EXPECT_EQ(convert(C({{"text", S("a")}, {"extra", SL({"b", "c"})}})),
              with_siblings(text("a"), {text("b"), text("c")}));
    // An inner list is converted as one component, with c under b, so the outer text gains one
    // sibling and not two.
    std::vector<nbt::NbtList> lists;
    lists.push_back(nbt::NbtList::of<nbt::TagKind::Compound>(
        {compound({{"text", S("b")}}), compound({{"text", S("c")}})}));
    EXPECT_EQ(convert(C({{"text", S("a")},
                         {"extra", list(nbt::NbtList::of<nbt::TagKind::List>(std::move(lists)))}})),
              with_siblings(text("a"), {with_siblings(text("b"), {text("c")})}));
    // Unlike a bad argument, a sibling that cannot be converted refuses the whole component.
    EXPECT_FALSE(
        convert(C({{"text", S("a")}, {"extra", CL({compound({{"keybind", S("key.jump")}})})}})));
    EXPECT_FALSE(convert(C({{"text", S("a")}, {"extra", C({{"score", C({})}})}})));
}

TEST(TextFromNbt, RefusedKindsAndTheirLogEvents) {
    struct Case {
        nbt::NbtValue value;
        // Empty means that the refusal must leave no log record at all.
        std::optional<std::string_view> trace;
    };
    std::vector<Case> cases;
    // Similar refusals differ in what they log. A complete score is refused silently, while one
    // without an objective leaves a trace; an nbt component leaves one only when it has a
    // separator.
    cases.push_back({C({{"score", C({{"name", S("n")}, {"objective", S("o")}})}}), std::nullopt});
    cases.push_back({C({{"score", C({{"name", S("n")}})}}),
                     "A score component needs at least a name and an objective"});
    cases.push_back({C({{"score", I(1)}}), std::nullopt});
    cases.push_back({C({{"selector", S("@p")}}), "selector text components aren't supported"});
    cases.push_back({C({{"keybind", S("key.jump")}}), "keybind text components aren't supported"});
    cases.push_back({C({{"object", S("x")}}), "object text components aren't supported"});
    cases.push_back(
        {C({{"nbt", S("x")}, {"separator", S(", ")}}), "nbt text components aren't yet supported"});
    cases.push_back({C({{"nbt", S("x")}}), std::nullopt});
    cases.push_back({C({}), std::nullopt});
    for (const auto& c : cases) {
        // A new capture for each case keeps the records of one from satisfying or spoiling the
        // check of the next.
        platform::log::ScopedCapture capture;
        EXPECT_FALSE(convert(c.value)) << nbt::debug(c.value);
        if (c.trace)
            EXPECT_TRUE(capture.contains(Level::Trace, kComponentLogTarget, *c.trace)) << *c.trace;
        else
            EXPECT_TRUE(capture.records().empty()) << nbt::debug(c.value);
    }
}

TEST(TextFromNbt, NestingBeyondTheLimitIsRefused) {
    auto nested = [](std::size_t depth) {
        nbt::NbtValue v = C({{"text", S("x")}});
        // The loop starts at one because the bare text already counts as a level: nested(3) wraps
        // it twice.
        for (std::size_t i = 1; i < depth; ++i) v = C({{"text", S("x")}, {"extra", std::move(v)}});
        return v;
    };
    // The pair fixes the exact edge: kMaxTextDepth levels are still accepted and one more is
    // refused.
    EXPECT_TRUE(convert(nested(kMaxTextDepth)));
    EXPECT_FALSE(convert(nested(kMaxTextDepth + 1)));
}

}  // namespace
}  // namespace calyra_chat
