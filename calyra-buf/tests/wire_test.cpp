/*
 * Checks records whose wire form is declared once, in a static fields function that hands a
 * visitor the form, name and member of each field. The same declaration drives write_fields,
 * read_fields and for_each_field, so the order of the visitor calls is the order of the bytes. The
 * later tests take the building blocks alone: lists with and without a maximum, optionals and
 * enums. Much of the attention goes to refusals: what is consumed, what stays in the buffer and
 * how much memory a claimed count may reserve.
 */
#include "calyra-buf/wire.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calyra_buf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The enumerator values are the ids on the wire, so reordering them changes the format.
enum class Hand : std::uint8_t { Main, Off };
enum class Mode : std::uint8_t { A, B, C };

struct Inner {
    std::int16_t x = 0;
    std::optional<std::string> label;

    // With self deduced, one function accepts a const record for writing and a mutable one for
    // reading.
    static void fields(auto& self, auto& v) {
        v(wire::I16{}, "x", self.x);
        v(wire::Optional<wire::StringMax<16>>{}, "label", self.label);
    }
    bool operator==(const Inner&) const = default;
};

// One declaration serves the reader, the writer, the description and ==.
struct Example {
    std::int32_t id = 0;
    std::string name;
    Uuid owner;
    Hand hand = Hand::Main;
    std::vector<std::int64_t> stamps;
    std::vector<Inner> parts;
    bool flag = false;

    // Moving a line here changes the wire order. A member without a line would be neither written
    // nor read, though the defaulted == would still compare it.
    static void fields(auto& self, auto& v) {
        v(wire::VarInt{}, "id", self.id);
        v(wire::String{}, "name", self.name);
        v(wire::Uuid{}, "owner", self.owner);
        v(wire::LenientEnum<Hand, 2>{}, "hand", self.hand);
        v(wire::List<wire::VarLong>{}, "stamps", self.stamps);
        v(wire::ListMax<wire::Record<Inner>, 3>{}, "parts", self.parts);
        v(wire::Bool{}, "flag", self.flag);
    }
    bool operator==(const Example&) const = default;
};

// Covers the awkward values: negative numbers, text outside ASCII, and a label both absent and
// present. It has two parts, within the maximum of three, so that tests can break one limit at a
// time.
Example sample() {
    Example e;
    e.id = -5;
    e.name = "Çağrı";
    e.owner = Uuid::from_halves(1, 2);
    e.hand = Hand::Off;
    e.stamps = {0, -1, INT64_MAX};
    e.parts = {Inner{3, std::nullopt}, Inner{-4, "kask"}};
    e.flag = true;
    return e;
}

TEST(Record, DeclaredOnceReadWrittenAndCompared) {
    const Example e = sample();
    WriteBuf buf;
    ASSERT_TRUE(write_fields(e, buf));

    // The bytes are the fields in order, each in its form.
    WriteBuf expected;
    // Built with the primitive writers rather than the record code, so a mistake in the shared
    // declaration cannot cancel itself out between writing and reading.
    write_varint(-5, expected);
    ASSERT_TRUE(write_string("Çağrı", expected));
    write_uuid(e.owner, expected);
    // Hand::Off goes out as its id, a VarInt, and the next line is the element count of stamps.
    write_varint(1, expected);
    write_varint(3, expected);
    for (auto s : e.stamps) write_varlong(s, expected);
    write_varint(2, expected);
    write_i16_be(3, expected);
    write_bool(false, expected);
    write_i16_be(-4, expected);
    write_bool(true, expected);
    ASSERT_TRUE(write_string_max("kask", expected, 16));
    write_bool(true, expected);
    EXPECT_EQ(buf, expected);

    Cursor c(buf);
    auto back = read_fields<Example>(c);
    ASSERT_TRUE(back) << back.error().display();
    EXPECT_EQ(*back, e);
    EXPECT_TRUE(c.at_end());
    Example other = e;
    // Changes a value two levels down, to show that equality reaches into the list and the
    // optional.
    other.parts[1].label = "şapka";
    EXPECT_NE(other, e);

    std::vector<std::string> names;
    for_each_field(e, [&](auto, std::string_view name, const auto&) { names.emplace_back(name); });
    EXPECT_EQ(names,
              (std::vector<std::string>{"id", "name", "owner", "hand", "stamps", "parts", "flag"}));
}

TEST(Record, FirstFailingFieldEndsTheRead) {
    WriteBuf buf;
    ASSERT_TRUE(write_fields(sample(), buf));
    // Every proper prefix must fail, even the longest, which lacks only the final flag byte.
    for (std::size_t cut = 0; cut < buf.size(); ++cut) {
        Cursor c(buf.data(), cut);
        EXPECT_FALSE(read_fields<Example>(c)) << cut;
    }
}

TEST(Record, RefusedWriteLeavesNothingBehind) {
    // The AA byte stands for earlier content, which has to survive a refused write.
    WriteBuf buf{0xAA};
    Example long_label = sample();
    // The label sits in the second part, so the fields before it are valid and could already have
    // been appended when the 17 bytes are refused.
    long_label.parts[1].label = std::string(17, 'x');
    auto r = write_fields(long_label, buf);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "String too big (was 17 bytes encoded, max 16)");
    EXPECT_EQ(buf, Bytes{0xAA});

    Example too_many = sample();
    // Four default parts are each valid; only their number exceeds the maximum of three.
    too_many.parts.resize(4);
    auto r2 = write_fields(too_many, buf);
    ASSERT_FALSE(r2);
    EXPECT_EQ(r2.error(), WriteError::list_too_long(4, 3));
    EXPECT_EQ(buf, Bytes{0xAA});
}

TEST(List, MaximumCountIsCheckedBeforeAnyElement) {
    Bytes b{4, 1, 2, 3, 4};
    Cursor c(b);
    auto e = wire::ListMax<wire::U8, 3>::read(c);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error(), BufReadError(buf_error::VecLengthTooLong{4, 3}));
    // Only the count has been consumed; no element was read.
    EXPECT_EQ(c.position(), 1u);
    Cursor ok(b);
    EXPECT_EQ(*read_list<wire::U8>(ok), (Bytes{1, 2, 3, 4}));
}

TEST(List, ReservationIsBoundedByCountCapAndRemainingBytes) {
    struct Case {
        std::uint64_t count;
        std::size_t remaining, min_size, reserve;
    };
    // The expected value is the smallest of the count, the cap of 65536 and the elements that
    // could still fit. With 100 bytes left and at least 16 per element that is 100 / 16 = 6. A
    // minimum size of 0 gives 100, as a size of 1 would, so there is no division by zero.
    const Case cases[] = {
        {10, 100, 1, 10},   {0xFFFFFFFF, 10, 1, 10}, {0xFFFFFFFF, 1 << 30, 1, 65536},
        {1000, 100, 16, 6}, {1000, 100, 0, 100},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(list_reserve(tc.count, tc.remaining, tc.min_size), tc.reserve);
}

TEST(List, HugeNestedClaimsFailWithoutCost) {
    // Lists of lists of UUIDs, every level claiming ~4 billion elements.
    Bytes b;
    // Makes 320 bytes. Three nested counts use 15, and the remaining 305 hold at most 19 whole
    // UUIDs, so the claim can never be met.
    for (int i = 0; i < 64; ++i) b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    Cursor c(b);
    using Nested = wire::List<wire::List<wire::List<wire::Uuid>>>;
    EXPECT_FALSE(Nested::read(c));

    // Two elements in three bytes: 81 01 is 1 + (1 << 7) = 129, then 05.
    Bytes elems{2, 0x81, 0x01, 0x05};
    Cursor ok(elems);
    EXPECT_EQ(*read_list<wire::VarInt>(ok), (std::vector<std::int32_t>{129, 5}));
}

TEST(Optional, PresenceByteAndValue) {
    WriteBuf b;
    write_option_bool(std::nullopt, b);
    write_option_bool(true, b);
    write_option_i32(-2, b);
    // Absent is a lone 0; a present value is 1 followed by its own form, here a bool byte and then
    // four big-endian bytes.
    EXPECT_EQ(b, (Bytes{0, 1, 1, 1, 0xFF, 0xFF, 0xFF, 0xFE}));
    Cursor c(b);
    // The dereference unwraps only the read result. What is compared is the optional inside, so an
    // absent value is a successful read.
    EXPECT_EQ(*read_optional<wire::Bool>(c), std::nullopt);
    EXPECT_EQ(*read_optional<wire::Bool>(c), true);
    EXPECT_EQ(*read_optional<wire::I32>(c), -2);
    // A presence byte above 1 also means present.
    Bytes two{2, 7};
    Cursor c2(two);
    EXPECT_EQ(*read_optional<wire::U8>(c2), 7);
}

TEST(Enum, LenientReadsUnknownAsFirstStrictRefuses) {
    struct Case {
        std::int32_t id;
        Hand two;
        Mode three;
    };
    // Id 2 separates the two enums: it is unknown to Hand, which falls back to Main, but is
    // Mode::C.
    const Case cases[] = {{0, Hand::Main, Mode::A},
                          {1, Hand::Off, Mode::B},
                          {2, Hand::Main, Mode::C},
                          {3, Hand::Main, Mode::A},
                          {-1, Hand::Main, Mode::A}};
    for (const auto& tc : cases) {
        WriteBuf b;
        write_varint(tc.id, b);
        // Three cursors over the same bytes, so each reader starts at the id.
        Cursor c2(b), c3(b), cs(b);
        EXPECT_EQ(*read_varint_enum2<Hand>(c2), tc.two);
        EXPECT_EQ(*read_varint_enum3<Mode>(c3), tc.three);
        auto strict = read_varint_enum_strict<Mode, 3>(cs);
        if (tc.id >= 0 && tc.id < 3)
            EXPECT_EQ(*strict, tc.three);
        else
            EXPECT_EQ(strict.error(), BufReadError(buf_error::UnexpectedEnumVariant{tc.id}));
    }
    // Leniency covers unknown ids only; missing data is still an error.
    Cursor empty;
    EXPECT_TRUE(read_varint_enum2<Hand>(empty).error().is<buf_error::Io>());
}

}  // namespace
}  // namespace calyra_buf
