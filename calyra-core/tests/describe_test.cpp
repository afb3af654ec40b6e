/*
 * Pins the exact text that values get when described: the one-line form, the indented alternate
 * form, and what is left when a sink runs out of room. Many checks compare the string from
 * description() with a literal, while a few drive a Formatter over a sink themselves to see the
 * returned success or failure. Two small records cover two routes: one writes itself through
 * RecordBuilder, the other lists its fields.
 */
#include "calyra-core/describe.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>

namespace calyra_core {
namespace {

struct Details {
    std::int32_t amplifier = 0;
    std::optional<std::vector<std::string>> names;
    SinkResult describe(Formatter& f) const {
        return RecordBuilder(f, "Details")
            .field("amplifier", amplifier)
            .field("names", names)
            .finish();
    }
};

TEST(Describe, CompactForms) {
    EXPECT_EQ(description(BlockPos{1, 64, -3}), "BlockPos { x: 1, y: 64, z: -3 }");
    EXPECT_EQ(description(GlobalPos{registries::Identifier("overworld"), BlockPos{1, 64, -3}}),
              "GlobalPos { dimension: minecraft:overworld, pos: BlockPos { x: 1, y: 64, z: -3 } }");
    EXPECT_EQ(description(std::optional<std::int32_t>{}), "None");
    EXPECT_EQ(description(std::optional<std::int32_t>{-1}), "Some(-1)");
    EXPECT_EQ(description(std::vector<std::int32_t>{}), "[]");
    EXPECT_EQ(description(std::vector<std::uint8_t>{255, 0}), "[255, 0]");
    EXPECT_EQ(description(std::vector<std::int8_t>{-1}), "[-1]");
    EXPECT_EQ(description(std::pair<std::string, bool>{"id", true}), "(\"id\", true)");
    // The length 11 is given because the text holds a zero byte: built from the literal alone, the
    // string would end after the e and the zero would go untested.
    EXPECT_EQ(description(std::string("a\"b\\c\nd\te\0f", 11)), R"("a\"b\\c\nd\te\0f")");
    EXPECT_EQ(description(std::string("it's")), "\"it's\"");
    // Any text is an identifier; what is not printable in one is escaped as in
    // a text string, so a name from the server cannot start a new log line.
    EXPECT_EQ(description(registries::Identifier(std::string("x:a\nb\0c\x7f\\d \"\xcc\x81", 14))),
              R"(x:a\nb\0c\u{7f}\d "\u{301})");
    EXPECT_EQ(
        description(calyra_buf::Uuid::from_halves(0x0123456789abcdefull, 0xfedcba9876543210ull)),
        "01234567-89ab-cdef-fedc-ba9876543210");
    std::string out;
    StringSink sink(out);
    Formatter f(sink);
    ASSERT_TRUE(describe_registry_reference(f, "CatVariant", 7));
    EXPECT_EQ(out, "CatVariant { id: 7 }");
}

// Every integer width is described through a widened value: the extremes
// of each keep their sign and digits.
TEST(Describe, IntegerExtremesOfEveryWidth) {
    // The 8-bit types need the most care: streamed as they are, they would come out as characters
    // instead of numbers.
    EXPECT_EQ(description(std::numeric_limits<std::int8_t>::min()), "-128");
    EXPECT_EQ(description(std::numeric_limits<std::uint8_t>::max()), "255");
    EXPECT_EQ(description(std::numeric_limits<std::int16_t>::min()), "-32768");
    EXPECT_EQ(description(std::numeric_limits<std::uint16_t>::max()), "65535");
    EXPECT_EQ(description(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(description(std::numeric_limits<std::uint32_t>::max()), "4294967295");
    EXPECT_EQ(description(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(description(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(description(false), "false");
}

TEST(Describe, Floats) {
    // The table sits on the edges between plain and exponent form: 9999999999999998.0 is the last
    // double below 1e16 and stays plain, 1e16 does not; 0.0001 stays plain, 0.00001 becomes 1e-5.
    // Whole numbers keep a ".0", and negative zero keeps its sign.
    const std::pair<double, const char*> doubles[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e16, "1e16"},
        {1.5e16, "1.5e16"},
        {0.00001, "1e-5"},
        {0.0001, "0.0001"},
        {0.5, "0.5"},
        {100.0, "100.0"},
        {0.25, "0.25"},
        {-2.5, "-2.5"},
        {1e-7, "1e-7"},
        {123456.0, "123456.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (auto [v, want] : doubles) EXPECT_EQ(description(v), want) << v;
    // A float needs its own shortest digits; widened to double first, 0.1f would read
    // 0.10000000149011612.
    EXPECT_EQ(description(0.1f), "0.1");
    EXPECT_EQ(description(1.0f), "1.0");
    EXPECT_EQ(description(3.4e38f), "3.4e38");
}

TEST(Describe, AlternateFormIndentsEveryLevel) {
    EXPECT_EQ(description(BlockPos{1, 64, -3}, true),
              "BlockPos {\n    x: 1,\n    y: 64,\n    z: -3,\n}");
    EXPECT_EQ(
        description(GlobalPos{registries::Identifier("minecraft:overworld"), BlockPos{1, 2, 3}},
                    true),
        "GlobalPos {\n"
        "    dimension: minecraft:overworld,\n"
        "    pos: BlockPos {\n"
        "        x: 1,\n"
        "        y: 2,\n"
        "        z: 3,\n"
        "    },\n"
        "}");
    // Empty sequences stay "[]"; a text's line feed stays escaped, so the
    // indentation never lands inside quotes.
    EXPECT_EQ(description(Details{1, std::vector<std::string>{}}, true),
              "Details {\n    amplifier: 1,\n    names: Some(\n        [],\n    ),\n}");
    // The element sits at 12 spaces: 4 for the field, 4 for Some and 4 for the list.
    EXPECT_EQ(description(Details{1, std::vector<std::string>{"a\nb"}}, true),
              "Details {\n    amplifier: 1,\n    names: Some(\n        [\n            \"a\\nb\",\n "
              "       ],\n    ),\n}");
}

TEST(Describe, RefusedPieceStopsTheDescription) {
    const BlockPos p{1, 64, -3};
    const std::string whole = description(p);
    // The whole text is 31 bytes, so caps 0 to 30 are each too small by at least one byte. The
    // refusal has to reach the caller as false, and what was written must be a prefix of the full
    // text.
    for (std::size_t cap = 0; cap < whole.size(); ++cap) {
        std::string out;
        BoundedSink sink(out, cap);
        Formatter f(sink);
        EXPECT_FALSE(describe_value(f, p)) << cap;
        EXPECT_LE(out.size(), cap);
        EXPECT_EQ(whole.substr(0, out.size()), out);
    }
    // "BlockPos { " is exactly 11 bytes and fits; the ellipsis is added beyond the bound.
    EXPECT_EQ(bounded_description(p, 11), "BlockPos { …");
}

// A record that lists its fields is described from that list, and formats
// with {fmt} in both forms.
struct Health {
    static constexpr std::string_view record_name = "Health";
    float health = 0;
    std::string cause;
    std::optional<std::int32_t> food;
    // The description takes names and order from these calls. Because self is deduced, the list
    // also works on a const record, as the test below needs.
    static void fields(auto& self, auto& v) {
        v(calyra_buf::wire::F32{}, "health", self.health);
        v(calyra_buf::wire::String{}, "cause", self.cause);
        v(calyra_buf::wire::Optional<calyra_buf::wire::VarInt>{}, "food", self.food);
    }
};

TEST(Describe, RecordsFromTheirFieldList) {
    const Health h{20.0f, "a\nb", 5};
    EXPECT_EQ(fmt::format("{}", h), R"(Health { health: 20.0, cause: "a\nb", food: Some(5) })");
    EXPECT_EQ(fmt::format("{:#}", h),
              "Health {\n    health: 20.0,\n    cause: \"a\\nb\",\n    food: Some(\n        5,\n   "
              " ),\n}");
    // A long text is cut while it is written: the bound stops at the first
    // piece that does not fit, and everything before it stays.
    const Health huge{1.0f, std::string(100000, 'x').append("\n"), std::nullopt};
    // The kept part is 30 bytes, not 64: the run of x is one piece too long for the 34 bytes left,
    // so it is refused whole.
    const std::string cut = bounded_description(huge, 64);
    EXPECT_EQ(cut, "Health { health: 1.0, cause: \"…");
}

}  // namespace
}  // namespace calyra_core
