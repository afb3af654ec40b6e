// The copies, moves, destructors and comparisons of the owned NBT values.
// Each visits a variant of a dozen cases that hold further values, so they
// are compiled here, apart from the rest of the values' code.

#include "nbt/value.hpp"

namespace nbt {

NbtCompound::NbtCompound() = default;
NbtCompound::NbtCompound(const NbtCompound&) = default;
NbtCompound::NbtCompound(NbtCompound&&) noexcept = default;
NbtCompound& NbtCompound::operator=(const NbtCompound&) = default;
NbtCompound& NbtCompound::operator=(NbtCompound&&) noexcept = default;
NbtCompound::~NbtCompound() = default;

static_assert(std::is_nothrow_move_constructible_v<NbtList::Elements> &&
              std::is_nothrow_move_assignable_v<NbtList::Elements>);
NbtList::NbtList(const NbtList&) = default;
NbtList::NbtList(NbtList&&) noexcept = default;
NbtList& NbtList::operator=(const NbtList&) = default;
NbtList& NbtList::operator=(NbtList&&) noexcept = default;
NbtList::~NbtList() = default;

static_assert(std::is_nothrow_move_constructible_v<NbtValue::Payload> &&
              std::is_nothrow_move_assignable_v<NbtValue::Payload>);
NbtValue::NbtValue(const NbtValue&) = default;
NbtValue::NbtValue(NbtValue&&) noexcept = default;
NbtValue& NbtValue::operator=(const NbtValue&) = default;
NbtValue& NbtValue::operator=(NbtValue&&) noexcept = default;
NbtValue::~NbtValue() = default;

bool NbtCompound::operator==(const NbtCompound& other) const {
    return values == other.values;
}
// Written out rather than defaulted: clang 16 crashes synthesising a
// defaulted comparison of these mutually recursive variants.
bool NbtList::operator==(const NbtList& other) const {
    return elements == other.elements;
}
bool NbtValue::operator==(const NbtValue& other) const {
    return payload == other.payload;
}

}  // namespace nbt
