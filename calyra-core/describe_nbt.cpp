/*
 * Writes owned NBT values as text. Values and lists take their name from one shared table, by tag
 * kind or by the position of the variant's alternative, and pass their payload on to the generic
 * describe helpers. Compounds and named roots are written as records. The result of the writes
 * goes back to the caller.
 */
#include "calyra-core/describe_nbt.hpp"

#include "nbt/mutf8.hpp"

namespace calyra_core {

namespace {

// Indexed by tag kind and also by a list's alternative, so both orders must match this one: index
// 0 reads Empty, 7 reads ByteArray.
constexpr std::string_view kKindNames[] = {"Empty",    "Byte",     "Short",     "Int",    "Long",
                                           "Float",    "Double",   "ByteArray", "String", "List",
                                           "Compound", "IntArray", "LongArray"};

}  // namespace

SinkResult Describe<nbt::Mutf8String>::write(Formatter& f, const nbt::Mutf8String& s) {
    if (auto r = f.write("m"); !r) return r;
    return describe_text(f, nbt::mutf8_to_utf8(s.bytes()).view());
}

SinkResult Describe<nbt::NbtValue>::write(Formatter& f, const nbt::NbtValue& v) {
    const std::string_view name = kKindNames[static_cast<std::size_t>(v.kind())];
    return std::visit([&](const auto& payload) { return describe_tuple1(f, name, payload); },
                      v.payload);
}

SinkResult Describe<nbt::NbtList>::write(Formatter& f, const nbt::NbtList& list) {
    const std::string_view name = kKindNames[list.elements.index()];
    return std::visit(
        [&](const auto& elements) -> SinkResult {
            // Chosen at compile time for each alternative, so describe_tuple1 is never
            // instantiated for the Empty type.
            if constexpr (std::is_same_v<std::decay_t<decltype(elements)>, nbt::NbtList::Empty>)
                return f.write(name);
            else
                return describe_tuple1(f, name, elements);
        },
        list.elements);
}

SinkResult Describe<nbt::NbtCompound>::write(Formatter& f, const nbt::NbtCompound& c) {
    return RecordBuilder(f, "NbtCompound").field("values", c.values).finish();
}

SinkResult Describe<nbt::BaseNbt>::write(Formatter& f, const nbt::BaseNbt& b) {
    return RecordBuilder(f, "BaseNbt").field("name", b.name).field("tag", b.tag).finish();
}

}  // namespace calyra_core
