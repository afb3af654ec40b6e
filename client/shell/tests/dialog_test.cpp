/*
 * Checks the bytes that NBT values are written as, and how dialog inputs are put into a button's
 * action. The byte tests build small trees, write them into a vector and compare hex text, so a
 * change of tag, length or byte order shows at once. The later tests cover lookup and removal in
 * compounds with repeated names, and expand_template, which turns a button's template and the
 * input values into a click event.
 */
#include "client/shell/dialog.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace client::shell {
namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (auto b : bytes) out += fmt::format("{}{:02X}", out.empty() ? "" : " ", b);
    return out;
}

// Gives the payload alone: the value's own type byte is not part of it, so an integer is just its
// four bytes.
std::string payload_hex(const NbtValue& v) {
    std::vector<std::uint8_t> out;
    write_tree_nbt_payload(v, out);
    return hex(out);
}

NbtValue compound(std::vector<NbtEntry> entries) {
    return NbtValue{NbtValue::Compound{std::move(entries)}};
}
NbtValue integer(std::int32_t v) {
    return NbtValue{v};
}
NbtValue text(std::string s) {
    return NbtValue{std::move(s)};
}

TEST(DialogValues, GoldenBytes) {
    EXPECT_EQ(payload_hex(compound({{"a", integer(1)}, {"b", text("x")}})),
              "03 00 01 61 00 00 00 01 08 00 01 62 00 01 78 00");
    // A list has one element type, so mixed elements are written as compounds (0A). The integer is
    // wrapped under an empty name: 03, name length 00 00, the value, then the end byte 00.
    EXPECT_EQ(payload_hex(NbtValue{NbtValue::List{{integer(1), text("x")}}}),
              "0A 00 00 00 02 03 00 00 00 00 00 01 00 08 00 00 00 01 78 00");
    // An element that is already a compound goes into a mixed list as it is, without a second
    // wrapping.
    EXPECT_EQ(payload_hex(NbtValue{
                  NbtValue::List{{integer(1), compound({{"c", NbtValue{std::int8_t{2}}}})}}}),
              "0A 00 00 00 02 03 00 00 00 00 00 01 00 01 00 01 63 02 00");
    EXPECT_EQ(payload_hex(NbtValue{NbtValue::List{}}), "00 00 00 00 00");
    // Elements of one type need no wrapping: the type 02 and the count come once, then the bare
    // values.
    EXPECT_EQ(payload_hex(NbtValue{
                  NbtValue::List{{NbtValue{std::int16_t{-2}}, NbtValue{std::int16_t{3}}}}}),
              "02 00 00 00 02 FF FE 00 03");
    EXPECT_EQ(payload_hex(NbtValue{1.5f}), "3F C0 00 00");
    EXPECT_EQ(payload_hex(NbtValue{-2.0}), "C0 00 00 00 00 00 00 00");
    EXPECT_EQ(payload_hex(NbtValue{std::int64_t{-1}}), "FF FF FF FF FF FF FF FF");
    EXPECT_EQ(payload_hex(NbtValue{std::vector<std::uint8_t>{7, 8}}), "00 00 00 02 07 08");
    EXPECT_EQ(payload_hex(NbtValue{std::vector<std::int32_t>{1}}), "00 00 00 01 00 00 00 01");
    EXPECT_EQ(payload_hex(NbtValue{std::vector<std::int64_t>{2}}),
              "00 00 00 01 00 00 00 00 00 00 00 02");
    // The explicit length 8 keeps the embedded NUL in the string. It is written as C0 80 and the
    // four-byte character as two surrogates of three bytes each, so the length prefix is 1 + 2 + 2
    // + 6 = 11 (0B).
    EXPECT_EQ(payload_hex(text(std::string("a\0\xC3\xA9\xF0\x9F\x98\x80", 8))),
              "00 0B 61 C0 80 C3 A9 ED A0 BD ED B8 80");

    std::vector<std::uint8_t> out;
    // An absent value is the single byte 00. A present one is its type byte and its payload, with
    // no name between them.
    write_optional_tree_nbt(std::nullopt, out);
    EXPECT_EQ(hex(out), "00");
    out.clear();
    write_optional_tree_nbt(NbtValue{std::int8_t{5}}, out);
    EXPECT_EQ(hex(out), "01 05");
}

TEST(DialogValues, LongStringsAreCutOnACharacter) {
    // The length prefix has 16 bits, so at most 65535 encoded bytes can follow. The second number
    // is the encoded length expected, counted without the prefix.
    const std::pair<std::string, std::size_t> cases[] = {
        {std::string(65534, 'a') + "\xC3\xA9", 65534},            // 2-byte character does not fit
        {std::string(65533, 'a') + "\xC3\xA9", 65535},            // it fits exactly
        {std::string(65532, 'a') + "\xF0\x9F\x98\x80", 65532},    // a surrogate pair is not split
        {std::string(65535, 'a') + std::string("\0", 1), 65535},  // C0 80 does not fit
        {std::string(70000, 'b'), 65535},
    };
    for (const auto& [s, written] : cases) {
        std::vector<std::uint8_t> out;
        write_mutf8_string(s, out);
        ASSERT_EQ(out.size(), written + 2);
        EXPECT_EQ((out[0] << 8) | out[1], static_cast<int>(written));
    }
}

TEST(DialogValues, CompoundLookup) {
    // With a repeated name, lookup returns the first entry while removal takes out both.
    const NbtValue c = compound({{"k", integer(1)}, {"k", integer(2)}, {"j", integer(3)}});
    ASSERT_TRUE(nbt_compound_get(c, "k"));
    EXPECT_EQ(*nbt_compound_get(c, "k"), integer(1));
    EXPECT_EQ(nbt_compound_get(c, "z"), nullptr);
    EXPECT_EQ(nbt_compound_get(NbtValue{NbtValue::List{{c}}}, "k"), nullptr);
    auto entries = std::get<NbtValue::Compound>(c.value).entries;
    nbt_compound_remove(entries, "k");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "j");
}

TEST(DialogValues, ExpandTemplate) {
    // An input carries its name, its text for commands and its tag for payloads. The text of x
    // looks like a placeholder, to show that inserted text is not expanded again.
    const std::vector<DialogInputValue> who = {{"who", "Ali", text("Ali")},
                                               {"x", "$(who)", text("")}};
    // Unknown and empty names expand to nothing, and an unclosed placeholder stays as typed. A
    // name ends at the first closing parenthesis: "$(a$(b))" reads the unknown name "a$(b" and
    // leaves ")".
    const std::pair<const char*, const char*> cases[] = {
        {"say $(who) hi", "say Ali hi"},
        {"say $(nobody) hi", "say  hi"},
        {"a$(b", "a$(b"},
        {"$(a$(b))", ")"},
        {"$(x)$()", "$(who)"},
        {"", ""},
    };
    for (const auto& [tmpl, expected] : cases) {
        SCOPED_TRACE(tmpl);
        const auto e = expand_template(button::CommandTemplate{tmpl}, who);
        EXPECT_EQ(std::get<click::RunCommand>(e).command, expected);
    }

    const auto custom = [](std::optional<NbtValue> additions,
                           std::vector<DialogInputValue> inputs) {
        auto e = expand_template(button::CustomAction{"id", std::move(additions)}, inputs);
        const auto& c = std::get<click::Custom>(e);
        EXPECT_EQ(c.id, "id");
        return *c.payload;
    };
    // Payloads take an input's tag, not its text, and an input wins over an addition of the same
    // name. The expected compounds list input keys after the remaining additions, so y follows x
    // below even though it came first.
    EXPECT_EQ(custom(compound({{"x", integer(1)}, {"y", integer(2)}}),
                     {{"y", "5", integer(5)}, {"z", "6", integer(6)}}),
              compound({{"x", integer(1)}, {"y", integer(5)}, {"z", integer(6)}}));
    EXPECT_EQ(custom(compound({{"y", integer(2)}, {"x", integer(1)}}), {{"y", "5", integer(5)}}),
              compound({{"x", integer(1)}, {"y", integer(5)}}));
    // Additions that are not a compound are dropped, and the payload is then an empty compound
    // instead of being absent.
    EXPECT_EQ(custom(integer(3), {}), compound({}));
    EXPECT_EQ(custom(std::nullopt, {}), compound({}));

    const UiClickEvent page = click::ChangePage{4};
    EXPECT_EQ(std::get<click::ChangePage>(expand_template(button::Static{page}, who)).page, 4);
}

}  // namespace
}  // namespace client::shell
