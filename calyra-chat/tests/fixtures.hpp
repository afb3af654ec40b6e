/*
 * Gives the component tests short builders for input and for expected results. Leaf values go into
 * compounds and lists, and receive writes the finished value to bytes and parses them again, so a
 * conversion sees the same kind of view as for received data. The text helpers build the trees to
 * compare with. The PrintTo overloads make failed comparisons readable.
 */
#pragma once
// Test fixtures: NBT values built in code, written by the NBT writer and read
// back as the received view; components built by hand.

#include "calyra-chat/component.hpp"
#include "nbt/tape.hpp"
#include "nbt/value.hpp"
#include "nbt/write.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace calyra_chat {
// GoogleTest finds PrintTo through the namespaces of the argument's type, so these overloads must
// stay in calyra_chat and not in the test namespace.
inline void PrintTo(const FormattedText& t, std::ostream* os) {
    *os << calyra_core::description(t);
}
inline void PrintTo(const PrimitiveOrComponent& t, std::ostream* os) {
    *os << calyra_core::description(t);
}
inline void PrintTo(const TextComponent& t, std::ostream* os) {
    *os << calyra_core::description(t);
}
inline void PrintTo(const Style& t, std::ostream* os) {
    *os << calyra_core::description(t);
}
inline void PrintTo(const ClickEvent& t, std::ostream* os) {
    *os << calyra_core::description(t);
}
}  // namespace calyra_chat

namespace calyra_chat::test {

// The text is converted to modified UTF-8, the string encoding of NBT.
inline nbt::NbtValue S(std::string_view s) {
    return nbt::to_mutf8_owned(s);
}
inline nbt::NbtValue B(std::int8_t v) {
    return nbt::NbtValue::of<nbt::TagKind::Byte>(v);
}
inline nbt::NbtValue I(std::int32_t v) {
    return nbt::NbtValue::of<nbt::TagKind::Int>(v);
}
inline nbt::NbtValue L(std::int64_t v) {
    return nbt::NbtValue::of<nbt::TagKind::Long>(v);
}
inline nbt::NbtValue F(float v) {
    return nbt::NbtValue::of<nbt::TagKind::Float>(v);
}

using Entries = std::vector<std::pair<std::string_view, nbt::NbtValue>>;
// The entries are taken by value so that their values can be moved into the compound.
inline nbt::NbtCompound compound(Entries entries) {
    nbt::NbtCompound c;
    for (auto& [k, v] : entries) c.append(k, std::move(v));
    return c;
}
inline nbt::NbtValue C(Entries entries) {
    return nbt::NbtValue::of<nbt::TagKind::Compound>(compound(std::move(entries)));
}
inline nbt::NbtValue list(nbt::NbtList l) {
    return nbt::NbtValue::of<nbt::TagKind::List>(std::move(l));
}
inline nbt::NbtValue CL(std::vector<nbt::NbtCompound> v) {
    return list(nbt::NbtList::of<nbt::TagKind::Compound>(std::move(v)));
}
inline nbt::NbtValue SL(std::vector<std::string_view> v) {
    std::vector<nbt::Mutf8String> s;
    for (auto x : v) s.push_back(nbt::to_mutf8(x));
    return list(nbt::NbtList::of<nbt::TagKind::String>(std::move(s)));
}
// Holds the Empty alternative, which is a different thing from a typed list that has no elements.
inline nbt::NbtValue EmptyList() {
    return list(nbt::NbtList{nbt::NbtList::Empty{}});
}

// The single-value network form of a value.
inline std::vector<std::uint8_t> network_bytes(const nbt::NbtValue& v) {
    std::vector<std::uint8_t> out;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(nbt::write_nbt_tag(v, out));
    return out;
}

// A received view that owns the bytes it refers to.
struct Received {
    // The tape refers to these bytes, so they must live as long and stay unchanged. Being declared
    // first, they are destroyed last.
    std::vector<std::uint8_t> bytes;
    nbt::NbtTape tape;
    nbt::TapeTag root() const { return tape.root(); }
    // The root must be a compound, because the optional is dereferenced without a check.
    nbt::TapeCompound compound() const { return *tape.root().as_compound(); }
};
inline std::unique_ptr<Received> receive(const nbt::NbtValue& v) {
    // The heap object keeps its address when ownership passes to the caller.
    auto r = std::make_unique<Received>();
    r->bytes = network_bytes(v);
    calyra_buf::Cursor c(r->bytes);
    auto tape = nbt::read_network_nbt_borrowed(c);
    // There are two layers to check: whether the read succeeded and whether it gave a tape.
    EXPECT_TRUE(tape && *tape);
    r->tape = std::move(**tape);
    return r;
}

// Sets the text directly, so section signs stay in it as they are, unlike with new_text_component.
inline FormattedText text(std::string s) {
    TextComponent c;
    c.text = std::move(s);
    return c;
}
inline FormattedText styled(std::string s, Style style) {
    TextComponent c;
    c.text = std::move(s);
    *c.base.style = std::move(style);
    return c;
}
// Works on its own copy, so a component passed as an lvalue is left unchanged.
inline FormattedText with_siblings(FormattedText c, std::vector<FormattedText> siblings) {
    for (auto& s : siblings) append_sibling(c, std::move(s));
    return c;
}

}  // namespace calyra_chat::test
