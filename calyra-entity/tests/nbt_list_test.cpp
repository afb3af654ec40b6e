// The readable form of NBT lists that entity and world log lines embed.
#include "nbt/value.hpp"

#include <gtest/gtest.h>

namespace {

using nbt::NbtList;
using nbt::TagKind;

TEST(NbtListReadableForm, EveryShape) {
    // Pairs a list with the exact text expected for it, so a new shape needs just one more row.
    struct Case {
        NbtList list;
        const char* expected;
    };
    // The rows pin the details that are easy to lose: an untyped empty list differs from an empty
    // Int list, whole floats keep their .0, strings carry the m prefix, and nested lists repeat
    // their own kind.
    const Case cases[] = {
        {NbtList{NbtList::Empty{}}, "Empty"},
        {NbtList::of<TagKind::Byte>({1, -2}), "Byte([1, -2])"},
        {NbtList::of<TagKind::Int>({}), "Int([])"},
        {NbtList::of<TagKind::Long>({-9000000000}), "Long([-9000000000])"},
        {NbtList::of<TagKind::Float>({1.0f, 0.25f}), "Float([1.0, 0.25])"},
        {NbtList::of<TagKind::Double>({-0.5}), "Double([-0.5])"},
        {NbtList::of<TagKind::String>({nbt::Mutf8String::from_text(std::string_view("ab"))}),
         "String([m\"ab\"])"},
        {NbtList::of<TagKind::List>({NbtList::of<TagKind::Int>({})}), "List([Int([])])"},
        {NbtList::of<TagKind::Compound>({nbt::NbtCompound{}}),
         "Compound([NbtCompound { values: [] }])"},
        {NbtList::of<TagKind::IntArray>({{1, 2}}), "IntArray([[1, 2]])"},
    };
    for (const Case& c : cases) EXPECT_EQ(nbt::debug(c.list), c.expected);
}

}  // namespace
