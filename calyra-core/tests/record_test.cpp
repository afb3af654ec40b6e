/*
 * Builds small NBT compounds by hand, reads them back through the views that Doc and Val give, and
 * compares the typed result or the error with the expected one. The main contract pinned here is
 * which failures name the offending field and which collapse into a plain missing field, since
 * both come back as a DeserializeError. The cases move from the generic field readers to dimension
 * elements, vectors and sounds. The last test reads a sound from raw bytes, where the cursor
 * position after a failure also matters.
 */
#include "calyra-core/dimension_type.hpp"
#include "calyra-core/nbt_record.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/sound_reference.hpp"
#include "calyra-core/tests/nbt_fixture.hpp"

#include <gtest/gtest.h>

using namespace calyra_core;
using namespace fixture;
using registries::SoundEvent;

namespace {

DeserializeError missing() {
    return DeserializeError::missing_field();
}
DeserializeError mismatched(std::string s) {
    return DeserializeError::mismatched_field_type(std::move(s));
}

// Only the first entry called x is considered. A bad string there fails the read although a valid
// float follows it, and the failure is reported as missing, not as a type mismatch.
TEST(RequiredField, FirstEntryCountsAndFailuresAreMissingField) {
    const Doc twice(compound({{"x", str("bad")}, {"x", f32(2)}}));
    auto r = read_required_field(twice.compound(), "x", read_float_tag);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), missing());

    const Doc first_ok(compound({{"x", f32(1)}, {"x", str("bad")}}));
    EXPECT_EQ(*read_required_field(first_ok.compound(), "x", read_float_tag), 1.0f);

    // The callback returns a value for whatever compound it gets, so this failure can come only
    // from effect holding a list. A present field with the wrong tag is therefore also reported as
    // missing.
    const Doc holds_list(compound({{"effect", float_list({1})}}));
    auto c = read_required_compound_field(
        holds_list.compound(), "effect",
        [](const nbt::TapeCompound&) { return std::optional<int>(1); });
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error(), missing());
}

TEST(RequiredField, DebugTexts) {
    EXPECT_EQ(nbt::debug(NbtCompound{}), "NbtCompound { values: [] }");
    EXPECT_EQ(nbt::debug(NbtList{NbtList::Empty{}}), "Empty");
    EXPECT_EQ((RegistryEntryError{missing()}).debug(), "DeserializeError(MissingField)");
    // The quote inside the field text must come out escaped: a"b is printed as a\"b between its
    // own quotes.
    EXPECT_EQ((RegistryEntryError{mismatched("a\"b")}).debug(),
              "DeserializeError(MismatchedFieldType(\"a\\\"b\"))");
    EXPECT_EQ((RegistryEntryError{nbt::NbtReadError::unknown_tag_id(13)}).debug(),
              "NbtError(UnknownTagId(13))");
    EXPECT_EQ((RegistryEntryError{nbt::NbtReadError::unexpected_eof()}).debug(),
              "NbtError(UnexpectedEof)");
}

TEST(DimensionType, FieldsAndErrors) {
    const Doc ok(compound(
        {{"height", i32(384)}, {"min_y", i32(-64)}, {"ultrawarm", i8(2)}, {"natural", i8(1)}}));
    auto e = read_dimension_kind_element(ok.compound());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->height, 384);
    EXPECT_EQ(e->min_y, -64);
    // The byte 2 reads as true, so a nonzero value other than 1 also counts as set.
    EXPECT_EQ(e->ultrawarm, true);
    EXPECT_EQ(e->fields.size(), 4u);

    struct Row {
        NbtCompound c;
        DeserializeError error;
    };
    // An absent height wins over a badly typed min_y, as the first row shows. Neither i16 nor i64
    // is converted for height: the tag must be exactly i32, even when the number would fit.
    const Row rows[] = {
        {compound({{"min_y", str("x")}}), missing()},
        {compound({{"height", i16(1)}, {"min_y", i32(0)}}),
         mismatched("DimensionKindElement::height")},
        {compound({{"height", i64(1)}, {"min_y", i32(0)}}),
         mismatched("DimensionKindElement::height")},
        {compound({{"height", i32(1)}, {"min_y", f64(0)}}),
         mismatched("DimensionKindElement::min_y")},
        {compound({{"height", i32(1)}}), missing()},
    };
    for (const auto& r : rows) {
        const Doc d(r.c);
        auto got = read_dimension_kind_element(d.compound());
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), r.error);
    }

    const Doc int_ultrawarm(
        compound({{"height", i32(0)}, {"min_y", i32(0)}, {"ultrawarm", i32(1)}}));
    // An optional flag with the wrong tag is read as absent and does not fail the element, unlike
    // height and min_y.
    EXPECT_EQ(read_dimension_kind_element(int_ultrawarm.compound())->ultrawarm, std::nullopt);

    NbtCompound many = compound({{"height", i32(16)}, {"min_y", i32(0)}});
    for (int i = 0; i < 10; ++i) many.append("k" + std::to_string(i), i32(i));
    const Doc d(many);
    auto m = read_dimension_kind_element(d.compound());
    ASSERT_TRUE(m);
    // The ten unknown keys and the two known ones make 12: fields keeps entries that have no typed
    // member.
    EXPECT_EQ(m->fields.size(), 12u);
    EXPECT_TRUE(m->fields.contains("height") && m->fields.contains("min_y"));

    // height twice: the first read, the last kept in fields.
    const Doc dup(compound({{"height", i32(1)}, {"min_y", i32(0)}, {"height", i32(2)}}));
    auto dd = read_dimension_kind_element(dup.compound());
    EXPECT_EQ(dd->height, 1);
    EXPECT_EQ(dd->fields.at("height"), i32(2));
}

TEST(NbtVec3, ThreeFloatsOrDoubles) {
    // The temporary Val lives until the end of the full expression, so its tag stays usable during
    // the call. 1.5 is exact in both float and double, which allows an exact comparison.
    EXPECT_EQ(read_nbt_vec3(Val(float_list({1.5f, 2, 3})).tag()), (Vec3{1.5, 2, 3}));
    EXPECT_EQ(read_nbt_vec3(Val(double_list({0.1, 2, 3})).tag()), (Vec3{0.1, 2, 3}));
    EXPECT_EQ(read_nbt_vec3(float_list({1.5f, 2, 3})), (Vec3{1.5, 2, 3}));
    // Each value is refused both as a tape tag and as an owned value. Three ints in a list or an
    // int array are not converted, and four floats are not cut down to three.
    for (const NbtValue& bad :
         {int_list({1, 2, 3}), float_list({1, 2, 3, 4}), NbtValue::of<TagKind::IntArray>({1, 2, 3}),
          cval({}), empty_list()}) {
        EXPECT_FALSE(read_nbt_vec3(Val(bad).tag()));
        EXPECT_FALSE(read_nbt_vec3(bad));
    }
}

TEST(SoundReferences, CustomSoundsAndHolders) {
    const Doc int_range(compound({{"sound_id", str("srv:boom")}, {"range", i32(5)}}));
    auto s = read_custom_sound(int_range.compound());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sound_id.text(), "srv:boom");
    // A range with the wrong tag is dropped and the sound still loads. The same mistake in
    // sound_id, checked below, fails the whole read.
    EXPECT_EQ(s->range, std::nullopt);
    const Doc with_range(compound({{"sound_id", str("boom")}, {"range", f32(16)}}));
    EXPECT_EQ(read_custom_sound(with_range.compound())->range, 16.0f);
    const Doc int_id(compound({{"sound_id", i32(1)}}));
    EXPECT_EQ(read_custom_sound(int_id.compound()).error(), mismatched("CustomSound::sound_id"));
    const Doc none(compound({}));
    EXPECT_EQ(read_custom_sound(none.compound()).error(), missing());

    // An unknown name, a broken custom compound and an absent key all end as a missing field. The
    // inner mismatch on CustomSound::sound_id is not passed on to the caller.
    const Doc holders(compound({{"unknown", str("minecraft:no.such.sound")},
                                {"known", str("minecraft:entity.generic.explode")},
                                {"custom", cval({{"sound_id", str("srv:x")}})},
                                {"bad_custom", cval({{"sound_id", i32(3)}})}}));
    EXPECT_EQ(read_sound_event_holder_field(holders.compound(), "unknown").error(), missing());
    EXPECT_EQ(read_sound_event_holder_field(holders.compound(), "known")->value,
              (decltype(SoundEventHolder::value){SoundEvent(699)}));
    EXPECT_TRUE(std::holds_alternative<CustomSound>(
        read_sound_event_holder_field(holders.compound(), "custom")->value));
    EXPECT_EQ(read_sound_event_holder_field(holders.compound(), "bad_custom").error(), missing());
    EXPECT_EQ(read_sound_event_holder_field(holders.compound(), "absent").error(), missing());

    auto two = read_sound_reference_list(
        Val(string_list({"entity.generic.explode", "minecraft:music.end"})).tag());
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ(std::get<SoundEvent>((*two)[1].value), SoundEvent(1052));
    // One unresolvable name fails the whole list, so the caller gets no partial result.
    EXPECT_FALSE(read_sound_reference_list(Val(string_list({"music.end", "nope"})).tag()));
    // empty_list() is refused, while a string list with no elements is accepted and gives an empty
    // vector.
    EXPECT_FALSE(read_sound_reference_list(Val(empty_list()).tag()));
    EXPECT_TRUE(read_sound_reference_list(Val(string_list({})).tag())->empty());
}

TEST(SoundReferences, WireForm) {
    using B = std::vector<std::uint8_t>;
    // A length byte and one character form the id. The flag byte 2 counts as present just as 1
    // would, and 0x41800000, high byte first, is the float 16.
    const B with_two = {0x01, 'x', 0x02, 0x41, 0x80, 0x00, 0x00};
    calyra_buf::Cursor cur(with_two);
    auto s = read_custom_sound_wire(cur);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->range, 16.0f);
    const B cut = {0x01, 'x', 0x01, 0x41, 0x80};
    calyra_buf::Cursor cut_cur(cut);
    auto e = read_custom_sound_wire(cut_cur);
    ASSERT_FALSE(e);
    EXPECT_TRUE(e.error().is<calyra_buf::buf_error::Io>());
    // The data ends two bytes into the float. Those two bytes are consumed before the error, so
    // the cursor stands at 5, the end, and not at the start of the range.
    EXPECT_EQ(cut_cur.position(), cut.size());
    // With flag 0 the read is complete, and no float bytes need to follow.
    const B no_range = {0x01, 'x', 0x00};
    calyra_buf::Cursor nc(no_range);
    EXPECT_EQ(read_custom_sound_wire(nc)->range, std::nullopt);
}

}  // namespace
