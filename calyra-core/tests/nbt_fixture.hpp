/*
 * Lets tests write NBT as nested calls and get back the parsed form that the readers take. The
 * short helpers build owned values; Doc serializes a compound, parses the bytes again and keeps
 * both bytes and tape, and Val does the same for a single value. Tags and compounds obtained from
 * either look into that storage, so they must not outlive the object they came from.
 */
#pragma once
// Builds NBT documents in tests and parses them into tapes that own their
// bytes.

#include "nbt/tape.hpp"
#include "nbt/value.hpp"
#include "nbt/write.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fixture {

using nbt::NbtCompound;
using nbt::NbtList;
using nbt::NbtValue;
using nbt::TagKind;

inline NbtValue str(std::string_view s) {
    return nbt::to_mutf8_owned(s);
}
// Takes the string's bytes as given, where str converts from ordinary text first.
inline NbtValue raw_str(std::string bytes) {
    return NbtValue::of<TagKind::String>(nbt::Mutf8String::from_bytes(std::move(bytes)));
}
// The numeric helpers each fix one tag kind, so a test can give a reader the wrong kind on
// purpose.
inline NbtValue f32(float v) {
    return NbtValue::of<TagKind::Float>(v);
}
inline NbtValue f64(double v) {
    return NbtValue::of<TagKind::Double>(v);
}
inline NbtValue i32(std::int32_t v) {
    return NbtValue::of<TagKind::Int>(v);
}
inline NbtValue i16(std::int16_t v) {
    return NbtValue::of<TagKind::Short>(v);
}
inline NbtValue i64(std::int64_t v) {
    return NbtValue::of<TagKind::Long>(v);
}
inline NbtValue i8(std::int8_t v) {
    return NbtValue::of<TagKind::Byte>(v);
}

inline NbtCompound compound(std::initializer_list<std::pair<std::string_view, NbtValue>> entries) {
    NbtCompound c;
    // Elements of an initializer list are const, so values cannot be moved out of it here.
    for (const auto& [name, value] : entries) c.append(name, value);
    return c;
}
inline NbtValue cval(std::initializer_list<std::pair<std::string_view, NbtValue>> entries) {
    return NbtValue::of<TagKind::Compound>(compound(entries));
}
inline NbtValue list(NbtList l) {
    return NbtValue::of<TagKind::List>(std::move(l));
}
// This list has no element type, which is not the same as float_list({}), a Float list of length
// zero; readers may treat the two differently.
inline NbtValue empty_list() {
    return list(NbtList{NbtList::Empty{}});
}
inline NbtValue float_list(std::vector<float> v) {
    return list(NbtList::of<TagKind::Float>(std::move(v)));
}
inline NbtValue double_list(std::vector<double> v) {
    return list(NbtList::of<TagKind::Double>(std::move(v)));
}
inline NbtValue int_list(std::vector<std::int32_t> v) {
    return list(NbtList::of<TagKind::Int>(std::move(v)));
}
inline NbtValue string_list(std::vector<std::string_view> v) {
    std::vector<nbt::Mutf8String> s;
    for (auto x : v) s.push_back(nbt::Mutf8String::from_text(x));
    return list(NbtList::of<TagKind::String>(std::move(s)));
}
inline NbtValue compound_list(std::vector<NbtCompound> v) {
    return list(NbtList::of<TagKind::Compound>(std::move(v)));
}

// A compound parsed into a tape over its own bytes.
class Doc {
public:
    explicit Doc(const NbtCompound& c) {
        // The compound is only needed during construction, since the tape is parsed from the
        // serialized bytes.
        EXPECT_TRUE(nbt::write_nbt_compound(c, bytes_));
        calyra_buf::Cursor cur(bytes_);
        auto t = nbt::read_compound_body_borrowed(cur);
        EXPECT_TRUE(t);
        tape_ = std::move(*t);
    }
    // The tape borrows from bytes_, and a copied buffer would lie elsewhere in memory. Deleting
    // the copy constructor also rules out an implicit move.
    Doc(const Doc&) = delete;
    nbt::TapeCompound compound() const { return nbt::TapeCompound(tape_.root()); }
    // The value of the compound's first entry.
    nbt::TapeTag first() const { return (*compound().begin()).value; }

private:
    // Declared before the tape so that it is destroyed after it.
    calyra_buf::WriteBuf bytes_;
    nbt::NbtTape tape_;
};

// One value as the single entry "v" of a document.
class Val {
public:
    explicit Val(NbtValue v) : doc_(compound({{"v", std::move(v)}})) {}
    nbt::TapeTag tag() const { return doc_.first(); }

private:
    Doc doc_;
};

}  // namespace fixture
