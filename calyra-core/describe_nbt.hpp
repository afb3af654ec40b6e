#pragma once
// Readable descriptions of owned NBT values:
//   NbtCompound { values: [(m"id", String(m"minecraft:stone")), (m"count", Int(1))] }
// A byte tag reads Byte(-1) where an element of a byte array holding the same
// bits reads 255; a list without elements reads Empty.

#include "calyra-core/describe.hpp"
#include "nbt/value.hpp"

namespace calyra_core {

template <>
struct Describe<nbt::Mutf8String> {
    static SinkResult write(Formatter& f, const nbt::Mutf8String& s);
};
template <>
struct Describe<nbt::NbtValue> {
    static SinkResult write(Formatter& f, const nbt::NbtValue& v);
};
template <>
struct Describe<nbt::NbtList> {
    static SinkResult write(Formatter& f, const nbt::NbtList& v);
};
template <>
struct Describe<nbt::NbtCompound> {
    static SinkResult write(Formatter& f, const nbt::NbtCompound& v);
};
template <>
struct Describe<nbt::BaseNbt> {
    static SinkResult write(Formatter& f, const nbt::BaseNbt& v);
};

}  // namespace calyra_core
